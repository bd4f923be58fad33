/*
 * Drives one manager through the experience rules: points are refused until the map layer is on,
 * stop at the milestone, are refused again while the block after a level-up lasts, and reach the
 * saved file.
 */
#include <gtest/gtest.h>

#include "ProgressTestWorld.h"
#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;

TEST(ProgressExperience, PointsCountOnlyInMapModeAndLevelUpAtTheMilestone) {
    ProgressTest::Environment env;
    ProgressTest::Launch launch;
    auto* m = launch.manager;
    int changes = 0, ups = 0, levelChanges = 0;
    m->On_XP_Change.add([&] { ++changes; });
    m->On_XP_LEVEL_UP.add([&] { ++ups; });
    m->On_XP_LEVEL_CHANGE.add([&] { ++levelChanges; });

    m->AddXP_POINTS(500);  // map mode off: ignored
    EXPECT_EQ(m->XP_POINTS(), 0);
    MetaLayerHooks::Of(*launch.world).isMetaOn = [] { return true; };
    MetaLayerHooks::Of(*launch.world).customizationSeen = [] { return true; };
    m->AddXP_POINTS(9000);
    EXPECT_EQ(m->XP_POINTS(), 9000);
    EXPECT_EQ(m->GetNextMilestonePoints(), 10000);
    EXPECT_EQ(m->GetPastMilestonePoints(), 0);
    m->AddXP_POINTS(1500);  // past the milestone: the surplus is dropped
    EXPECT_EQ(m->GetLevelFromXP_POINTS(), 2);
    EXPECT_EQ(m->XP_POINTS(), 10000);
    // 9000 + 1500 gives 10500, cut to the milestone's 10000, yet the last addition is still
    // reported as the full 1500.
    EXPECT_EQ(m->GetLastXPAdded(), 1500);
    EXPECT_EQ(m->GetNextMilestonePoints(), 20000);
    EXPECT_EQ(m->GetPastMilestonePoints(), 10000);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(levelChanges, 1);
    // Only the two accepted additions raised the event; the refused 500 raised none.
    EXPECT_EQ(changes, 2);
    // Blocked for 4 s of real time after a level-up, also while the game is paused.
    EXPECT_TRUE(m->blockXpAddition);
    m->AddXP_POINTS(10);
    EXPECT_EQ(m->XP_POINTS(), 10000);
    // With game time at a standstill, only real time can end the block during this step.
    launch.world->time().timeScale = 0;
    launch.Step(4.2f);
    EXPECT_FALSE(m->blockXpAddition);
    m->AddXP_POINTS(10);
    EXPECT_EQ(m->XP_POINTS(), 10010);
    EXPECT_EQ(ProgressSerializer::Parse(ProgressTest::ReadFile(env.folder.progress())).XP_POINTS, 10010);
}
