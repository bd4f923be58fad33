// The boutique program: flags, then the window loop or the headless loop.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/AutoplayBot.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "app/RunStats.h"
#include "app/StateHash.h"
#include "app/VisitorStats.h"
#include "frame/GameBoot.h"
#include "frame/SceneToLoadType.h"
#include "frame/StartupLoadingScreen.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/PlatformServices.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/SdlRumbleBackend.h"
#include "platform/input/InputRecording.h"
#include "platform/input/InputState.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressFile.h"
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
    if (o.scene.empty()) {
        if (!Brindlex::Utilities::GameBoot::Boot(world)) return false;
        // The start-up scene waits for the SDK before it opens the store (or the map):
        // that scene is built meanwhile and only wakes when it is opened.
        world.scenes().PrepareScene(Brindlex::Gameplay::SceneNameOf(Brindlex::Gameplay::StartupLoadingScreen::SceneToOpen()));
        return true;
    }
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

using StartClock = std::chrono::steady_clock;
const StartClock::time_point kProgramStart = StartClock::now();

double msSinceStart() { return std::chrono::duration<double, std::milli>(StartClock::now() - kProgramStart).count(); }

// --startup-report: when the window showed its first frame, when the SDK was
// ready and when the first frame of a store (any scene after the start-up one) was on screen.
class StartupTimes {
public:
    explicit StartupTimes(std::string file) : file_(std::move(file)) {}
    // After each presented frame; true once the report is written (the run then ends).
    bool AfterFrame(Engine::World& world) {
        if (file_.empty()) return false;
        const double now = msSinceStart();
        if (firstFrame_ < 0) firstFrame_ = now;
        if (sdkReady_ < 0 && Engine::Pelmora::IsInitialized()) sdkReady_ = now;
        Engine::Scene* scene = world.scenes().GetActiveScene();
        if (!scene || scene->buildIndex() <= 0) return false;
        Engine::Json j = {{"first_frame_ms", firstFrame_}, {"sdk_ready_ms", sdkReady_}, {"first_store_frame_ms", now},
                          {"store_scene", scene->name()}, {"frames", ++frames_}};
        if (!Engine::AtomicFile::Write(file_, j.dump(2) + "\n")) std::fprintf(stderr, "boutique: cannot write %s\n", file_.c_str());
        std::printf("boutique: first store frame (%s) after %.0f ms\n", scene->name().c_str(), now);
        return true;
    }
    void Frame() { ++frames_; }

private:
    std::string file_;
    double firstFrame_ = -1, sdkReady_ = -1;
    int frames_ = 0;
};

// --record: the session's input, kept from the first step to the last.
class SessionRecording {
public:
    SessionRecording(const App::Options& o, Engine::World& world) : file_(o.record) {
        if (file_.empty()) return;
        rec_.seed = o.seed;
        rec_.scene = o.scene;
        rec_.demoStore = o.demoStore;
        rec_.screenWidth = Engine::Screen::width();
        rec_.screenHeight = Engine::Screen::height();
        rec_.startProgress = startProgress;
        rec_.startPreferences = startPreferences;
        recorder_.emplace(rec_, *world.service<Engine::InputState>());
    }
    void Step() {
        if (recorder_) recorder_->Step();
    }
    // After the last step: the end state goes in, the file out. False when it could not be written.
    bool Finish(const std::string& stateHash) {
        if (!recorder_) return true;
        rec_.steps = recorder_->step();
        rec_.stateHash = stateHash;
        recorder_.reset();
        std::string error;
        if (!rec_.Save(file_, error)) {
            std::fprintf(stderr, "boutique: %s\n", error.c_str());
            return false;
        }
        std::printf("boutique: recorded %llu steps and %zu input events to %s\n", static_cast<unsigned long long>(rec_.steps),
                    rec_.events.size(), file_.c_str());
        return true;
    }
    // The data folder's files before the game touched them (read by main).
    static inline std::optional<std::string> startProgress, startPreferences;

private:
    std::string file_;
    Engine::InputRecording rec_;
    std::optional<Engine::InputRecording::Recorder> recorder_;
};

int runHeadless(const App::Options& o, const Engine::InputRecording* replay) {
    Engine::World world;
    Engine::PlatformServices::Install(world);  // null renderer
    world.service<Engine::RenderSystem>()->drawScene = false;
    Engine::UiSystem::Install(world).buildDrawLists = false;
    if (replay) Engine::Screen::SetSize(replay->screenWidth, replay->screenHeight);
    if (!loadStartScene(world, o)) return 2;
    showAdAtStart(world, o);
    const float dt = replay ? static_cast<float>(replay->dt) : 1.0f / 60.0f;
    const double limit = o.seconds.value_or(10.0);
    App::RunReport report;
    std::optional<App::AutoplayBot> bot;
    if (o.autoplay && !replay) bot.emplace(world, App::BotVisitorTasks::Options{o.botTakesVipOffer});
    App::RunStats stats;
    App::VisitorStats visitorStats;
    SessionRecording recording(o, world);
    auto* input = world.service<Engine::InputState>();
    size_t nextEvent = 0;
    auto wallStart = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    auto more = [&] {
        if (replay) return frames < replay->steps;
        return world.time().unscaledTime + 1e-9 < limit && !world.quitRequested();
    };
    while (more()) {
        // The bot and the tally are timed apart from the game's step, so the report
        // can tell what the game costs a player's machine.
        using Clock = std::chrono::steady_clock;
        const auto us = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); };
        const auto t0 = Clock::now();
        if (bot) bot->Tick();
        if (replay)
            for (; nextEvent < replay->events.size() && replay->events[nextEvent].step == frames; ++nextEvent)
                input->Queue(replay->events[nextEvent].event);
        const auto t1 = Clock::now();
        world.Step(dt);
        recording.Step();
        const auto t2 = Clock::now();
        report.AddFrame(us(t0, t2));
        report.AddPart(App::RunReport::Part::Game, us(t1, t2));
        if (bot) report.AddPart(App::RunReport::Part::Bot, us(t0, t1));
        stats.Observe(world);
        visitorStats.Observe(world);
        report.AddPart(App::RunReport::Part::Stats, us(t2, Clock::now()));
        ++frames;
    }
    const std::string hash = App::StateHash::Text(App::StateHash::Of(world));
    report.SetText("state_hash", hash);
    report.Set("shoppers_served", static_cast<double>(stats.shoppersServed()));
    report.Set("shoppers_seen", static_cast<double>(stats.shoppersSeen()));
    report.Set("money_paid", static_cast<double>(stats.moneyPaid()));
    report.Set("money_found", static_cast<double>(stats.moneyFound()));
    report.Set("money_earned", static_cast<double>(stats.moneyEarned()));
    report.Set("money_balance", static_cast<double>(stats.moneyBalance()));
    report.Set("builds_completed", stats.buildsCompleted());
    report.Set("areas_unlocked", stats.areasUnlocked());
    report.Set("upgrades_bought", stats.upgradesBought());
    report.Set("assistants_hired", stats.assistantsHired());
    report.Set("money_spent", static_cast<double>(stats.moneySpent()));
    report.SetTimeline(stats.timeline());
    report.SetStoresEntered(stats.storesEntered());
    report.Set("stores_owned", stats.storesOwned());
    report.Set("current_store", stats.currentStore());
    // Experience as the run ended: points towards the bar and the level reached (1 without experience).
    if (auto* progress = world.FindObjectOfType<Brindlex::System::Progression::PlayerProgressManager>()) {
        report.Set("xp", progress->XP_POINTS());
        report.Set("xp_level", progress->GetLevelFromXP_POINTS());
    }
    if (bot) {
        // Playing on: how often the bot walked out of a store, the store buildings it
        // paid for on the map, and when and why it stopped playing on, if it did.
        report.Set("bot_stores_left", bot->storesLeft());
        report.Set("bot_buildings_bought", bot->buildingsBought());
        if (!bot->gaveUp().empty()) {
            report.SetText("bot_gave_up", bot->gaveUp());
            report.Set("bot_gave_up_t", bot->gaveUpAt());
        }
    }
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
    std::printf("boutique: state hash %s\n", hash.c_str());
    // Outside the measured wall time: an hour's recording is megabytes of text.
    if (!recording.Finish(hash)) return 1;
    if (replay && hash != replay->stateHash) {
        std::fprintf(stderr, "boutique: the replay ended in state %s, the recording in %s\n", hash.c_str(), replay->stateHash.c_str());
        return 6;
    }
    if (replay) std::printf("boutique: the replay ended in the recorded state\n");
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
    SessionRecording recording(o, world);
    StartupTimes startup(o.startupReport);

    using Clock = std::chrono::steady_clock;
    // The game's clock starts with the program, so the SDK's start-up (counted
    // in game time) runs while the window and the first scene are made.
    auto last = kProgramStart;
    uint64_t frames = 0;
    // The game moves in the headless run's fixed steps, so a session played in
    // the window plays the same way again headless. Real time owed is paid in
    // whole steps (the frame's input applies at the first); a long hitch pays
    // at most the world's longest frame, and the game slows down instead.
    constexpr double kStep = 1.0 / 60.0;
    double owed = 0;
    const bool drawScene = renderer.drawScene;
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
        owed += std::chrono::duration<double>(now - last).count();
        last = now;
        owed = std::min(owed, static_cast<double>(world.time().maximumDeltaTime));
        // Screenshots take one step a frame so the picture does not depend on the machine.
        int steps = screenshot ? 1 : static_cast<int>((owed + 1e-6) / kStep);
        if (steps == 0) {
            // Less than a step owed (a display faster than the game): wait for it.
            std::this_thread::sleep_for(std::chrono::duration<double>(kStep - owed));
            continue;
        }
        owed = screenshot ? 0 : std::max(0.0, owed - steps * kStep);
        // --seconds ends the run at exactly that much game time, as headless.
        if (o.seconds) steps = std::min(steps, std::max(1, static_cast<int>(std::ceil((*o.seconds - world.time().unscaledTime) / kStep - 1e-6))));
        for (int i = 0; i < steps; ++i) {
            // Only the frame's last step is drawn; the ones before it only move the game.
            renderer.drawScene = drawScene && i + 1 == steps;
            if (bot) bot->Tick();
            world.Step(static_cast<float>(kStep));
            recording.Step();
        }
        renderer.drawScene = drawScene;
        ++frames;
        if (o.seconds && world.time().unscaledTime + 1e-9 >= *o.seconds) break;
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
        if (startup.AfterFrame(world)) break;
        startup.Frame();
        // Vsync paces us when the display is not faster than the target; otherwise
        // (no vsync, a 120 Hz display, a 30 fps quality level) we sleep to the target.
        const int target = world.time().targetFrameRate;
        const int refresh = window->refreshRate();
        if (!screenshot && target > 0 && (!window->vsync() || refresh == 0 || target < refresh - 1)) {
            auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    const std::string hash = App::StateHash::Text(App::StateHash::Of(world));
    world.Quit();
    Engine::PreferenceStore::Get().Save();
    if (!recording.Finish(hash)) return 1;
    return 0;
}

// --replay: the recording's start in a data folder of its own. The player's
// folder is never used, as the replay would write over its progress.
int replaySession(App::Options o) {
    std::string error;
    auto rec = Engine::InputRecording::Load(o.replay, error);
    if (!rec) {
        std::fprintf(stderr, "boutique: cannot replay: %s\n", error.c_str());
        return 2;
    }
    o.seed = rec->seed;
    o.scene = rec->scene;
    o.demoStore = rec->demoStore;
    o.autoplay = false;
    std::error_code ec;
    fs::path folder;
    bool own = o.dataDir.empty();
    if (own) {
        folder = fs::temp_directory_path() / ("boutique-replay-" + std::to_string(::getpid()));
        fs::remove_all(folder, ec);
    } else {
        folder = o.dataDir;
        if (fs::exists(folder / "progress.json", ec) || fs::exists(folder / "prefs.json", ec)) {
            std::fprintf(stderr, "boutique: cannot replay into %s: it holds saved progress; give an empty folder\n", folder.c_str());
            return 2;
        }
    }
    fs::create_directories(folder, ec);
    if ((rec->startProgress && !Engine::AtomicFile::Write(folder / "progress.json", *rec->startProgress)) ||
        (rec->startPreferences && !Engine::AtomicFile::Write(folder / "prefs.json", *rec->startPreferences))) {
        std::fprintf(stderr, "boutique: cannot replay: the start files cannot be written to %s\n", folder.c_str());
        return 1;
    }
    Engine::Random::initState(o.seed);
    Engine::DataFolder::Set(folder);
    int code;
    {
        std::string lockError;
        auto lock = Engine::DataFolderLock::Acquire(folder, lockError);
        if (!lock) {
            std::fprintf(stderr, "boutique: %s\n", lockError.c_str());
            return 5;
        }
        Engine::PreferenceStore::Set(std::make_shared<Engine::FilePreferenceStore>(Engine::DataFolder::File("prefs.json")));
        Engine::Pelmora::Install(std::make_shared<Engine::DesktopPelmoraBackend>(
            Engine::DesktopPelmoraBackend::Options{o.cohort, o.remoteConfig, Engine::DataFolder::Path()}));
        code = runHeadless(o, &*rec);
    }
    if (own) fs::remove_all(folder, ec);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    App::Options o;
    if (auto code = App::ParseOptions(argc, argv, o)) return *code;

    // A save is handed to a thread of its own, so it never holds up a frame.
    Brindlex::System::Progression::ProgressFile::WriteInBackground(true);
    Engine::Resources::SetRoot(o.contentDir.empty() ? exeDir() / "content" : fs::path(o.contentDir));
    if (!o.replay.empty()) return replaySession(o);
    Engine::Random::initState(o.seed);
    Engine::DataFolder::Set(o.dataDir.empty() ? Engine::DataFolder::DefaultPath() : fs::path(o.dataDir));
    // Held until the program ends: a second copy on this folder would overwrite our saves.
    std::string lockError;
    auto lock = Engine::DataFolderLock::Acquire(Engine::DataFolder::Path(), lockError);
    if (!lock) {
        std::fprintf(stderr, "boutique: %s\n", lockError.c_str());
        return 5;
    }
    if (!o.record.empty()) {
        // A replay starts from the files this session starts from.
        SessionRecording::startProgress = Engine::AtomicFile::Read(Engine::DataFolder::File("progress.json"));
        SessionRecording::startPreferences = Engine::AtomicFile::Read(Engine::DataFolder::File("prefs.json"));
    }
    Engine::PreferenceStore::Set(std::make_shared<Engine::FilePreferenceStore>(Engine::DataFolder::File("prefs.json")));
    Engine::Pelmora::Install(std::make_shared<Engine::DesktopPelmoraBackend>(
        Engine::DesktopPelmoraBackend::Options{o.cohort, o.remoteConfig, Engine::DataFolder::Path()}));

    if (!o.headless) return runWindow(o);
    if (!o.screenshot.empty() || !o.startupReport.empty()) {
        std::fprintf(stderr, "boutique: %s needs the window; run it without --headless\n",
                     o.screenshot.empty() ? "--startup-report" : "--screenshot");
        return 2;
    }
    return runHeadless(o, nullptr);
}
