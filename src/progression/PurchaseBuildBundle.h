#pragma once
// One bundle of carried bills landing in a buildable (the cash-stack payment): a
// bill's worth from the wallet, or what is left of the cost when that is less.
#include "progression/PurchaseBuildPayment.h"

namespace Brindlex::System::Progression {

class PurchaseBuildBundle final : public PurchaseBuildPayment {
public:
    PurchaseBuildBundle(Engine::World& world, Gameplay::BuildableObject& buildable, int64_t billValue)
        : PurchaseBuildPayment(world, buildable), billValue_(billValue) {}

protected:
    int64_t Step(const Gameplay::BuildableObject&) const override { return billValue_; }
    std::unique_ptr<Purchase> Clone() const override { return std::make_unique<PurchaseBuildBundle>(*this); }

private:
    int64_t billValue_;
};

} // namespace Brindlex::System::Progression
