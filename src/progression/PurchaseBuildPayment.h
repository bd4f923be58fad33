#pragma once
// Paying into a buildable: each run pays at most a step (a tick's amount, a bill's
// worth), never more than the wallet holds or the build still costs, so a build
// is paid exactly its price. The payment that brings the cost to 0 completes the
// build, once; a finished build answers maxed and nothing runs again.
#include <cstdint>

#include "platform/core/Object.h"
#include "progression/Purchase.h"

namespace Brindlex::Gameplay {
class BuildableObject;
}

namespace Brindlex::System::Progression {

class PurchaseBuildPayment : public Purchase {
public:
    PurchaseQuote Query() const override;

protected:
    PurchaseBuildPayment(Engine::World& world, Gameplay::BuildableObject& buildable);
    // The most one run pays before the wallet and the remaining cost are counted.
    virtual int64_t Step(const Gameplay::BuildableObject& buildable) const = 0;
    void Apply(const PurchaseQuote& quote) override;
    void Report(const PurchaseQuote& quote) override;

    Engine::Ref<Gameplay::BuildableObject> buildable_;
};

} // namespace Brindlex::System::Progression
