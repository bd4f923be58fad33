#include "characters/Karen.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

void Karen::OnCreated() {
    if (instance_ && instance_.get() != this) {
        Engine::Log::warn("{}: a complaining shopper is already in the store; removing this one", gameObject().name());
        world().Destroy(&gameObject());
        return;
    }
    instance_.reset(this);
    Customer::OnCreated();
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Karen;
BOUTIQUE_COMPONENT(Karen)
