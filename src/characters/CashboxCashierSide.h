#pragma once
// The desk's second side, built as a buildable: the counter where a hired
// cashier stands and serves the line without the player. Building it hires the
// cashier for good (kept in the store's save, which the desk reads at start).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "store/IBuildable.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

class CashboxCashierSide : public Engine::Component, public IBuildable {
public:
    void OnBuild() override;

    // The staff menu hires the same cashier: once hired there, the desk side's
    // buildable is no longer for sale. Completes (instantly, recorded as built)
    // every unfinished buildable that would show a desk side. Returns how many.
    static int TakeOffSaleOnceHired(Engine::World& world);

    static void Fields(Engine::FieldList<CashboxCashierSide>&) {}
};

} // namespace Brindlex::Gameplay
