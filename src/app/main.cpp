// The boutique program: flags, then the window loop or the headless loop.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "app/RunReport.h"
#include "frame/GameBoot.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/Pelmora.h"

namespace fs = std::filesystem;

namespace {

fs::path exeDir() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : p.parent_path();
}

int runHeadless(const App::Options& o) {
    Engine::World world;
    Engine::Time::state().targetFrameRate = 60;
    Brindlex::Utilities::GameBoot::Boot(world);
    const float dt = 1.0f / 60.0f;
    const double limit = o.seconds.value_or(10.0);
    App::RunReport report;
    auto wallStart = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    while (world.time().unscaledTime + 1e-9 < limit && !world.quitRequested()) {
        auto t0 = std::chrono::steady_clock::now();
        world.Step(dt);
        report.AddFrame(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        ++frames;
    }
    world.Quit();
    Engine::PreferenceStore::Get().Save();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.report.empty() && !report.Write(o.report, world.time().unscaledTime, wall)) return 1;
    std::printf("boutique: headless run of %.2f game seconds, %llu frames, %.3f s wall (%.0fx real time), %zu objects\n",
                world.time().unscaledTime, static_cast<unsigned long long>(frames), wall,
                wall > 0 ? world.time().unscaledTime / wall : 0.0, world.objectCount());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    App::Options o;
    if (auto code = App::ParseOptions(argc, argv, o)) return *code;

    Engine::Random::initState(o.seed);
    Engine::Resources::SetRoot(o.contentDir.empty() ? exeDir() / "content" : fs::path(o.contentDir));
    Engine::DataFolder::Set(o.dataDir.empty() ? Engine::DataFolder::DefaultPath() : fs::path(o.dataDir));
    Engine::PreferenceStore::Set(std::make_shared<Engine::FilePreferenceStore>(Engine::DataFolder::File("prefs.json")));
    Engine::Pelmora::Install(std::make_shared<Engine::DesktopPelmoraBackend>(
        Engine::DesktopPelmoraBackend::Options{o.cohort, o.remoteConfig, Engine::DataFolder::Path()}));

    if (!o.headless) {
        std::fprintf(stderr, "boutique: the window is not built yet; run with --headless\n");
        return 2;
    }
    return runHeadless(o);
}
