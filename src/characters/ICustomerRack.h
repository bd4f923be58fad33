#pragma once
// The side of a rack a shopper uses: claim state, stock, where to stand, and
// taking one good off. The store's Rack answers these.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace Engine {
class Component;
class Transform;
}

namespace Brindlex::Gameplay {

class Customer;
class Robber;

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
    // Starts the rack's take-items sequence (run by the rack): one good into each
    // of `bagsToFill` per take interval, stopping when the rack runs out. The rack
    // is busy while it runs.
    virtual Engine::SequenceHandle StartTakeItems(std::vector<Engine::Ref<Engine::GameObject>> bagsToFill) = 0;
    // Starts the rack's robbing sequence (run by the rack): every good left, last
    // slot first, one per take interval into the robber's bags. Busy while it runs.
    virtual Engine::SequenceHandle StartRob(Robber& robber) = 0;
};

} // namespace Brindlex::Gameplay
