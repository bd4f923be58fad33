/*
 * Tests the SDK facade over its two backends. The fixture tests drive a scripted fake by stepping
 * frames and counting callbacks, since ads, popups and initialisation answer through callbacks
 * that must run a fixed number of times. The desktop tests use a real directory instead and build
 * a second backend, or a damaged state file, to see what survives on disk. The facade is global,
 * so whichever backend was installed last answers the calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/TestEnvironment.h"
#include "platform/core/Content.h"
#include "platform/sdk/AnalyticsStorageHelper.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"

namespace fs = std::filesystem;

namespace {
struct Sdk : ::testing::Test {
    BoutiqueTest::TestEnvironment env;
    std::shared_ptr<Engine::FakePelmoraBackend> fake = env.Sdk();
    // With the default step, n frames stand for n tenths of a second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) Engine::Pelmora::Update(dt);
    }
};
} // namespace

TEST_F(Sdk, InitSubscribersRunOnceAndLateOnesAtOnce) {
    int early = 0, removed = 0, late = 0;
    // The counters are captured by reference, so the callbacks must run before this test function
    // returns.
    Engine::Pelmora::SubscribeOnInitFinishedEvent([&] { ++early; });
    auto gone = Engine::Pelmora::SubscribeOnInitFinishedEvent([&] { ++removed; });
    Engine::Pelmora::UnSubscribeOnInitFinishedEvent(gone);
    Frames(3);
    EXPECT_EQ(early, 0);
    fake->FinishInit();
    Frames(3);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(removed, 0);
    Engine::Pelmora::SubscribeOnInitFinishedEvent([&] { ++late; });
    // No frame is stepped in between: once initialisation is over, a new subscriber is called
    // within the subscribe call itself.
    EXPECT_EQ(late, 1);
}

TEST_F(Sdk, ScriptedInitDelayRunsOnUnscaledFrames) {
    fake->initDelay = 0.25f;
    // Two frames add up to 0.2 seconds, short of the 0.25 delay; the third reaches 0.3.
    Frames(2);
    EXPECT_FALSE(Engine::Pelmora::IsInitialized());
    Frames(1);
    EXPECT_TRUE(Engine::Pelmora::IsInitialized());
}

TEST_F(Sdk, RewardedVideoCallsBackExactlyOnce) {
    struct Case { bool close; bool expected; };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        std::vector<bool> results;
        Engine::Pelmora::ShowRewardedVideo([&](bool w) { results.push_back(w); }, "RVMoney");
        ASSERT_TRUE(Engine::Pelmora::CurrentOverlay());
        EXPECT_FALSE(Engine::Pelmora::IsRewardedVideoAvailable());  // one ad at a time
        if (c.close) Engine::Pelmora::CurrentOverlay()->Close();
        // Six seconds are enough for an unclosed ad to finish and pay. After an early close they
        // serve to catch a second callback, which would add another entry to results.
        Frames(60);
        EXPECT_EQ(results, std::vector<bool>{c.expected});
        EXPECT_FALSE(Engine::Pelmora::CurrentOverlay());
    }
    fake->rewardedAvailable = false;
    std::vector<bool> results;
    Engine::Pelmora::ShowRewardedVideo([&](bool w) { results.push_back(w); }, "RVMoney");
    // With no ad to show, the callback gets false straight away, without a frame being stepped.
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(Sdk, InterstitialRespectsItsConditionsAndCompletesOnce) {
    Engine::Pelmora::SetInterstitialAdsDisplayConditions(10, 10, 1, -1);
    EXPECT_FALSE(Engine::Pelmora::IsInterstitialAvailable());
    Frames(100);
    EXPECT_TRUE(Engine::Pelmora::IsInterstitialAvailable());
    int done = 0;
    Engine::Pelmora::ShowInterstitial([&] { ++done; }, false, "FSTimer");
    // Half a second in, the ad is still running; the next four seconds finish it, and the counter
    // would expose a repeated callback.
    Frames(5);
    EXPECT_EQ(done, 0);
    Frames(40);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Engine::Pelmora::IsInterstitialAvailable());  // the gap after the last one
}

TEST_F(Sdk, PrivacySettingsCallBackWhenClosedAndRaterAsksOnce) {
    int closed = 0;
    Engine::Pelmora::ShowGDPRSettings([&] { ++closed; });
    EXPECT_EQ(fake->popup(), Engine::PelmoraBackend::Popup::PrivacySettings);
    fake->ClosePopup();
    // The second close finds no popup left and must not run the callback again.
    fake->ClosePopup();
    EXPECT_EQ(closed, 1);
    Engine::Pelmora::TryToShowAppRater();
    EXPECT_EQ(fake->popup(), Engine::PelmoraBackend::Popup::AppRater);
    fake->ClosePopup();
    Engine::Pelmora::TryToShowAppRater();
    EXPECT_EQ(fake->popup(), Engine::PelmoraBackend::Popup::None);
}

TEST(DesktopSdk, GameCountPremiumAndPurchasesPersistAndEventsAreLogged) {
    Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
    // The process id keeps parallel runs apart, and clearing the directory first removes leftovers
    // of an earlier run with the same id.
    fs::path dir = fs::temp_directory_path() / ("boutique-sdk-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto sdk = std::make_shared<Engine::DesktopPelmoraBackend>(Engine::DesktopPelmoraBackend::Options{"Robber", {}, dir});
        Engine::Pelmora::Install(sdk);
        EXPECT_EQ(Engine::Pelmora::GetPlayerCohort().value_or(""), "Robber");
        Engine::Pelmora::OnGameStarted("1");
        Engine::Pelmora::OnGameStarted("1");
        Engine::Pelmora::Purchase("noads");
        Engine::Pelmora::EnablePremium();
        Engine::Pelmora::TrackCustomEvent("App started");
    }
    // Built on the same directory, this backend can learn the count, premium and purchases only
    // from the files.
    auto again = std::make_shared<Engine::DesktopPelmoraBackend>(Engine::DesktopPelmoraBackend::Options{"", {}, dir});
    Engine::Pelmora::Install(again);
    EXPECT_EQ(Engine::AnalyticsStorageHelper::GetGameCount(), 2);
    EXPECT_TRUE(Engine::Pelmora::IsPremium());
    EXPECT_EQ(again->purchases(), std::vector<std::string>{"noads"});
    EXPECT_FALSE(Engine::Pelmora::GetPlayerCohort());  // the shipped settings name no cohort
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> events;
    // The log holds one JSON object per line, so it is parsed line by line. Neither the purchase
    // nor the premium switch appears among the events.
    for (std::string line; std::getline(in, line);) events.push_back(Engine::Json::parse(line)["event"].get<std::string>());
    EXPECT_EQ(events, (std::vector<std::string>{"game_started", "game_started", "App started"}));
    Engine::Pelmora::Install(nullptr);
    fs::remove_all(dir);
}

TEST(DesktopSdk, UnreadableStateIsMovedAsideNotLost) {
    Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
    fs::path dir = fs::temp_directory_path() / ("boutique-sdk-bad-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the backend reads it.
    std::ofstream(dir / "pelmora.json") << "{not json";
    Engine::DesktopPelmoraBackend sdk({"", {}, dir});
    EXPECT_EQ(sdk.gameCount(), 0);
    int aside = 0;
    // rfind with position 0 tests for a prefix, so whatever follows ".bad" in the name is
    // accepted, and each match adds 1.
    for (auto& e : fs::directory_iterator(dir)) aside += e.path().filename().string().rfind("pelmora.json.bad", 0) == 0;
    EXPECT_EQ(aside, 1);
    fs::remove_all(dir);
}
