/*
 * Runs a store's visitor flow as sequences that start together once the round is in progress.
 * Shoppers come from a timed loop, robbers from a second one. The complaining shopper's loop
 * creates nobody: it raises spawnKaren, and the next draw in GetCustomerPrefab that is not a VIP
 * consumes it. All shoppers pass through CreateCustomerAtRandomPoint, whose count also shortens
 * the first delays. Store settings must be applied before the sequences start, since these read
 * the fields they replace.
 */
#include "characters/CustomersSpawner.h"

#include <algorithm>
#include <cmath>

#include "characters/Cashbox.h"
#include "characters/CustomersSpawnerSettings.h"
#include "characters/ICustomerShop.h"
#include "characters/Karen.h"
#include "characters/ShopperServices.h"
#include "characters/ShopperTuning.h"
#include "frame/GameSettings.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

using System::Progression::UpgradeType;

void CustomersSpawner::ApplyStoreSettings() {
    auto* scene = gameObject().scene();
    if (!scene) return;
    // The local keeps the settings alive while store, which points into them, is read.
    auto settings = CustomersSpawnerSettings::Load();
    const StoreVisitorsSettings* store = settings ? settings->For(scene->name()) : nullptr;
    if (!store) return;
    robbersEnabled = store->robbersEnabled;
    delayBetweenRobbers = store->delayBetweenRobbers;
    karenEnabled = store->karenEnabled;
    delayBetweenKarenSpawn = store->delayBetweenKarenSpawn;
    // An empty template name keeps the prefab set in the scene.
    if (!store->karenPrefab.empty()) {
        karenPrefab = Engine::SceneLoader::GetTemplate(world(), store->karenPrefab);
        if (!karenPrefab) {
            Engine::Log::error("{}: no template '{}' for the complaining shopper; she stays away", CustomersSpawnerSettings::kPath, store->karenPrefab);
            karenEnabled = false;
        }
    }
}

void CustomersSpawner::Start() {
    ApplyStoreSettings();
    // With an upgrades service the grade's value replaces the authored VIPChance; without one the
    // authored value still passes through the clamp.
    if (ShopperServices::Of(world()).Upgrades()) SetVipChance(ShopperServices::Of(world()).GradeValue(UpgradeType::VIPChance));
    else SetVipChance(VIPChance);
    // Written as !(x >= 0) so that NaN, for which every comparison is false, is caught along with
    // negative values.
    if (!(delayBetweenCustomers.x >= 0) || !(delayBetweenCustomers.y >= 0) || !std::isfinite(delayBetweenCustomers.x) ||
        !std::isfinite(delayBetweenCustomers.y)) {
        Engine::Log::error("{}: delayBetweenCustomers ({}, {}) is not a pair of durations; using (4, 8)", gameObject().name(),
                           delayBetweenCustomers.x, delayBetweenCustomers.y);
        delayBetweenCustomers = {4, 8};
    }
    if (!keySpawn) StartSequence(WaitForRound());
}

void CustomersSpawner::SetVipChance(float chance) { VIPChance = std::clamp(std::isfinite(chance) ? chance : 0.0f, 0.0f, 100.0f); }

// The drawn delay is divided by a factor that goes from 1 with no racks unlocked to
// spawnRateIncrease with all of them. If that rate were 2, u = 6 and q = 0.5 would give 6 / 1.5 =
// 4 s, and 2 s while fewer than three visitors have been spawned.
float CustomersSpawner::SpawnDelay(float u, float q) const {
    const float rate = ShopperTuning::Current().spawnRateIncrease;
    float d = u / Engine::Math::lerp(1.0f, rate, q);
    if (spawnedCustomers < 3) d *= 0.5f;
    return d;
}

Engine::Sequence CustomersSpawner::WaitForRound() {
    auto& services = ShopperServices::Of(world());
    // A roundInProgress hook that is not set counts as a running round, so spawning starts at
    // once.
    co_await Engine::WaitUntil{[&services] { return !services.roundInProgress || services.roundInProgress(); }};
    // Robbers and the complaining shopper need both the remote switch and the store's own flag; an
    // unset remote hook means no.
    if (services.remoteRobber && services.remoteRobber() && robbersEnabled) StartSequence(SpawnRobbers());
    if (services.remoteKaren && services.remoteKaren() && karenEnabled) StartSequence(SpawnKarens());
    co_await SpawnCustomers();
}

// Negative bounds in the content end up as a wait of zero.
int CustomersSpawner::DrawSeconds(const IntRange& range) {
    return std::max(0, range.Draw());
}

Engine::Sequence CustomersSpawner::SpawnRobbers() {
    auto& services = ShopperServices::Of(world());
    for (;;) {
        co_await Engine::WaitForSeconds{static_cast<float>(DrawSeconds(delayBetweenRobbers))};
        // The round may have ended during the wait, so it is tested again before anyone is
        // created.
        if (services.roundInProgress && !services.roundInProgress()) co_return;
        auto* settings = Settings::GameSettings::Instance();
        Engine::Prefab robber = settings ? settings->RobberPrefab() : Engine::Prefab{};
        auto* shop = ICustomerShop::Current();
        if (!robber || !shop) {
            Engine::Log::error("{}: no robber template or store; robbers stop", gameObject().name());
            co_return;
        }
        if (auto* r = world().Instantiate(*robber.get(), shop->LevelRoot())) {
            r->transform().setPosition(shop->RandomSpawnPoint());
            r->transform().setRotation(Engine::Quaternion{1, 0, 0, 0});
        }
    }
}

Engine::Sequence CustomersSpawner::SpawnKarens() {
    auto& services = ShopperServices::Of(world());
    // Nobody complains until the desk has a cashier; the first quiet delay starts only then.
    co_await Engine::WaitUntil{[] { return Cashbox::Instance() && Cashbox::Instance()->HasCashier(); }};
    for (;;) {
        co_await Engine::WaitForSeconds{static_cast<float>(DrawSeconds(delayBetweenKarenSpawn))};
        if (services.roundInProgress && !services.roundInProgress()) co_return;
        spawnKaren = true;
        // Three waits follow one visit: the request is taken, she appears, she is gone. The next
        // delay counts from her departure, so requests don't pile up.
        co_await Engine::WaitUntil{[this] { return !spawnKaren; }};
        co_await Engine::WaitUntil{[] { return Karen::Instance() != nullptr; }};
        co_await Engine::WaitUntil{[] { return Karen::Instance() == nullptr; }};
    }
}

Engine::Sequence CustomersSpawner::SpawnCustomers() {
    auto& services = ShopperServices::Of(world());
    auto inProgress = [&services] { return !services.roundInProgress || services.roundInProgress(); };
    isSpawning = true;
    co_await Engine::NextFrame{};
    // The first shopper comes without a drawn delay.
    if (auto* shop = ICustomerShop::Current(); shop && !shop->ShopIsFull()) CreateCustomerAtRandomPoint();
    while (inProgress()) {
        co_await Engine::WaitWhile{[] {
            auto* s = ICustomerShop::Current();
            return s && s->ShopIsFull() && s->SaleIsActive();
        }};
        // Sorting the pair lets content give the two delays in either order.
        const float lo = std::min(delayBetweenCustomers.x, delayBetweenCustomers.y);
        const float hi = std::max(delayBetweenCustomers.x, delayBetweenCustomers.y);
        const float u = Engine::Random::Range(lo, hi);
        auto* shop = ICustomerShop::Current();
        co_await Engine::WaitForSeconds{SpawnDelay(u, shop ? shop->UnlockedRacksRatio() : 0.0f)};
        co_await Engine::WaitUntil{[this] { return SpawnEnabled; }};
        // The store is looked up again because it may have changed during the waits. If it is now
        // full or holding a sale, this turn creates nobody and a new delay is drawn.
        shop = ICustomerShop::Current();
        if (shop && !shop->ShopIsFull() && !shop->SaleIsActive()) CreateCustomerAtRandomPoint();
    }
    isSpawning = false;
}

// Relies on the sale being active while it runs: that is what makes GetCustomerPrefab return the
// VIP template. It does not test whether the shop is full.
Engine::Sequence CustomersSpawner::SpawnVIPsOnSale(int VIPsCount) {
    for (int i = 0; i < VIPsCount; ++i) {
        CreateCustomerAtRandomPoint();
        auto* settings = Settings::GameSettings::Instance();
        co_await Engine::WaitForSeconds{settings ? std::max(0.0f, settings->saleVIPSpawnDelay) : 0.0f};
    }
}

// Picks in a fixed order: forced VIP, VIP by roll or sale, complaining shopper, ordinary shopper.
// A request for the complaining shopper stays pending while VIPs are drawn. The result points into
// this component's own fields, or is nullptr when there are no ordinary templates.
const Engine::Prefab* CustomersSpawner::GetCustomerPrefab() {
    auto* shop = ICustomerShop::Current();
    const float r = Engine::Random::Value();
    // With VIPChance 25, r = 0.2 gives 20 and a VIP, while r = 0.3 gives 30 and none.
    const bool roll = VIPChance >= 100.0f * r || (shop && shop->SaleIsActive());
    if (ForceVIPSpawn) {
        // The force lasts for one draw.
        ForceVIPSpawn = false;
        return &VIPPrefab;
    }
    if (roll) return &VIPPrefab;
    if (spawnKaren && !Karen::Instance()) {
        spawnKaren = false;
        return &karenPrefab;
    }
    if (customersPrefabs.empty()) return nullptr;
    // The upper bound is excluded, so the index stays inside the list.
    return &customersPrefabs[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(customersPrefabs.size())))];
}

Engine::GameObject* CustomersSpawner::CreateCustomerAtRandomPoint() {
    auto* shop = ICustomerShop::Current();
    if (!shop) {
        Engine::Log::error("{}: no store to spawn shoppers into", gameObject().name());
        return nullptr;
    }
    const Engine::Prefab* prefab = GetCustomerPrefab();
    if (!prefab || !*prefab) {
        Engine::Log::error("{}: no shopper template to spawn", gameObject().name());
        return nullptr;
    }
    Engine::GameObject* visitor = world().Instantiate(*prefab->get(), shop->LevelRoot());
    if (!visitor) return nullptr;
    visitor->transform().setPosition(shop->RandomSpawnPoint());
    visitor->transform().setRotation(Engine::Quaternion{1, 0, 0, 0});
    // Counts every kind of shopper made here, VIPs included, but not failed attempts or robbers.
    ++spawnedCustomers;
    return visitor;
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::CustomersSpawner;
BOUTIQUE_COMPONENT(CustomersSpawner)
