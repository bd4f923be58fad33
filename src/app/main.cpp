// The boutique program: flags, then the window loop or the headless loop.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/RunStats.h"
#include "app/VisitorStats.h"
#include "frame/GameBoot.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/PlatformServices.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/SdlRumbleBackend.h"
#include "platform/input/InputState.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "store/DemoStore.h"

namespace fs = std::filesystem;

namespace {

fs::path exeDir() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : p.parent_path();
}

// Starts the game the way a player does, or loads the one scene asked for with --scene.
bool loadStartScene(Engine::World& world, const App::Options& o) {
    if (o.demoStore) {
        Brindlex::Gameplay::DemoStore::Build(world);
        return true;
    }
    if (o.scene.empty()) return Brindlex::Utilities::GameBoot::Boot(world) != nullptr;
    Engine::SceneLoader::RegisterContentScenes(world);
    Engine::Pelmora::Attach(world);
    if (!world.scenes().HasScene(o.scene)) {
        std::fprintf(stderr, "boutique: there is no scene \"%s\" in the content folder\n", o.scene.c_str());
        return false;
    }
    world.scenes().LoadScene(o.scene);
    return true;
}

// --show-ad: the overlay comes up over whatever the start scene shows.
void showAdAtStart(Engine::World& world, const App::Options& o) {
    if (o.showAd.empty()) return;
    Engine::Pelmora::Attach(world);
    if (o.showAd == "rewarded") {
        Engine::Pelmora::ShowRewardedVideo([](bool watched) { std::printf("boutique: rewarded video %s\n", watched ? "watched" : "closed"); },
                                           "command_line");
    } else {
        Engine::Pelmora::ShowInterstitial([] { std::printf("boutique: interstitial over\n"); }, true, "command_line");
    }
}

int runHeadless(const App::Options& o) {
    Engine::World world;
    Engine::PlatformServices::Install(world);  // null renderer
    world.service<Engine::RenderSystem>()->drawScene = false;
    Engine::UiSystem::Install(world).buildDrawLists = false;
    if (!loadStartScene(world, o)) return 2;
    showAdAtStart(world, o);
    const float dt = 1.0f / 60.0f;
    const double limit = o.seconds.value_or(10.0);
    App::RunReport report;
    std::optional<App::AutoplayBot> bot;
    if (o.autoplay) bot.emplace(world, App::BotVisitorTasks::Options{o.botTakesVipOffer});
    App::RunStats stats;
    App::VisitorStats visitorStats;
    auto wallStart = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    while (world.time().unscaledTime + 1e-9 < limit && !world.quitRequested()) {
        auto t0 = std::chrono::steady_clock::now();
        if (bot) bot->Tick();
        world.Step(dt);
        report.AddFrame(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        stats.Observe(world);
        visitorStats.Observe(world);
        ++frames;
    }
    report.Set("shoppers_served", static_cast<double>(stats.shoppersServed()));
    report.Set("shoppers_seen", static_cast<double>(stats.shoppersSeen()));
    report.Set("money_paid", static_cast<double>(stats.moneyPaid()));
    report.Set("money_found", static_cast<double>(stats.moneyFound()));
    report.Set("money_earned", static_cast<double>(stats.moneyEarned()));
    report.Set("money_balance", static_cast<double>(stats.moneyBalance()));
    report.Set("builds_completed", stats.buildsCompleted());
    report.Set("karens_calmed", static_cast<double>(visitorStats.karensCalmed()));
    report.Set("robbers_caught", static_cast<double>(visitorStats.robbersCaught()));
    report.Set("robbers_escaped", static_cast<double>(visitorStats.robbersEscaped()));
    report.Set("vips_served", static_cast<double>(visitorStats.vipsServed()));
    report.Set("tips_collected", static_cast<double>(visitorStats.tipsCollected()));
    world.Quit();
    Engine::PreferenceStore::Get().Save();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (!o.report.empty() && !report.Write(o.report, world.time().unscaledTime, wall)) return 1;
    std::printf("boutique: headless run of %.2f game seconds, %llu frames, %.3f s wall (%.0fx real time), %zu objects, "
                "%lld shoppers served, %lld money earned\n",
                world.time().unscaledTime, static_cast<unsigned long long>(frames), wall,
                wall > 0 ? world.time().unscaledTime / wall : 0.0, world.objectCount(),
                static_cast<long long>(stats.shoppersServed()), static_cast<long long>(stats.moneyEarned()));
    return 0;
}

int runWindow(const App::Options& o) {
    const bool screenshot = !o.screenshot.empty();
    Engine::WindowOptions wo;
    wo.vsync = !screenshot;
    wo.pauseOnFocusLoss = !screenshot;
    std::string error;
    std::shared_ptr<Engine::Window> window = Engine::Window::Create(wo, error);
    if (!window) {
        std::fprintf(stderr, "boutique: cannot open the game window: %s\nboutique: run with --headless to play without a window.\n", error.c_str());
        return 3;
    }
    Engine::World world;
    auto backend = Engine::GlRenderBackend::Create(error);
    if (!backend) {
        std::fprintf(stderr, "boutique: cannot draw in the game window: %s\nboutique: run with --headless to play without a window.\n", error.c_str());
        return 3;
    }
    Engine::PlatformServices::Install(world, std::move(backend));
    auto& renderer = *world.service<Engine::RenderSystem>();
    world.setService(window);
    // SDL events reach the input layer through the window; they apply at the next frame's input phase.
    Engine::SdlInput sdlInput;
    auto* input = world.service<Engine::InputState>();
    window->AddEventListener([&sdlInput, input](const SDL_Event& e) { sdlInput.Translate(e, *input); });
    Engine::Haptics::SetBackend(std::make_shared<Engine::SdlRumbleBackend>());
    if (!loadStartScene(world, o)) return 2;
    showAdAtStart(world, o);
    std::optional<App::AutoplayBot> bot;
    if (o.autoplay) bot.emplace(world, App::BotVisitorTasks::Options{o.botTakesVipOffer});

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    uint64_t frames = 0;
    while (!world.quitRequested()) {
        window->PollEvents(world);
        if (world.quitRequested()) break;
        sdlInput.SyncTextInput(*input);
        if (window->paused()) {
            // In the background like a phone app: no frames until focus returns.
            window->WaitEvents(world, 100);
            last = Clock::now();
            continue;
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Screenshots step a fixed 1/60 s so the picture does not depend on the machine.
        if (screenshot) dt = 1.0f / 60.0f;
        dt = std::min(dt, world.time().maximumDeltaTime);
        if (bot) bot->Tick();
        world.Step(dt);
        ++frames;
        if (screenshot && frames >= static_cast<uint64_t>(o.frames)) {
            Engine::Texture2D shot(Engine::Screen::width(), Engine::Screen::height());
            if (!renderer.backend().ReadPixels(shot) || !shot.SavePng(o.screenshot)) {
                std::fprintf(stderr, "boutique: could not save the screenshot to %s\n", o.screenshot.c_str());
                return 4;
            }
            std::printf("boutique: saved a %dx%d screenshot after %llu frames to %s\n", shot.width(), shot.height(),
                        static_cast<unsigned long long>(frames), o.screenshot.c_str());
            break;
        }
        window->SwapBuffers();
        // Vsync paces us when the display is not faster than the target; otherwise
        // (no vsync, a 120 Hz display, a 30 fps quality level) we sleep to the target.
        const int target = world.time().targetFrameRate;
        const int refresh = window->refreshRate();
        if (!screenshot && target > 0 && (!window->vsync() || refresh == 0 || target < refresh - 1)) {
            auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    world.Quit();
    Engine::PreferenceStore::Get().Save();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    App::Options o;
    if (auto code = App::ParseOptions(argc, argv, o)) return *code;

    Engine::Random::initState(o.seed);
    Engine::Resources::SetRoot(o.contentDir.empty() ? exeDir() / "content" : fs::path(o.contentDir));
    Engine::DataFolder::Set(o.dataDir.empty() ? Engine::DataFolder::DefaultPath() : fs::path(o.dataDir));
    // Held until the program ends: a second copy on this folder would overwrite our saves.
    std::string lockError;
    auto lock = Engine::DataFolderLock::Acquire(Engine::DataFolder::Path(), lockError);
    if (!lock) {
        std::fprintf(stderr, "boutique: %s\n", lockError.c_str());
        return 5;
    }
    Engine::PreferenceStore::Set(std::make_shared<Engine::FilePreferenceStore>(Engine::DataFolder::File("prefs.json")));
    Engine::Pelmora::Install(std::make_shared<Engine::DesktopPelmoraBackend>(
        Engine::DesktopPelmoraBackend::Options{o.cohort, o.remoteConfig, Engine::DataFolder::Path()}));

    if (!o.headless) return runWindow(o);
    if (!o.screenshot.empty()) {
        std::fprintf(stderr, "boutique: --screenshot needs the window; run it without --headless\n");
        return 2;
    }
    return runHeadless(o);
}
