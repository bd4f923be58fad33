/*
 * Loads a wallet's balance at start, then takes income and spending through one path: change the
 * balance, save it, tell the listeners. The derived wallet supplies the load, the save and the
 * stack setting through its overrides.
 */
#include "money/PlayerWallet.h"

#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "progression/PlayerProgressManager.h"
#include "services/SoundSystem.h"
#include "services/SoundType.h"

namespace Brindlex::Gameplay {

using System::Progression::PlayerProgressManager;

void PlayerWallet::Start() {
    // Set leaves the received and spent totals alone, so a loaded balance doesn't count as income.
    if (auto* manager = PlayerProgressManager::Instance()) wallet_.Set(SavedBalance(*manager));
    else Engine::Log::warn("{}: no progress to load the balance from", KindName());
    auto* settings = Settings::GameSettings::Instance();
    if (wallet_.balance() > 0 && settings && StackShown(*settings)) onMoneyStackRequested.invoke();
}

void PlayerWallet::Add(int64_t value, float delay) {
    bool saturated = wallet_.Add(value);
    Save();
    publish(delay, saturated, true);
    if (auto* sound = System::SoundSystem::Instance()) sound->PlaySound(System::SoundType::CollectMoney);
}

void PlayerWallet::Spend(int64_t value) {
    wallet_.Spend(value);
    Save();
    publish(0, false, false);
}

void PlayerWallet::Save() {
    if (auto* manager = PlayerProgressManager::Instance()) SaveBalance(*manager, wallet_.balance());
}

void PlayerWallet::publish(float delay, bool instant, bool collectSound) {
    WalletUpdate update;
    // Listeners get the whole new balance, not the change, so they need no running sum of their
    // own.
    update.balance = wallet_.balance();
    update.delay = delay;
    update.instant = instant;
    update.collectSound = collectSound;
    onBalanceChanged.invoke(update);
}

} // namespace Brindlex::Gameplay
