#pragma once
// Rides on the doors' opening state: when the animator leaves that state, the
// StorageDoors of the animator's object finish (particles, doors gone).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class OnDoorShelfOpen : public Engine::Component {
public:
    std::string state = "Open";  // the state it rides on

    void Start() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<OnDoorShelfOpen>& f) { f("state", &OnDoorShelfOpen::state); }

private:
    Engine::EventToken token_ = 0;
};

} // namespace Brindlex::Gameplay
