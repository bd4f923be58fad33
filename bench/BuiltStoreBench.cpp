// The first store as the game ships it, grown to the end: every buildable and
// area completed the way a restored save completes them, every assistant and
// the cashier hired through the purchase path, and a crowd of shoppers kept at
// a fixed size. Its logic per frame, and the bot-played first store's speed
// against real time over a game hour.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "characters/Assistant.h"
#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "characters/CustomersSpawner.h"
#include "frame/GameBoot.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "money/PlayerMoney.h"
#include "platform/PlatformServices.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "player/PlayerCharacter.h"
#include "progression/PurchaseUpgrade.h"
#include "services/RemoteConfigLoader.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"

namespace BuiltStoreBench {

using namespace Brindlex::Gameplay;
using Brindlex::System::Progression::PurchaseUpgrade;
using Brindlex::System::Progression::UpgradeType;

// The game booted as a player starts it, on a fresh data folder, with the fake publisher SDK.
struct BootedStore {
    std::filesystem::path data;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::unique_ptr<Engine::World> world;
    bool ok = false;

    BootedStore() {
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Engine::Resources::ClearOverrides();
        Brindlex::Settings::GameSettings::ResetInstance();
        Brindlex::System::RemoteConfigLoader::Reset();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        data = std::filesystem::temp_directory_path() / ("boutique-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data);
        Engine::DataFolder::Set(data);
        Engine::Random::initState(20261222);
        Engine::Pelmora::Install(sdk);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        world->service<Engine::RenderSystem>()->drawScene = false;
        // As the headless game runs it: nothing draws, so no draw lists (world labels'
        // text meshes among them) are built; what is measured is the store's logic.
        Engine::UiSystem::Install(*world).buildDrawLists = false;
        if (!Brindlex::Utilities::GameBoot::Boot(*world)) return;
        sdk->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance() && PlayerCharacter::Instance()); ++i) Step();
        Step();  // the store's Start: buildables set up, the save restored
        ok = Shop::Instance() && PlayerCharacter::Instance();
    }
    ~BootedStore() {
        world.reset();
        Engine::Pelmora::Install(nullptr);
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
        std::filesystem::remove_all(data);
    }
    void Step() { world->Step(1.0f / 60.0f); }
};

// Completes what can be completed until nothing is left (an area's buildables
// appear as the area opens); hires every assistant and the cashier.
int CompleteEverything(BootedStore& s) {
    int builds = 0;
    for (bool more = true; more;) {
        more = false;
        for (auto* b : s.world->FindObjectsOfType<BuildableObject>())
            if (!b->completed() && b->isConnectedToLevel) {
                b->CompleteBuild(true);
                ++builds;
                more = true;
            }
        s.Step();
    }
    auto* wallet = PlayerCharacter::Instance()->Money();
    for (int assistant = 1; assistant <= 8; ++assistant) {
        PurchaseUpgrade::Options o;
        o.assistantGrade = assistant;
        PurchaseUpgrade hire(*s.world, UpgradeType::Assistants, o);
        if (hire.Query().maxed) continue;
        wallet->AddMoney(hire.Query().price, 0);
        hire.Execute();
    }
    PurchaseUpgrade cashier(*s.world, UpgradeType::Cashier);
    if (!cashier.Query().maxed) {
        wallet->AddMoney(cashier.Query().price, 0);
        cashier.Execute();
    }
    for (int i = 0; i < 30; ++i) s.Step();
    return builds;
}

void BM_BuiltFirstStoreFrame(benchmark::State& st) {
    const int crowd = static_cast<int>(st.range(0));
    BootedStore s;
    if (!s.ok) {
        st.SkipWithError("the first store did not load");
        return;
    }
    GameState::Instance()->StartRound();
    const int builds = CompleteEverything(s);
    auto* shop = Shop::Instance();
    auto* spawner = s.world->FindObjectOfType<CustomersSpawner>();
    if (!spawner || spawner->customersPrefabs.empty() || !spawner->customersPrefabs.front()) {
        st.SkipWithError("the store has no shopper template");
        return;
    }
    spawner->SpawnEnabled = false;  // the crowd is kept at its size here
    Engine::Random street(7);
    auto topUp = [&] {
        for (size_t n = s.world->FindObjectsOfType<Customer>().size(); n < static_cast<size_t>(crowd); ++n) {
            auto* g = s.world->Instantiate(*spawner->customersPrefabs.front().get(), &shop->transform());
            g->transform().setPosition(shop->RandomSpawnPoint() + Engine::Vector3(street.range(-2.5f, 2.5f), 0, street.range(-0.6f, 0.6f)));
        }
        // Nobody stocks for the staff's share here: racks running low are refilled.
        for (auto& rack : shop->racks)
            if (rack && rack->gameObject().activeInHierarchy() && rack->ItemsLeft() < rack->Shortage()) rack->InstantReplenish();
    };
    for (int i = 0; i < 90 * 60; ++i) {  // a minute and a half to fill the store
        s.Step();
        if (i % 30 == 0) topUp();
    }
    int frame = 0;
    for (auto _ : st) {
        s.Step();
        if (++frame % 30 == 0) {
            st.PauseTiming();
            topUp();
            st.ResumeTiming();
        }
    }
    const auto assistants = static_cast<double>(s.world->FindObjectsOfType<Assistant>().size());
    st.counters["shoppers"] = static_cast<double>(s.world->FindObjectsOfType<Customer>().size());
    st.counters["builds_completed"] = builds;
    st.counters["racks"] = static_cast<double>(shop->racks.size());
    st.counters["assistants"] = assistants;
}
BENCHMARK(BM_BuiltFirstStoreFrame)->Arg(30)->Unit(benchmark::kMicrosecond);

// A game hour of the first store played by the bot, spending as it goes.
void BM_BotPlayedFirstStoreHour(benchmark::State& st) {
    double game = 0, wall = 0, botWall = 0;
    for (auto _ : st) {
        BootedStore s;
        if (!s.ok) {
            st.SkipWithError("the first store did not load");
            return;
        }
        App::AutoplayBot bot(*s.world);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 3600 * 60; ++i) {
            const auto b0 = std::chrono::steady_clock::now();
            bot.Tick();
            botWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - b0).count();
            s.Step();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += 3600;
        st.counters["purchases_started"] = bot.purchasesStarted();
    }
    st.counters["x_real_time"] = wall > 0 ? game / wall : 0;
    // The bot's own share: what it costs to look at the store and decide, per frame.
    st.counters["bot_us_per_frame"] = game > 0 ? botWall * 1e6 / (game * 60) : 0;
}
BENCHMARK(BM_BotPlayedFirstStoreHour)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace BuiltStoreBench
