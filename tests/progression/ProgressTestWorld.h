#pragma once
// A throwaway data folder, preference store and world for progress tests.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "../support/TestEnvironment.h"
#include "frame/StaticSettingsAsset.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"
#include "progression/UpgradesSettings.h"

namespace ProgressTest {

inline std::string ReadFile(const std::filesystem::path& p) {
    auto t = Engine::AtomicFile::Read(p);
    return t ? *t : std::string();
}

class TempDataFolder {
public:
    TempDataFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("boutique-progress-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        previous_ = Engine::DataFolder::Path();
        Engine::DataFolder::Set(path_);
    }
    ~TempDataFolder() {
        Engine::DataFolder::Set(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path progress() const { return path_ / "progress.json"; }
    std::filesystem::path backup() const { return path_ / "progress.json.bak"; }

private:
    std::filesystem::path path_, previous_;
};

// The test environment's data folder, with the names of the progress files in it.
struct ProgressFolder {
    std::filesystem::path root;
    const std::filesystem::path& path() const { return root; }
    std::filesystem::path progress() const { return root / "progress.json"; }
    std::filesystem::path backup() const { return root / "progress.json.bak"; }
};

// One launch of the game: a fresh world with a progress manager in it. The
// world's map layer hooks are the running environment's `meta`, in place
// before the manager reads them at start-up.
class Launch {
public:
    Launch();
    void Step(float seconds, float frame = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) world->Step(frame);
    }
    std::unique_ptr<Engine::World> world;
    Brindlex::System::Progression::PlayerProgressManager* manager = nullptr;
};

// The test environment (every process-wide piece reset on entry and exit), seen
// the way progress tests use it, and the map layer hooks each launch starts with.
class Environment {
public:
    Environment() {
        // Tests that care about the map-mode migration set this themselves.
        meta.isUserNewToMeta = [] { return false; };
        active() = this;
    }
    ~Environment() { active() = nullptr; }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    static Environment* Active() { return active(); }

    BoutiqueTest::TestEnvironment base;
    ProgressFolder folder{base.dataFolder()};
    std::shared_ptr<Engine::MemoryPreferenceStore> prefs = base.prefs();
    Brindlex::System::Progression::MetaLayerHooks meta;

private:
    static Environment*& active() {
        static Environment* env = nullptr;
        return env;
    }
};

inline Launch::Launch() {
        world = std::make_unique<Engine::World>();
        if (auto* env = Environment::Active()) Brindlex::System::Progression::MetaLayerHooks::Of(*world) = env->meta;
        auto* go = world->CreateGameObject("PlayerProgressManager");
        manager = go->AddComponent<Brindlex::System::Progression::PlayerProgressManager>();
}



} // namespace ProgressTest
