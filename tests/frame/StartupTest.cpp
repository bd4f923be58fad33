#include <gtest/gtest.h>

#include "frame/GameBoot.h"
#include "frame/GameStartPoint.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "platform/core/Log.h"
#include "progression/PlayerPrefsKeys.h"
#include "FrameTestWorld.h"

using Brindlex::System::RemoteConfigLoader;

namespace {

// Notes what the remote switches said when its scene started.
struct SwitchProbe : Engine::Component {
    static inline bool ran = false, loadedAtStart = false, metaAtStart = false;
    void Start() override {
        ran = true;
        loadedAtStart = RemoteConfigLoader::IsPelmoraInitialized;
        metaAtStart = RemoteConfigLoader::RemoteConfigSettings.Meta;
    }
    static void Fields(Engine::FieldList<SwitchProbe>&) {}
};
BOUTIQUE_COMPONENT(SwitchProbe)
} // namespace

TEST(Startup, OpensCoreGameplayOrOverworldByVisitMap) {
    // A store waits for the first tap; the map starts its round by itself.
    struct Case { int visitMap; const char* top; bool levelScene; Brindlex::Gameplay::RoundState round; };
    for (Case c : {Case{0, "CoreGameplay", true, Brindlex::Gameplay::RoundState::OnHold},
                   Case{1, "Overworld", false, Brindlex::Gameplay::RoundState::InProgress}}) {
        FrameTestWorld t;
        Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, c.visitMap);
        Engine::ScopedLogCapture log;
        ASSERT_TRUE(Brindlex::Utilities::GameBoot::Boot(*t.world));
        EXPECT_EQ(t.world->scenes().GetActiveScene()->buildIndex(), 0);
        t.StepSeconds(0.5f);
        EXPECT_FALSE(sceneLoaded(*t.world, c.top)) << "nothing opens before the SDK is ready";
        t.sdk->FinishInit();
        t.StepSeconds(0.5f);
        EXPECT_TRUE(sceneLoaded(*t.world, c.top)) << c.top;
        EXPECT_FALSE(sceneLoaded(*t.world, "Startup"));
        EXPECT_EQ(sceneLoaded(*t.world, "Level 1"), c.levelScene);
        EXPECT_EQ(Brindlex::Gameplay::Level::Exists(), c.levelScene);
        ASSERT_TRUE(Brindlex::Gameplay::GameState::Instance());
        EXPECT_EQ(Brindlex::Gameplay::GameState::Instance()->State(), c.round) << c.top;
        ASSERT_TRUE(Brindlex::Utilities::GameStartPoint::instance());
        EXPECT_EQ(t.EventCount("App started"), 1);
        EXPECT_EQ(t.EventCount("LEVEL 1 Builds complete: 0"), 1);  // first launch
        EXPECT_EQ(t.EventCount("Level loaded"), c.levelScene ? 1 : 0);
        EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    }
}

TEST(Startup, LevelLoaderRaisesOnLevelLoadOnceTheSceneIsIn) {
    FrameTestWorld t;
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    int raised = 0;
    bool levelPresentWhenRaised = false;
    for (int i = 0; i < 60 && !Brindlex::Gameplay::LevelLoader::Exists(); ++i) t.Step();
    auto* loader = Brindlex::Gameplay::LevelLoader::Instance();
    ASSERT_TRUE(loader);
    loader->OnLevelLoad += [&] { ++raised; levelPresentWhenRaised = sceneLoaded(*t.world, "Level 1"); };
    t.Step();  // its Start begins the load
    EXPECT_TRUE(loader->IsLoading());
    EXPECT_EQ(raised, 0);
    t.StepSeconds(0.3f);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(levelPresentWhenRaised);
    EXPECT_FALSE(loader->IsLoading());
    EXPECT_EQ(loader->currentLevelScene(), "Level 1");
}

TEST(Startup, FallsBackAfterFiveUnscaledSecondsWhenTheSdkNeverInitialises) {
    FrameTestWorld t;
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    Engine::Time::setTimeScale(0);  // an unscaled fallback must not care
    t.StepSeconds(4.9f);
    EXPECT_FALSE(RemoteConfigLoader::IsPelmoraInitialized);
    EXPECT_FALSE(sceneLoaded(*t.world, "CoreGameplay"));
    t.StepSeconds(0.2f);
    EXPECT_TRUE(RemoteConfigLoader::IsPelmoraInitialized);
    Engine::Time::setTimeScale(1);
    t.StepSeconds(0.5f);
    EXPECT_TRUE(sceneLoaded(*t.world, "CoreGameplay"));
    // A late SDK no longer counts: the settings were read once.
    int loads = 0;
    RemoteConfigLoader::EventOnRemoteConfigLoaded += [&] { ++loads; };
    t.sdk->FinishInit();
    t.Step(3);
    EXPECT_EQ(loads, 1);  // the late subscriber ran at once, and only then
}

TEST(Startup, MapSceneStartsOnlyWithLoadedRemoteSwitches) {
    FrameTestWorld t;
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Engine::Resources::SetOverride("scenes/Overworld.json",
                                   R"({"objects": [{"name": "Probe", "components": [{"type": "SwitchProbe"}]}]})");
    t.sdk->remoteConfig = Engine::Json::parse(R"({"RemoteSettingsConfig": {"Meta": true}})");
    SwitchProbe::ran = false;
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.StepSeconds(2.0f);
    EXPECT_FALSE(SwitchProbe::ran);
    t.sdk->FinishInit();
    t.StepSeconds(0.5f);
    ASSERT_TRUE(SwitchProbe::ran);
    EXPECT_TRUE(SwitchProbe::loadedAtStart);
    EXPECT_TRUE(SwitchProbe::metaAtStart);
}
