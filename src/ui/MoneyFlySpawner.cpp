/*
 * Gets an amount to the wallet with a burst of icons, or with a plain delay when nothing can fly.
 * Spawn finds or makes the spawner and starts SpawnMoney as a sequence, which creates the icons
 * one by one. Both fall back to CreditAfterFlight, which pays after the flight time without an
 * icon.
 */
#include "ui/MoneyFlySpawner.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "money/PlayerMoney.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "ui/FlyingMoney.h"
#include "ui/MoneyCounter.h"

namespace Brindlex::UI {

namespace {
// Missing settings or a duration that is not finite count as zero, and a negative one is raised to
// zero.
float FlightTime() {
    auto* settings = Settings::GameSettings::Instance();
    return settings && std::isfinite(settings->MoneyFlyDuration()) ? std::max(0.0f, settings->MoneyFlyDuration()) : 0.0f;
}

// No HUD to fly to: the money still counts, at the moment the coin would have landed.
void CreditAfterFlight(Engine::World& world, int64_t amount) {
    if (amount <= 0) return;
    Engine::Tweens::DelayedCall(world, FlightTime(), [&world, amount] {
        auto* player = Gameplay::PlayerCharacter::Instance();
        auto* wallet = player ? player->Money() : world.FindObjectOfType<Gameplay::PlayerMoney>();
        if (wallet) wallet->AddMoney(amount, 0);
        else Engine::Log::error("MoneyFlySpawner: no wallet to credit {} to", amount);
    });
}
}

Engine::Sequence MoneyFlySpawner::SpawnMoney(Engine::Vector3 spawnPosition, int64_t moneyAmount) {
    auto* settings = Settings::GameSettings::Instance();
    const int count = settings ? std::max(1, settings->MoneyFlyCount()) : 1;
    const float spawnTime = settings && std::isfinite(settings->MoneyFlySpawnTime()) ? std::max(0.0f, settings->MoneyFlySpawnTime()) : 0.0f;
    // count is at least 1, so the division holds. Four icons over 1 s are 0.25 s apart and the
    // last leaves at 0.75 s, as no wait follows it.
    const float interval = spawnTime / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const int64_t carried = i == 0 ? moneyAmount : 0;
        if (!FlyingMoney::Spawn(world(), spawnPosition, carried)) {
            // If the first icon fails, the whole amount is credited here; a later one carries 0,
            // which CreditAfterFlight ignores. Either way the burst ends.
            CreditAfterFlight(world(), carried);
            co_return;
        }
        if (i + 1 < count && interval > 0) co_await Engine::WaitForSeconds{interval};
    }
}

void MoneyFlySpawner::Spawn(Engine::World& world, Engine::Vector3 spawnPosition, int64_t moneyAmount) {
    auto* spawner = Instance();
    if (!spawner) {
        if (auto* counter = MoneyCounter::Instance()) spawner = counter->gameObject().AddComponent<MoneyFlySpawner>();
    }
    if (!spawner) {
        CreditAfterFlight(world, moneyAmount);
        return;
    }
    spawner->StartSequence(spawner->SpawnMoney(spawnPosition, moneyAmount));
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::MoneyFlySpawner)
