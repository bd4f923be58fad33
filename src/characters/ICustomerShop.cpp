/*
 * Finds the store that shoppers talk to. A registered shop takes precedence; otherwise an adapter
 * around the live Shop is made on demand.
 */
#include "characters/ICustomerShop.h"

#include <memory>

#include "characters/ShopCustomerSide.h"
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
    // The owner reference turns empty when its component is gone, so a stale shop pointer is not
    // returned.
    if (r.owner) return r.shop;
    // Nothing registered by hand: the store's own Shop.
    static std::unique_ptr<ShopCustomerSide> side;
    Shop* shop = Shop::Instance();
    if (!shop) return nullptr;
    // A new Shop replaces the adapter, which invalidates pointers from earlier calls.
    if (!side || side->shop() != shop) side = std::make_unique<ShopCustomerSide>(*shop);
    return side.get();
}

void ICustomerShop::Register(Engine::Component& owner, ICustomerShop& shop) {
    current().owner.reset(&owner);
    current().shop = &shop;
}

void ICustomerShop::Unregister(ICustomerShop& shop) {
    // A shop that has since been replaced cannot remove its successor's registration.
    if (current().shop == &shop) current() = {};
}

} // namespace Brindlex::Gameplay
