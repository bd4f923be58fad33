/*
 * Supplies what sets a VIP apart from other customers: how many goods it asks for, its pace during
 * a sale, and the tip sequence run after it takes its goods.
 */
#include "characters/VIP.h"

#include <algorithm>

#include "characters/ICustomerShop.h"
#include "frame/GameSettings.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

int VIP::GetBagsCount() { return Rack() ? Rack()->ItemsLeft() : 0; }

void VIP::SetSpeed() {
    // Outside a sale a VIP keeps the pace it was authored with.
    auto* shop = Shop();
    if (!shop || !shop->SaleIsActive()) return;
    auto* settings = Settings::GameSettings::Instance();
    // The negated comparison turns away NaN as well as zero and negative speeds, leaving the
    // authored pace.
    if (!settings || !(settings->VipSaleSpeed() > 0)) return;
    if (auto* m = Mover()) m->SetSpeed(settings->VipSaleSpeed());
    if (auto* a = CustomerAnimatorComponent()) a->SetSpeedMultiplier(settings->VipSaleSpeed());
}

Engine::Sequence VIP::DropTips() {
    co_await Engine::WaitForSeconds{kTipWindUp};
    if (auto* a = CustomerAnimatorComponent()) a->DropTips();
    co_await Engine::WaitForSeconds{std::max(0.0f, tipsDropDelay)};
    if (tipsPrefab) {
        auto* shop = Shop();
        if (auto* tip = world().Instantiate(*tipsPrefab.get(), shop ? shop->LevelRoot() : nullptr)) {
            tip->transform().setPosition(transform().position() + Engine::Vector3(0, kTipHeight, 0));
            tip->transform().setRotation(transform().rotation());
            tip_.reset(tip);
        }
    }
    // Set even when no tip could be created, so it marks the drop step as done; with the default
    // delay that is 0.5 + 0.3 = 0.8 s in.
    droppedTip_ = true;
    co_await Engine::WaitForSeconds{std::max(0.0f, tipsDropDuration)};
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::VIP;
BOUTIQUE_COMPONENT(VIP)
