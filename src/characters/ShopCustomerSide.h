#pragma once
// The store's Shop as shoppers and the spawner see it. ICustomerShop::Current()
// hands out one of these for the live Shop when nothing else registered.
#include <map>
#include <memory>

#include "characters/ICustomerShop.h"
#include "characters/RackCustomerSide.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

class ShopCustomerSide : public ICustomerShop {
public:
    explicit ShopCustomerSide(Shop& shop) : shop_(&shop) {}

    void IncrementCustomersInShopCount() override { if (shop_) shop_->IncrementCustomersInShopCount(); }
    void DecrementCustomersInShopCount() override { if (shop_) shop_->DecrementCustomersInShopCount(); }
    ICustomerRack* TakePlace(Customer& customer) override;
    void FreePlace(ICustomerRack& rack) override;
    Engine::Vector3 EntryPosition() const override { return shop_ ? shop_->EntryPosition() : Engine::Vector3{}; }
    Engine::Vector3 RandomSpawnPoint() const override { return shop_ ? shop_->RandomSpawnPoint() : Engine::Vector3{}; }
    bool SaleIsActive() const override { return shop_ && shop_->SaleIsActive(); }
    bool ShopIsFull() const override { return !shop_ || shop_->ShopIsFull(); }
    float UnlockedRacksRatio() const override { return shop_ ? shop_->UnlockedRacksRatio() : 0.0f; }
    Engine::Transform* LevelRoot() const override;
    std::vector<ICustomerRack*> StockedRacks() override;

    Shop* shop() const { return shop_.get(); }
    // The side for this rack (made on first use, lives with this object).
    RackCustomerSide& SideOf(Rack& rack);

private:
    Engine::Ref<Shop> shop_;
    std::map<const Rack*, std::unique_ptr<RackCustomerSide>> racks_;
};

} // namespace Brindlex::Gameplay
