#include "money/PlayerMoney.h"

#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerMoney)

using System::Progression::PlayerProgressManager;

void PlayerMoney::Start() {
    if (auto* manager = PlayerProgressManager::Instance()) wallet_.Set(manager->progress().Money);
    else Engine::Log::warn("PlayerMoney: no progress to load the balance from");
    auto* settings = Settings::GameSettings::Instance();
    if (wallet_.balance() > 0 && settings && settings->MoneyStack()) onMoneyStackRequested.invoke();
}

void PlayerMoney::AddMoney(int64_t value, float delay) {
    bool saturated = wallet_.Add(value);
    if (auto* manager = PlayerProgressManager::Instance()) manager->SaveMoney(wallet_.balance());
    publish(delay, saturated, true);
}

void PlayerMoney::SpendMoney(int64_t value) {
    wallet_.Spend(value);
    if (auto* manager = PlayerProgressManager::Instance()) manager->SaveMoney(wallet_.balance());
    publish(0, false, false);
}

void PlayerMoney::publish(float delay, bool instant, bool collectSound) {
    WalletUpdate update;
    update.balance = wallet_.balance();
    update.delay = delay;
    update.instant = instant;
    update.collectSound = collectSound;
    onBalanceChanged.invoke(update);
}

} // namespace Brindlex::Gameplay
