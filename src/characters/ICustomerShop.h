#pragma once
// The side of the store shoppers and the spawner use. The store's Shop answers
// these and registers itself while it lives.
#include <vector>

#include "characters/ICustomerRack.h"
#include "platform/core/Object.h"

namespace Engine {
class Component;
class Transform;
}

namespace Brindlex::Gameplay {

class Customer;

class ICustomerShop {
public:
    virtual ~ICustomerShop() = default;

    virtual void IncrementCustomersInShopCount() = 0;
    virtual void DecrementCustomersInShopCount() = 0;
    // A random rack that is active, claimed by nobody and not empty, now claimed
    // by `customer`; nullptr when there is none.
    virtual ICustomerRack* TakePlace(Customer& customer) = 0;
    // Clears the rack's claim.
    virtual void FreePlace(ICustomerRack& rack) = 0;
    virtual Engine::Vector3 EntryPosition() const = 0;
    virtual Engine::Vector3 RandomSpawnPoint() const = 0;
    virtual bool SaleIsActive() const = 0;
    virtual bool ShopIsFull() const = 0;
    virtual float UnlockedRacksRatio() const = 0;
    // Where visitors and flying things are parented (the store's level root).
    virtual Engine::Transform* LevelRoot() const = 0;
    // Every rack that is active and holds goods, claimed or not (what a robber picks from).
    virtual std::vector<ICustomerRack*> StockedRacks() { return {}; }

    // The live store, if any. `owner` is the component whose life bounds the registration.
    static ICustomerShop* Current();
    static void Register(Engine::Component& owner, ICustomerShop& shop);
    static void Unregister(ICustomerShop& shop);
};

} // namespace Brindlex::Gameplay
