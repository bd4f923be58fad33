/*
 * Runs the game from boot to the open store or map and checks what is loaded, in which order, and
 * which events are reported. Each test makes its own FrameTestWorld, prepares preferences and
 * scene overrides, boots, and then steps frames; calling FinishInit on the fake SDK decides when
 * the remote switches arrive. Probe components placed in the scene text record what they see in
 * static members, which outlive a world and are therefore cleared before the boot.
 */
#include <gtest/gtest.h>

#include <algorithm>


#include "frame/GameBoot.h"
#include "frame/GameStartPoint.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "progression/PlayerPrefsKeys.h"
#include "FrameTestWorld.h"

using Brindlex::System::RemoteConfigLoader;

namespace {

// Notes what the remote switches said when its scene started.
struct SwitchProbe : Engine::Component {
    // Static because the scene loader creates the probe from text, so the test holds no pointer to
    // it and reads the result from the type.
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
        // Set before the boot, since start-up picks the store or the map by this value.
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
        // The map has no level scene, so there the event must be absent rather than merely late.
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
    // Stops at the very frame the loader appears, before its Start has run. Stepping a fixed time
    // instead could let the level finish loading before the handler below is attached, and raised
    // would stay 0.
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
    // 4.9 and then 0.2 seconds put the two checks on either side of the five-second limit, at 4.9
    // and 5.1.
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
    // The settings are already loaded, so the handler is called while subscribing and loads
    // becomes 1. If FinishInit loaded them again, it would reach 2.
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
    // Two seconds stay below the five-second fallback, so the map has no reason to open yet.
    t.StepSeconds(2.0f);
    EXPECT_FALSE(SwitchProbe::ran);
    t.sdk->FinishInit();
    t.StepSeconds(0.5f);
    ASSERT_TRUE(SwitchProbe::ran);
    EXPECT_TRUE(SwitchProbe::loadedAtStart);
    EXPECT_TRUE(SwitchProbe::metaAtStart);
}

namespace StartupOrderTests {

// Notes its tag when it wakes and starts, and whether the SDK was ready by then.
struct OrderProbe : Engine::Component {
    // One list for the probes of both scenes, so that their entries can be compared by position.
    static inline std::vector<std::string> seen;
    std::string tag;
    // The suffix appears only when a scene wakes too early. Such an entry no longer equals "awake
    // core", so positionOf misses it, and the search at the end of the test names it.
    void Awake() override { seen.push_back("awake " + tag + (RemoteConfigLoader::IsPelmoraInitialized ? "" : " before the SDK")); }
    void Start() override {
        seen.push_back("start " + tag);
        // Only the store's probe subscribes; if the level's did too, the announcement could be
        // noted twice.
        if (auto* loader = Brindlex::Gameplay::LevelLoader::Instance(); loader && tag == "core")
            loader->OnLevelLoad += [] { seen.push_back("level loaded"); };
    }
    static void Fields(Engine::FieldList<OrderProbe>& f) { f("tag", &OrderProbe::tag); }
};
BOUTIQUE_COMPONENT(OrderProbe)

// The shipped scene with a probe added as its last root object.
void addProbe(const std::string& scene, const std::string& tag) {
    auto text = Engine::Resources::ReadText("scenes/" + scene);
    // ASSERT_TRUE leaves only this helper, not the test that called it, which would carry on
    // without the probe.
    ASSERT_TRUE(text) << scene;
    auto doc = Engine::Json::parse(*text);
    doc["objects"].push_back({{"name", "Probe"}, {"components", {{{"type", "OrderProbe"}, {"tag", tag}}}}});
    Engine::Resources::SetOverride("scenes/" + scene + ".json", doc.dump());
}

// Gives the index of the first exact match, or -1 if there is none. In the chain of comparisons
// below each entry stands first on the larger side, starting from 0, so a missing one fails
// instead of passing as early.
int positionOf(const std::string& what) {
    auto& s = OrderProbe::seen;
    auto it = std::find(s.begin(), s.end(), what);
    return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

TEST(StartupOrder, SdkReadyCallbacksRunBeforeTheStoreWakesAndTheLevelIsAnnouncedLast) {
    FrameTestWorld t;
    OrderProbe::seen.clear();
    addProbe("CoreGameplay", "core");
    addProbe("Level 1", "level");
    Engine::ScopedLogCapture log;
    ASSERT_TRUE(Brindlex::Utilities::GameBoot::Boot(*t.world));
    // Subscribed after the start point: the SDK calls back in subscription order.
    Engine::Pelmora::SubscribeOnInitFinishedEvent(
        [&t] { OrderProbe::seen.push_back("sdk ready, app started " + std::to_string(t.EventCount("App started"))); });
    t.StepSeconds(0.5f);
    EXPECT_TRUE(OrderProbe::seen.empty()) << "nothing of the store before the SDK is ready";
    t.sdk->FinishInit();
    t.StepSeconds(1.0f);
    const int ready = positionOf("sdk ready, app started 1");
    ASSERT_EQ(ready, 0) << ::testing::PrintToString(OrderProbe::seen);
    EXPECT_LT(ready, positionOf("awake core"));
    EXPECT_LT(positionOf("awake core"), positionOf("start core"));
    EXPECT_LT(positionOf("start core"), positionOf("awake level"));
    EXPECT_LT(positionOf("awake level"), positionOf("level loaded"));
    for (const auto& s : OrderProbe::seen) EXPECT_EQ(s.find("before the SDK"), std::string::npos) << s;
    EXPECT_EQ(t.EventCount("Level loaded"), 1);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
}

} // namespace StartupOrderTests
