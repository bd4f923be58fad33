/*
 * Translates between the store's own racks and the rack sides handed to shoppers. Racks go out
 * wrapped by SideOf, which keeps one side per rack address, and FreePlace unwraps them again.
 */
#include "characters/ShopCustomerSide.h"

#include "characters/Customer.h"
#include "frame/Level.h"

namespace Brindlex::Gameplay {

RackCustomerSide& ShopCustomerSide::SideOf(Rack& rack) {
    // The map owns each side through a pointer, so a returned reference stays valid while other
    // racks are added.
    auto& slot = racks_[&rack];
    // A new rack at the address of a destroyed one gets a fresh side.
    if (!slot || slot->rack() != &rack) slot = std::make_unique<RackCustomerSide>(rack);
    return *slot;
}

ICustomerRack* ShopCustomerSide::TakePlace(Customer& customer) {
    Rack* rack = nullptr;
    // The shop reports the rack through the second argument; null means that the customer got no
    // place.
    if (!shop_ || !shop_->TakePlace(Engine::Ref<Engine::Component>(&customer), rack) || !rack) return nullptr;
    return &SideOf(*rack);
}

void ShopCustomerSide::FreePlace(ICustomerRack& rack) {
    // Another kind of ICustomerRack, or a side whose rack is gone, is ignored.
    auto* side = dynamic_cast<RackCustomerSide*>(&rack);
    if (shop_ && side && side->rack()) shop_->FreePlace(side->rack());
}

std::vector<ICustomerRack*> ShopCustomerSide::StockedRacks() {
    std::vector<ICustomerRack*> out;
    if (!shop_) return out;
    for (auto& r : shop_->Racks())
        if (auto* rack = r.get(); rack && rack->gameObject().activeInHierarchy() && rack->isActiveAndEnabled() && !rack->IsEmpty())
            out.push_back(&SideOf(*rack));
    return out;
}

Engine::Transform* ShopCustomerSide::LevelRoot() const {
    if (auto* level = Level::Instance()) return &level->transform();
    return shop_ ? &shop_->transform() : nullptr;
}

} // namespace Brindlex::Gameplay
