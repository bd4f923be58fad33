/*
 * Checks how settings values are worked out and loaded: cohort names become switches, level
 * numbers become scene and prefab names, and JSON records become settings objects. The tests of
 * the rules build a record by hand and call it directly. The last two load through
 * Engine::Resources, whose root and overrides are shared by the whole process, so the root is set
 * before the first load and an override is cleared again once it has served.
 */
#include <gtest/gtest.h>

#include "frame/GameSettings.h"
#include "frame/GeneralSettings.h"
#include "frame/LevelLoader.h"
#include "frame/LevelsSettings.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"

using Brindlex::Gameplay::LevelLoader;
using Brindlex::Settings::GameSettings;

namespace {
// The flags, in the order of the cohort names below.
std::vector<bool> flagsOf(const GameSettings& s) {
    // The tests match this list with kCohorts by position, so a new switch has to go in at the
    // same index in both.
    return {s.shorterProgression, s.rvPaycheck, s.levelGoal, s.rollerMobility, s.cashierCamera,
            s.rvMobility, s.robber, s.fs30_80, s.counterVersion};
}
const std::vector<std::string> kCohorts{"ShorterProgression", "RVPaycheck", "LevelGoal", "RollerMobility", "CashierCamera",
                                        "RVMobility", "Robber", "FS30_80", "CounterVersion"};
} // namespace

TEST(CohortSwitches, EachNameTurnsOnExactlyItsFlag) {
    for (size_t i = 0; i < kCohorts.size(); ++i) {
        GameSettings s;
        s.ApplyCohort(kCohorts[i]);
        auto flags = flagsOf(s);
        // For i = 2, LevelGoal, flags[2] must be true and the other eight false, so a name that
        // sets a second switch fails just as one that sets none.
        for (size_t j = 0; j < flags.size(); ++j) EXPECT_EQ(flags[j], i == j) << kCohorts[i] << " flag " << j;
    }
}

TEST(CohortSwitches, UnknownCaseOrMissingNameSetsNothingAndClearsEarlierOnes) {
    for (std::optional<std::string> name : {std::optional<std::string>("robber"), std::optional<std::string>("Robber "),
                                            std::optional<std::string>(""), std::optional<std::string>()}) {
        GameSettings s;
        // Robber goes on first so that a name which is merely ignored shows up: it would leave
        // this switch on.
        s.ApplyCohort("Robber");
        s.ApplyCohort(name);
        for (bool f : flagsOf(s)) EXPECT_FALSE(f) << name.value_or("(none)");
    }
    GameSettings s;
    s.ApplyCohort("LevelGoal");
    s.ApplyCohort("RVPaycheck");
    EXPECT_FALSE(s.levelGoal);
    EXPECT_TRUE(s.rvPaycheck);
}

TEST(LevelSceneNames, SuffixesFollowCohortAndRemoteSwitches) {
    struct Case { int number; bool goal; bool first; bool shorter; bool onboarding; const char* name; };
    // GoalAB wins over the two remote suffixes, and Shorter wins over New Onboarding. The remote
    // ones need the first level: level 2 with both switches on keeps its plain name, while level 3
    // still gets GoalAB.
    const Case cases[] = {
        {1, false, true, false, false, "Level 1"},
        {1, true, true, true, true, "Level 1 GoalAB"},
        {1, false, true, true, true, "Level 1 Shorter"},
        {1, false, true, false, true, "Level 1 New Onboarding"},
        {2, false, false, true, true, "Level 2"},
        {3, true, false, false, false, "Level 3 GoalAB"},
    };
    for (auto& c : cases) {
        Quillo::Configs::RemoteSettingsConfig remote;
        remote.shorterLevelOne = c.shorter;
        remote.newOnboarding = c.onboarding;
        EXPECT_EQ(LevelLoader::LevelSceneName(c.number, c.goal, c.first, remote), c.name);
    }
}

TEST(LevelsSettingsRotation, CountOfOneMakesEveryLevelTheFirst) {
    Brindlex::Settings::LevelsSettings s;
    s.levelsCount = 1;
    for (int level : {0, 1, 7, 123}) EXPECT_EQ(s.IndexInRotation(level), 0);
    s.levelsCount = 3;
    // 4 modulo 3 is 1, and the path counts from one, so the prefab below is _2.
    EXPECT_EQ(s.IndexInRotation(4), 1);
    EXPECT_EQ(s.LevelPrefabPath(4, false), "Levels/Level _2");
    EXPECT_EQ(s.LevelPrefabPath(0, true), "LevelGoalABLevels/LevelGoalABLevel _1");
    s.levelsCount = 0;
    // A count of 0 leaves nothing to rotate by; the level number plus one is used, so 4 gives _5.
    EXPECT_EQ(s.LevelPrefabPath(4, false), "Levels/Level _5");
}

TEST(RollerSprites, LookUpPastTheEndIsAbsent) {
    GameSettings s;
    s.rollerSprites = {"a", "b"};
    EXPECT_EQ(s.GetRollerSpriteByLevel(1).value_or(""), "b");
    EXPECT_FALSE(s.GetRollerSpriteByLevel(2));
    EXPECT_FALSE(s.GetRollerSpriteByLevel(-1));
}

TEST(ShippedSettings, LoadWithoutComplaints) {
    Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
    Engine::ScopedLogCapture log;
    auto game = Engine::Resources::LoadRecord<GameSettings>("Settings/GameSettings");
    auto general = Engine::Resources::LoadRecord<Brindlex::Settings::GeneralSettings>("Settings/GeneralSettings");
    auto levels = Engine::Resources::LoadRecord<Brindlex::Settings::LevelsSettings>("Settings/LevelsSettings");
    ASSERT_TRUE(game && general && levels);
    EXPECT_TRUE(general->DebugRemoteSettingsConfig());
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Warning), 0);
    EXPECT_LT(game->minMovementSpeed, game->maxMovementSpeed);
    EXPECT_LT(game->minBuildTime, game->maxBuildTime);
}

TEST(BrokenSettings, ARecordThatFailsIsReportedOnceAndAMistypedFieldKeepsItsShippedValue) {
    Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
    auto shipped = Engine::Resources::LoadRecord<GameSettings>("Settings/GameSettings");
    ASSERT_TRUE(shipped);
    {
        // Without this, an instance loaded earlier in the process could answer in place of the
        // broken text.
        GameSettings::ResetInstance();
        Engine::Resources::SetOverride("Settings/GameSettings", "{\"rotateSpeed\": ");
        Engine::ScopedLogCapture log;
        // The failed load is remembered: were it tried again on each call, the log would hold a
        // thousand errors instead of one.
        for (int i = 0; i < 1000; ++i) EXPECT_EQ(GameSettings::Instance(), nullptr);
        EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 1);
        Engine::Resources::ClearOverrides();
        GameSettings::ResetInstance();
    }
    // The fields a wrong type would turn into a standstill keep what the game ships.
    std::string text = Engine::Resources::ReadText("Settings/GameSettings").value();
    auto tree = Engine::Json::parse(text);
    for (const char* field : {"minMovementSpeed", "maxMovementSpeed", "rotateSpeed", "interactionRadius"}) tree[field] = "fast";
    Engine::Resources::SetOverride("Settings/GameSettings", tree.dump());
    Engine::ScopedLogCapture log;
    auto mistyped = Engine::Resources::LoadRecord<GameSettings>("Settings/GameSettings");
    // Cleared ahead of the ASSERT, which would leave the test at once with the override still in
    // place.
    Engine::Resources::ClearOverrides();
    ASSERT_TRUE(mistyped);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 4);
    EXPECT_FLOAT_EQ(mistyped->minMovementSpeed, shipped->minMovementSpeed);
    EXPECT_FLOAT_EQ(mistyped->maxMovementSpeed, shipped->maxMovementSpeed);
    EXPECT_FLOAT_EQ(mistyped->rotateSpeed, shipped->rotateSpeed);
    EXPECT_FLOAT_EQ(mistyped->interactionRadius, shipped->interactionRadius);
    // The comparisons above would also hold if both sides were zero; this rules that out for the
    // lowest speed.
    EXPECT_GT(mistyped->minMovementSpeed, 0.0f);
}
