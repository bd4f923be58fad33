#pragma once
// A throwaway data folder, preference store and world for progress tests.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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

// One launch of the game: a fresh world with a progress manager in it.
class Launch {
public:
    Launch() {
        world = std::make_unique<Engine::World>();
        auto* go = world->CreateGameObject("PlayerProgressManager");
        manager = go->AddComponent<Brindlex::System::Progression::PlayerProgressManager>();
    }
    void Step(float seconds, float frame = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += frame) world->Step(frame);
    }
    std::unique_ptr<Engine::World> world;
    Brindlex::System::Progression::PlayerProgressManager* manager = nullptr;
};

// Everything a progress test resets: data folder, preferences, content root, hooks.
class Environment {
public:
    Environment() {
        prefs = std::make_shared<Engine::MemoryPreferenceStore>();
        Engine::PreferenceStore::Set(prefs);
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Brindlex::System::Progression::MetaLayerHooks::Reset();
        // Tests that care about the map-mode migration set this themselves.
        Brindlex::System::Progression::MetaLayerHooks::isUserNewToMeta = [] { return false; };
        Brindlex::Settings::UpgradesSettings::ResetInstance();
    }
    ~Environment() {
        Engine::AtomicFile::FailNextWrites(0);
        Brindlex::System::Progression::MetaLayerHooks::Reset();
        Engine::Resources::ClearOverrides();
        Brindlex::Settings::UpgradesSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
    }
    TempDataFolder folder;
    std::shared_ptr<Engine::MemoryPreferenceStore> prefs;
};

} // namespace ProgressTest
