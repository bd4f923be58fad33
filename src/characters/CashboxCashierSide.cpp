/*
 * Turns a finished build into a working cashier: the purchase goes into the store's progress, then
 * the desk switches to cashier service. The static sweep handles a cashier bought by another
 * route, completing the unfinished builds that would sell one again.
 */
#include "characters/CashboxCashierSide.h"

#include "characters/Cashbox.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "store/BuildableObject.h"
#include "store/IStoreProgress.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(CashboxCashierSide)

void CashboxCashierSide::OnBuild() {
    // Bought before the desk is looked up, so the purchase counts even without one;
    // Cashbox::StartInteractive checks it too.
    if (auto* progress = StoreProgressOf(world()); progress && !progress->CashierBought()) progress->BuyCashier();
    auto* desk = Cashbox::Instance();
    if (!desk) {
        Engine::Log::warn("'{}': no cash desk in the store for the cashier", gameObject().name());
        return;
    }
    // Hired already (the staff menu, the hidden-cashier setting): nothing changes.
    if (!desk->HasCashier()) desk->ActivateCashier();
}

int CashboxCashierSide::TakeOffSaleOnceHired(Engine::World& world) {
    auto* progress = StoreProgressOf(world);
    if (!progress || !progress->CashierBought()) return 0;
    int taken = 0;
    for (auto* b : world.FindObjectsOfType<BuildableObject>(true)) {
        // Builds already completed are neither recorded again nor counted in the result.
        if (!b || b->completed()) continue;
        auto* side = b->BuildObject();
        if (!side || !side->GetComponent<CashboxCashierSide>()) continue;
        // Recorded first so a restart restores it like any finished build.
        progress->AddBuiltObjectName(b->gameObject().name(), b->isConnectedToLevel);
        b->CompleteBuild(true);
        ++taken;
    }
    return taken;
}

} // namespace Brindlex::Gameplay
