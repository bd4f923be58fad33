#include "progression/PurchaseBuildTick.h"

#include "store/BuildableObject.h"
#include "ui/MoneyCounter.h"

namespace Brindlex::System::Progression {

int64_t PurchaseBuildTick::Step(const Gameplay::BuildableObject& buildable) const { return buildable.moneySpendPerTick; }

void PurchaseBuildTick::Prepare(const PurchaseQuote&) {
    // Fifty small payments a second would make the counter roll for ever behind the balance.
    if (auto* counter = UI::MoneyCounter::Instance()) counter->InstantMoneyUpdate = true;
}

} // namespace Brindlex::System::Progression
