#pragma once
// A world booted like the game, on the shipped content, with the fake publisher
// SDK and in-memory preferences; a scripted pointer for taps.
#include <memory>
#include <string>
#include <vector>

#include "../support/TestEnvironment.h"
#include "frame/GameState.h"
#include "platform/core/PointerQuery.h"
#include "platform/core/World.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/InternetReachability.h"
#include "platform/sdk/Pelmora.h"
#include "services/RemoteConfigLoader.h"

struct FrameTestWorld {
    // First member: its resets run before the world is built and after it is gone.
    BoutiqueTest::TestEnvironment env;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = env.Sdk();
    std::unique_ptr<Engine::World> world;
    bool tapThisFrame = false;
    std::vector<Engine::GameObject*> uiUnderPointer;

    FrameTestWorld() {
        // The store scene saves progress: the environment's data folder keeps it
        // out of the user's own.
        world = std::make_unique<Engine::World>();
        auto q = std::make_shared<Engine::PointerQuery>();
        q->primaryPointerDown = [this] { return tapThisFrame; };
        q->primaryPointerPosition = [] { return Engine::Vector2{100, 100}; };
        q->raycastUi = [this](Engine::Vector2) { return uiUnderPointer; };
        world->setService(q);
        Engine::Pelmora::Attach(*world);
    }
    ~FrameTestWorld() { world.reset(); }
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
