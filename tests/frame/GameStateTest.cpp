/*
 * Drives a round from hold to running to completed through taps, direct calls and a restored
 * connection. Each test builds a Round, which records the raised states in order and runs one
 * frame, so Start is over before the test acts. Results are then read from three places: the state
 * itself, the saved level and the events the fake SDK recorded.
 */
#include <gtest/gtest.h>

#include "frame/GameState.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/PlaneModeController.h"
#include "FrameTestWorld.h"

using Brindlex::Gameplay::GameState;
using Brindlex::Gameplay::RoundState;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;

namespace {
struct Round : FrameTestWorld {
    GameState* state = nullptr;
    std::vector<RoundState> seen;
    Round() {
        state = world->CreateGameObject("GameState")->AddComponent<GameState>();
        // Subscribed before the first frame, so a change raised during Start would also land in
        // `seen` and break the exact comparisons below.
        state->OnRoundStateChange += [this](RoundState s) { seen.push_back(s); };
        Step();  // Start runs
    }
};
} // namespace

TEST(GameStateRound, TapsBeforeHalfASecondAreIgnoredThenTheFirstSceneTapStarts) {
    Round r;
    // 24 frames here, one in the constructor and one in Tap make about 0.43 s, still under the
    // half second. The next 12 frames pass it.
    r.StepSeconds(0.4f);
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::OnHold);
    r.StepSeconds(0.2f);
    EXPECT_TRUE(r.state->inputEnabled());
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::InProgress);
    EXPECT_EQ(r.seen, std::vector<RoundState>{RoundState::InProgress});
    ASSERT_EQ(r.EventCount("game_started"), 1);
    for (auto& e : r.sdk->events())
        if (e.name == "game_started") EXPECT_EQ(e.properties["level"], "1");
}

TEST(GameStateRound, TapOnUiDoesNotStartAndNeitherDoesAnOpenAd) {
    Round r;
    r.StepSeconds(0.6f);
    auto* button = r.world->CreateGameObject("Button");
    // The scripted raycast returns this list, so the tap counts as landing on the button until the
    // list is cleared.
    r.uiUnderPointer = {button};
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::OnHold);
    r.uiUnderPointer.clear();
    r.sdk->rewardedAvailable = true;
    Engine::Pelmora::ShowRewardedVideo([](bool) {}, "RVMoney");
    ASSERT_TRUE(Engine::Pelmora::CurrentOverlay());
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::OnHold);
    // Runs the ad's full length plus a margin, so the overlay is gone and the same tap now starts
    // the round.
    r.StepSeconds(r.sdk->rewardedSeconds + 0.1f);
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::InProgress);
}

TEST(GameStateRound, WinTwiceRaisesTheLevelOnceAndLoseAfterWinDoesNothing) {
    Round r;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 2);
    // Saved level 2 becomes 3 once; a second raise would leave 4.
    r.state->Win();
    r.state->Win();
    r.state->Lose();
    EXPECT_EQ(r.state->State(), RoundState::Completed);
    EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), 3);
    EXPECT_EQ(r.seen, std::vector<RoundState>{RoundState::Completed});
    ASSERT_EQ(r.EventCount("game_finished"), 1);
    for (auto& e : r.sdk->events())
        if (e.name == "game_finished") {
            EXPECT_EQ(e.properties["level"], "3");  // the level just played, before the raise
            EXPECT_EQ(e.properties["levelComplete"], true);
        }
}

TEST(GameStateRound, HandlersRunAgainWhenTheSameStateIsSet) {
    Round r;
    r.state->StartOverworldMap();
    r.state->StartOverworldMap();
    EXPECT_EQ(r.seen, (std::vector<RoundState>{RoundState::InProgress, RoundState::InProgress}));
    EXPECT_EQ(r.EventCount("game_started"), 0);  // the map sends no level start
}

TEST(GameStateRound, GuardedStartWaitsForTheConnection) {
    Round r;
    Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.planeModeFighter = true;
    // Has to be in the SDK before FinishInit, so that the guard holds a config one frame later.
    r.sdk->remoteConfig = Engine::Json::parse(R"({"PlaneModeConfig": {"AllowedGames": 0}})");
    auto* guard = r.world->CreateGameObject("Guard")->AddComponent<Quillo::Distribution::PlaneModeController>();
    r.sdk->FinishInit();
    r.Step();
    ASSERT_TRUE(guard->config());
    Engine::InternetReachability::SetReachable(false);
    r.StepSeconds(0.6f);
    r.Tap();
    EXPECT_EQ(r.state->State(), RoundState::OnHold);
    EXPECT_TRUE(guard->isBlockingPopupOpen());
    EXPECT_EQ(r.EventCount("offline_mode_popup"), 1);
    Engine::InternetReachability::SetReachable(true);
    // No new tap and no frame follow: the retry call itself must carry out the start that was held
    // back.
    guard->ManualRetryConnection();
    EXPECT_EQ(r.state->State(), RoundState::InProgress);
    Engine::InternetReachability::SetReachable(true);
}
