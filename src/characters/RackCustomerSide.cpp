/*
 * Passes requests from shoppers and robbers on to a store rack, answering with null or an empty
 * handle once the rack is gone.
 */
#include "characters/RackCustomerSide.h"

#include "characters/Customer.h"
#include "characters/Robber.h"

namespace Brindlex::Gameplay {

Engine::Transform* RackCustomerSide::CustomerDestinationPoint() const {
    auto* r = rack_.get();
    if (!r) return nullptr;
    Engine::GameObject* spot = r->CustomerDestinationPoint();
    // A rack authored without spots: stand at the rack itself.
    return spot ? &spot->transform() : &r->transform();
}

Customer* RackCustomerSide::ClaimedBy() const {
    auto* r = rack_.get();
    // A claimant that is not a Customer also gives null.
    return r ? dynamic_cast<Customer*>(r->claimant().get()) : nullptr;
}

Engine::SequenceHandle RackCustomerSide::StartTakeItems(std::vector<Engine::Ref<Engine::GameObject>> bagsToFill) {
    auto* r = rack_.get();
    if (!r || !r->isActiveAndEnabled()) return {};
    // The sequence is started on the rack, not on the shopper, so the rack must be active and
    // enabled.
    return r->StartSequence(r->TakeItems(std::move(bagsToFill)));
}

Engine::SequenceHandle RackCustomerSide::StartRob(Robber& robber) {
    auto* r = rack_.get();
    if (!r || !r->isActiveAndEnabled()) return {};
    return r->StartSequence(r->Rob(Engine::Ref<Robber>(&robber)));
}

} // namespace Brindlex::Gameplay
