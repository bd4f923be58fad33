#include "characters/ICustomerShop.h"

#include "platform/core/Component.h"

namespace Brindlex::Gameplay {

namespace {
struct Registration {
    Engine::Ref<Engine::Component> owner;
    ICustomerShop* shop = nullptr;
};
Registration& current() {
    static Registration r;
    return r;
}
} // namespace

ICustomerShop* ICustomerShop::Current() {
    auto& r = current();
    return r.owner ? r.shop : nullptr;
}

void ICustomerShop::Register(Engine::Component& owner, ICustomerShop& shop) {
    current().owner.reset(&owner);
    current().shop = &shop;
}

void ICustomerShop::Unregister(ICustomerShop& shop) {
    if (current().shop == &shop) current() = {};
}

} // namespace Brindlex::Gameplay
