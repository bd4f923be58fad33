#pragma once
// One tick of paying a buildable from the wallet while the player stands in it:
// the buildable's per-tick amount, less when the wallet or the remaining cost is
// smaller. The HUD counter shows the falling balance at once.
#include "progression/PurchaseBuildPayment.h"

namespace Brindlex::System::Progression {

class PurchaseBuildTick final : public PurchaseBuildPayment {
public:
    PurchaseBuildTick(Engine::World& world, Gameplay::BuildableObject& buildable) : PurchaseBuildPayment(world, buildable) {}

protected:
    int64_t Step(const Gameplay::BuildableObject& buildable) const override;
    void Prepare(const PurchaseQuote& quote) override;
    std::unique_ptr<Purchase> Clone() const override { return std::make_unique<PurchaseBuildTick>(*this); }
};

} // namespace Brindlex::System::Progression
