// The trip a player makes between stores: out of a store onto the map and into
// the next store. Each iteration is one such switch pair (store -> map -> store),
// run with the shipped scenes in a headless world; the counters give the time per
// switch and the resident memory after each pair, so growth over the run shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "frame/SceneToLoadType.h"
#include "map/BuildingManager.h"
#include "map/OverworldBuildingsManager.h"
#include "map/SceneSwitcher.h"
#include "platform/PlatformServices.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/Pelmora.h"
#include "progression/PlayerPrefsKeys.h"

namespace SceneSwitchBench {

using namespace Brindlex::Gameplay;

// Resident set size in kB, from the kernel's own count.
long ResidentKb(const char* field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Town {
    std::filesystem::path folder;
    std::unique_ptr<Engine::World> world;

    Town() {
        Engine::ProcessState::ResetAll();
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        folder = std::filesystem::temp_directory_path() / ("boutique-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Engine::DataFolder::Set(folder);
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
        Engine::Random::initState(11);
        auto sdk = std::make_shared<Engine::FakePelmoraBackend>();
        Engine::Pelmora::Install(sdk);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        Engine::Pelmora::Attach(*world);
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        StepUntil([] {
            auto* buildings = OverworldBuildingsManager::Instance();
            return buildings && buildings->GetBuildingManagerByIndex(0) != nullptr;
        });
    }
    ~Town() {
        world.reset();
        Engine::ProcessState::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60.0f);
    }
    template <class F> int StepUntil(F done) {
        int frames = 0;
        for (; frames < 600 && !done(); ++frames) world->Step(1.0f / 60.0f);
        return frames;
    }
    // Walks into the first store (owned from the start) and waits until it stands.
    void EnterStore() {
        OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)->EnterBuilding();
        StepUntil([] { return Level::Instance() && LevelLoader::Instance() && !LevelLoader::Instance()->IsLoading(); });
    }
    void LeaveToMap() {
        SceneSwitcher::ShowLoadScenePopup(*world, SceneToLoadType::MAP);
        StepUntil([] { return OverworldBuildingsManager::Instance() != nullptr && !Level::Instance(); });
        // The map's buildings are set up as its scene starts, the frame after it is in.
        StepUntil([] { return OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0) != nullptr; });
    }
};

void BM_SwitchStoreMapStore(benchmark::State& state) {
    Town town;
    town.EnterStore();
    double seconds = 0;
    long firstRss = 0, lastRss = 0;
    int pairs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        town.LeaveToMap();
        town.EnterStore();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lastRss = ResidentKb();
        if (pairs++ == 0) firstRss = lastRss;
    }
    // Two switches per iteration.
    state.counters["ms_per_switch"] = benchmark::Counter(pairs ? 1000.0 * seconds / (2.0 * pairs) : 0);
    state.counters["rss_first_kB"] = benchmark::Counter(static_cast<double>(firstRss));
    state.counters["rss_last_kB"] = benchmark::Counter(static_cast<double>(lastRss));
    state.counters["rss_growth_kB"] = benchmark::Counter(static_cast<double>(lastRss - firstRss));
    state.counters["peak_rss_kB"] = benchmark::Counter(static_cast<double>(ResidentKb("VmHWM:")));
}
// Ten pairs: twenty switches, enough for a leak of a scene's worth to show.
BENCHMARK(BM_SwitchStoreMapStore)->Iterations(10)->Unit(benchmark::kMillisecond);
// Thirty pairs: a growth that stays the same size is warm-up (pools, caches), not a leak.
BENCHMARK(BM_SwitchStoreMapStore)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace SceneSwitchBench
