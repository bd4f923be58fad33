// The first store as it ships (the content scenes, booted the way the program boots
// them headless), played by the bot. The game's step is timed on its own: the bot's
// decisions run between the timed steps, as the report keeps them apart too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/AutoplayBot.h"
#include "frame/GameBoot.h"
#include "frame/GameSettings.h"
#include "platform/PlatformServices.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/UiSystem.h"

namespace ShippedStoreBench {

namespace fs = std::filesystem;

// A headless world on the shipped content, with its own data folder on disk.
struct ShippedStore {
    fs::path folder;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<App::AutoplayBot> bot;

    ShippedStore() {
        folder = fs::temp_directory_path() / ("boutique-shipped-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Engine::Resources::SetRoot(fs::path(BOUTIQUE_SOURCE_DIR) / "content");
        Engine::DataFolder::Set(folder);
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::Pelmora::Install(
            std::make_shared<Engine::DesktopPelmoraBackend>(Engine::DesktopPelmoraBackend::Options{"", "", folder}));
        Engine::Random::initState(1);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        world->service<Engine::RenderSystem>()->drawScene = false;
        Engine::UiSystem::Install(*world).buildDrawLists = false;
        ok = Brindlex::Utilities::GameBoot::Boot(*world) != nullptr;
        bot = std::make_unique<App::AutoplayBot>(*world);
    }
    ~ShippedStore() {
        bot.reset();
        if (world) world->Quit();
        world.reset();
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Frame() {
        bot->Tick();
        world->Step(1.0f / 60.0f);
    }
    bool ok = false;
};

// One frame of the game (without the bot) in the store the bot has been running for a
// while; the counters say how many objects the store holds.
void BM_ShippedStoreFrame(benchmark::State& st) {
    ShippedStore s;
    if (!s.ok) {
        st.SkipWithError("the shipped content did not boot");
        return;
    }
    for (int i = 0; i < 120 * 60; ++i) s.Frame();  // two game minutes: the round is on, shoppers come and go
    using Clock = std::chrono::steady_clock;
    for (auto _ : st) {
        s.bot->Tick();
        const auto t0 = Clock::now();
        s.world->Step(1.0f / 60.0f);
        st.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    st.counters["objects"] = static_cast<double>(s.world->objectCount());
}
BENCHMARK(BM_ShippedStoreFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

// Ten game minutes of the shipped store played by the bot, bot and game together.
void BM_ShippedStorePlayed(benchmark::State& st) {
    double game = 0, wall = 0;
    for (auto _ : st) {
        ShippedStore s;
        if (!s.ok) {
            st.SkipWithError("the shipped content did not boot");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 * 60; ++i) s.Frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += 600;
    }
    st.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_ShippedStorePlayed)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace ShippedStoreBench
