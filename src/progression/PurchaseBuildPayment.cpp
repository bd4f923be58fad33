/*
 * Makes one partial payment into a buildable: Query caps the subclass's step by the remaining cost
 * and the balance, and Apply hands that sum over and completes the build when nothing is left to
 * pay.
 */
#include "progression/PurchaseBuildPayment.h"

#include <algorithm>

#include "platform/haptics/Haptics.h"
#include "store/BuildableObject.h"

namespace Brindlex::System::Progression {

PurchaseBuildPayment::PurchaseBuildPayment(Engine::World& world, Gameplay::BuildableObject& buildable)
    : Purchase(world), buildable_(&buildable) {}

PurchaseQuote PurchaseBuildPayment::Query() const {
    PurchaseQuote q;
    auto* b = buildable_.get();
    if (!b || b->completed() || b->Cost() <= 0) {
        q.maxed = true;
        return q;
    }
    // A step of 50 with 30 left to pay and 200 in the wallet gives 30. An empty wallet gives 0,
    // which is unaffordable but not maxed.
    q.price = std::min({Step(*b), b->Cost(), Balance(q.currency)});
    if (q.price < 0) q.price = 0;
    q.affordable = q.price > 0;
    return q;
}

void PurchaseBuildPayment::Apply(const PurchaseQuote& quote) {
    auto* b = buildable_.get();
    if (!b) return;
    b->ReceivePayment(quote.price);
    // The residual cost is saved with the store (pause, quit); the finished build saves itself.
    if (b->Cost() <= 0) b->CompletePaidBuild();
}

void PurchaseBuildPayment::Report(const PurchaseQuote&) { Engine::Haptics::LightImpact(); }

} // namespace Brindlex::System::Progression
