// The store's logic per frame with many shoppers, and the bot-played store's
// speed against real time. Both use the store built in code with the shipped tuning.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/DemoStore.h"
#include "characters/Customer.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "platform/PlatformServices.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "store/Rack.h"
#include "store/Shop.h"

namespace {

using namespace Brindlex::Gameplay;

struct BenchWorld {
    std::unique_ptr<Engine::World> world;
    App::DemoStore store;
    explicit BenchWorld(const App::DemoStoreLayout& layout) {
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::Random::initState(99);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        store = App::DemoStore::Build(*world, layout);
    }
    ~BenchWorld() {
        world.reset();
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
    }
    size_t Shoppers() const { return world->FindObjectsOfType<Customer>().size(); }
};

// A stress store: one rack per shopper wanted (they never run out), the round
// running, the population topped up at the street as shoppers leave.
void BM_StoreFrame(benchmark::State& st) {
    const int shoppers = static_cast<int>(st.range(0));
    App::DemoStoreLayout layout;
    layout.rackColumns = std::max(3, static_cast<int>(std::ceil(std::sqrt(shoppers))));
    layout.rackRows = std::max(2, (shoppers + layout.rackColumns - 1) / layout.rackColumns);
    layout.slotsPerRack = 1000;
    layout.spawner = false;
    BenchWorld w(layout);
    w.store.state->StartRound();
    auto topUp = [&] {
        for (size_t n = w.Shoppers(); n < static_cast<size_t>(shoppers); ++n) {
            auto* g = w.world->Instantiate(*w.store.shopperTemplate, &w.store.shop->transform());
            g->transform().setPosition(w.store.shop->RandomSpawnPoint());
        }
    };
    topUp();
    for (int i = 0; i < 600; ++i) {  // ten seconds to fill the floor
        w.world->Step(1.0f / 60.0f);
        if (i % 30 == 0) topUp();
    }
    int frame = 0;
    for (auto _ : st) {
        w.world->Step(1.0f / 60.0f);
        if (++frame % 30 == 0) {
            st.PauseTiming();
            topUp();
            st.ResumeTiming();
        }
    }
    st.counters["shoppers"] = static_cast<double>(w.Shoppers());
    st.counters["racks"] = static_cast<double>(layout.rackColumns * layout.rackRows);
}
BENCHMARK(BM_StoreFrame)->Arg(10)->Arg(30)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten game minutes of the bot-played store per iteration, as fast as it goes.
void BM_BotPlayedStore(benchmark::State& st) {
    double game = 0, wall = 0;
    for (auto _ : st) {
        BenchWorld w(App::DemoStoreLayout{});
        App::AutoplayBot bot(*w.world);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 * 60; ++i) {
            bot.Tick();
            w.world->Step(1.0f / 60.0f);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += 600;
    }
    st.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_BotPlayedStore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
