#include "money/PlayerGoldbars.h"

#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerGoldbars)

using System::Progression::PlayerProgressManager;

void PlayerGoldbars::Start() {
    if (auto* manager = PlayerProgressManager::Instance()) wallet_.Set(manager->progress().GoldBars);
    else Engine::Log::warn("PlayerGoldbars: no progress to load the balance from");
    auto* settings = Settings::GameSettings::Instance();
    if (wallet_.balance() > 0 && settings && settings->GoldbarsStack()) onMoneyStackRequested.invoke();
}

void PlayerGoldbars::AddGoldbars(int64_t value, float delay) {
    bool saturated = wallet_.Add(value);
    if (auto* manager = PlayerProgressManager::Instance()) manager->SaveGoldbars(wallet_.balance());
    publish(delay, saturated, true);
}

void PlayerGoldbars::SpendGoldbars(int64_t value) {
    wallet_.Spend(value);
    if (auto* manager = PlayerProgressManager::Instance()) manager->SaveGoldbars(wallet_.balance());
    publish(0, false, false);
}

void PlayerGoldbars::publish(float delay, bool instant, bool collectSound) {
    WalletUpdate update;
    update.balance = wallet_.balance();
    update.delay = delay;
    update.instant = instant;
    update.collectSound = collectSound;
    onBalanceChanged.invoke(update);
}

} // namespace Brindlex::Gameplay
