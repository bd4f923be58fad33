/*
 * Adapts a store rack to the interface that shoppers and robbers use. It keeps nothing but a
 * reference to the rack, and the simple queries fall back to a fixed answer when that rack is
 * gone.
 */
#pragma once
// The store's Rack as a shopper sees it.
#include "characters/ICustomerRack.h"
#include "store/Rack.h"

namespace Brindlex::Gameplay {

class RackCustomerSide : public ICustomerRack {
public:
    explicit RackCustomerSide(Rack& rack) : rack_(&rack) {}

    Engine::Component& RackComponent() override { return *rack_.raw(); }
    bool IsBusy() const override { return rack_ && rack_->IsBusy(); }
    void SetBusy(bool busy) override { if (rack_) rack_->SetBusy(busy); }
    // A rack that is gone reads as empty and not busy, so someone waiting for it stops waiting and
    // then finds nothing to take.
    bool IsEmpty() const override { return !rack_ || rack_->IsEmpty(); }
    int ItemsLeft() const override { return rack_ ? rack_->ItemsLeft() : 0; }
    Engine::Transform* CustomerDestinationPoint() const override;
    Customer* ClaimedBy() const override;
    Engine::SequenceHandle StartTakeItems(std::vector<Engine::Ref<Engine::GameObject>> bagsToFill) override;
    Engine::SequenceHandle StartRob(Robber& robber) override;

    Rack* rack() const { return rack_.get(); }

private:
    Engine::Ref<Rack> rack_;
};

} // namespace Brindlex::Gameplay
