#pragma once
// A headless world with the store's tuning overridden, a seeded random source,
// an in-memory preference store and an in-memory saved progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/GameSettings.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "../support/TestEnvironment.h"
#include "MemoryStoreProgress.h"

namespace BoutiqueTest {

class StoreFixture : public ::testing::Test {
protected:
    // Tuning used unless a test passes its own.
    static std::string DefaultSettings() {
        return R"({"jumpTime": 0.25, "jumpHeight": 1.0, "takeItemsCooldown": 0.25, "deadZone": 0.1,
                   "maxInertiaVectorMagnitude": 2.0, "inertiaSpeed": 3.0, "stepAngle": 5.0, "stepPosition": 0.02,
                   "inertiaDecreaseSpeed": 0.5, "inertiaGainSpeed": 2.0, "linearInertiaDecrease": true,
                   "cashboxCollectMoneyTime": 0.5, "moneyFlyDuration": 0.3, "minBuildTime": 0.5, "maxBuildTime": 2.0})";
    }
    void SetUp() override { Boot(DefaultSettings()); }
    // A fresh world on `settings` (a test may boot again with other tuning).
    void Boot(const std::string& settings) {
        world.reset();
        Engine::Resources::SetOverride("Settings/GameSettings", settings);
        Brindlex::Settings::GameSettings::ResetInstance();
        prefs = std::make_shared<Engine::MemoryPreferenceStore>();
        Engine::PreferenceStore::Set(prefs);
        Engine::Random::initState(1234);
        world = std::make_unique<Engine::World>();
        progress = std::make_shared<BoutiqueTest::MemoryStoreProgress>();
        world->setService<Brindlex::Gameplay::IStoreProgress>(progress);
    }
    void TearDown() override { world.reset(); }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    Engine::GameObject* Make(const std::string& name, Engine::GameObject* parent = nullptr, Engine::Vector3 pos = {0, 0, 0}) {
        auto* g = world->CreateGameObject(name, parent ? &parent->transform() : nullptr);
        g->transform().setLocalPosition(pos);
        return g;
    }
    double Now() const { return world->time().time; }

    // First member: constructed before SetUp, reset after the world is gone.
    TestEnvironment env;
    std::unique_ptr<Engine::World> world;
    std::shared_ptr<Engine::MemoryPreferenceStore> prefs;
    std::shared_ptr<BoutiqueTest::MemoryStoreProgress> progress;
};

} // namespace BoutiqueTest
