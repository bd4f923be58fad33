#pragma once
// The side of a rack a shopper uses: claim state, stock, where to stand, and
// taking one good off. The store's Rack answers these.
#include <optional>

#include "platform/core/Math.h"

namespace Engine {
class Component;
class Transform;
}

namespace Brindlex::Gameplay {

class Customer;

class ICustomerRack {
public:
    virtual ~ICustomerRack() = default;
    // The rack's own component, so holders can tell when it is gone.
    virtual Engine::Component& RackComponent() = 0;

    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    virtual bool IsEmpty() const = 0;
    virtual int ItemsLeft() const = 0;
    // Where a shopper stands to take goods.
    virtual Engine::Transform* CustomerDestinationPoint() const = 0;
    // The shopper that claimed the rack (set through the shop), or none.
    virtual Customer* ClaimedBy() const = 0;
    // Takes the first shown good off: hides its slot, lowers the store's shopper
    // limit when that was the last good, updates the label. Returns the slot's
    // world position, or nothing when the rack holds no good.
    virtual std::optional<Engine::Vector3> TakeFirstItem() = 0;
};

} // namespace Brindlex::Gameplay
