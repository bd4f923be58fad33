#pragma once
// A world booted like the game, on the shipped content, with the fake publisher
// SDK and in-memory preferences; a scripted pointer for taps.
#include <memory>
#include <vector>

#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "frame/GeneralSettings.h"
#include "frame/LevelsSettings.h"
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PointerQuery.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/InternetReachability.h"
#include "platform/sdk/Pelmora.h"
#include "services/RemoteConfigLoader.h"

struct FrameTestWorld {
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::unique_ptr<Engine::World> world;
    bool tapThisFrame = false;
    std::vector<Engine::GameObject*> uiUnderPointer;

    FrameTestWorld() {
        Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
        Engine::Resources::ClearOverrides();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        // The store scene saves progress: never into the user's own data folder.
        Engine::DataFolder::Set(std::filesystem::temp_directory_path() / ("boutique-frame-test-" + std::to_string(::getpid())));
        Engine::InternetReachability::SetReachable(true);
        Brindlex::System::RemoteConfigLoader::Reset();
        Brindlex::Settings::GameSettings::ResetInstance();
        Brindlex::Settings::GeneralSettings::ResetInstance();
        Brindlex::Settings::LevelsSettings::ResetInstance();
        Brindlex::Gameplay::GameState::setShowRaterOnStart(false);
        Engine::Pelmora::Install(sdk);
        world = std::make_unique<Engine::World>();
        auto q = std::make_shared<Engine::PointerQuery>();
        q->primaryPointerDown = [this] { return tapThisFrame; };
        q->primaryPointerPosition = [] { return Engine::Vector2{100, 100}; };
        q->raycastUi = [this](Engine::Vector2) { return uiUnderPointer; };
        world->setService(q);
        Engine::Pelmora::Attach(*world);
    }
    ~FrameTestWorld() {
        world.reset();
        Engine::Pelmora::Install(nullptr);
        Engine::Resources::ClearOverrides();
    }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }
    void Tap() {
        tapThisFrame = true;
        world->Step(1.0f / 60.0f);
        tapThisFrame = false;
    }
    // The events the SDK recorded under this name.
    int EventCount(const std::string& name) const {
        int n = 0;
        for (auto& e : sdk->events()) n += e.name == name;
        return n;
    }
};

inline bool sceneLoaded(Engine::World& w, const std::string& name) {
    auto* s = w.scenes().GetSceneByName(name);
    return s && s->isLoaded();
}
