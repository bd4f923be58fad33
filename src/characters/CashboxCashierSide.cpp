#include "characters/CashboxCashierSide.h"

#include "characters/Cashbox.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "store/IStoreProgress.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(CashboxCashierSide)

void CashboxCashierSide::OnBuild() {
    if (auto* progress = StoreProgressOf(world()); progress && !progress->CashierBought()) progress->BuyCashier();
    auto* desk = Cashbox::Instance();
    if (!desk) {
        Engine::Log::warn("'{}': no cash desk in the store for the cashier", gameObject().name());
        return;
    }
    // Hired already (the staff menu, the hidden-cashier setting): nothing changes.
    if (!desk->HasCashier()) desk->ActivateCashier();
}

} // namespace Brindlex::Gameplay
