// The test environment puts every piece of process-wide state back: what one
// test leaves behind never reaches the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "../../support/TestEnvironment.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/WallClock.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/InternetReachability.h"
#include "platform/sdk/Pelmora.h"
#include "services/RemoteConfigLoader.h"

namespace {

// What a fresh process reads, taken before any test changes it.
struct Snapshot {
    // Empty when the probe text is not found, which is how a run without the override reads.
    std::string contentOverride;
    bool prefsKey = false;
    bool sdkInstalled = false;
    bool reachable = true;
    bool remoteMeta = false;
    bool rater = false;
    int screenWidth = 0;
    bool haptics = true;
    uint32_t randomDraw = 0;
    int64_t wallSeconds = 0;
    // Take stores -1 here when there is no settings record.
    float takeItemsCooldown = 0;
    bool writeFails = false;
};

// Reading is not free of side effects: each call draws one random number and attempts one file
// write. Snapshots are therefore comparable only when each is the first one taken in its
// environment. The scratch folder has to exist beforehand, or the write probe would report a
// failure of its own.
Snapshot Take(const std::filesystem::path& scratch) {
    Snapshot s;
    s.contentOverride = Engine::Resources::ReadText("Settings/ProcessStateProbe").value_or("");
    s.prefsKey = Engine::PreferenceStore::Get().HasKey("process-state-probe");
    s.sdkInstalled = Engine::Pelmora::backend() != nullptr;
    s.reachable = Engine::InternetReachability::IsReachable();
    s.remoteMeta = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.Meta;
    s.rater = Brindlex::Gameplay::GameState::ShowRaterOnStart();
    s.screenWidth = Engine::Screen::width();
    s.haptics = Engine::Haptics::enabled();
    // Advances the shared generator, so a second snapshot in the same environment would see the
    // next number instead of the first.
    s.randomDraw = Engine::Random::global().nextU32();
    s.wallSeconds = Engine::WallClock::get().nowUnix();
    auto* gs = Brindlex::Settings::GameSettings::Instance();
    s.takeItemsCooldown = gs ? gs->takeItemsCooldown : -1;
    // Inverted, so true means the write was refused; a scripted failure is consumed by this probe.
    s.writeFails = !Engine::AtomicFile::Write(scratch / "probe.txt", "x");
    return s;
}

// Moves every value that Take reads away from its fresh state, so a new Snapshot field needs a
// matching line here. The function returns void because ASSERT_NE needs that; a failed assertion
// leaves only this function, and the calling test carries on.
void Disturb() {
    Engine::Resources::SetOverride("Settings/ProcessStateProbe", "left behind");
    Engine::Resources::SetOverride("Settings/GameSettings", R"({"takeItemsCooldown": 9.5})");
    // The override has to be in place first: dropping the record makes the following Instance call
    // load a new one with the 9.5 cooldown, where a record loaded earlier would keep its old
    // value.
    Brindlex::Settings::GameSettings::ResetInstance();
    ASSERT_NE(Brindlex::Settings::GameSettings::Instance(), nullptr);
    Engine::PreferenceStore::Get().SetInt("process-state-probe", 1);
    Engine::Pelmora::Install(std::make_shared<Engine::FakePelmoraBackend>());
    Engine::InternetReachability::SetReachable(false);
    Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.Meta = true;
    Brindlex::Gameplay::GameState::setShowRaterOnStart(true);
    Engine::Screen::SetSize(123, 456);
    Engine::Haptics::SetEnabled(false);
    // Another starting state gives another first draw, which is what the randomDraw comparison
    // relies on.
    Engine::Random::initState(99);
    // A scripted time of 1000 seconds after the epoch is far below any real clock, so one
    // comparison can tell the two apart.
    Engine::WallClock::set(std::make_shared<Engine::ManualWallClock>(1000));
    // More than one, because the snapshot that follows uses up a failure with its own write. With
    // a single one, nothing would be left for the environment to clear.
    Engine::AtomicFile::FailNextWrites(5);
}

} // namespace

// Takes three snapshots in three environments: untouched, disturbed, and untouched again. Each
// environment has to end before the next begins, since one opened inside another resets nothing.
TEST(ProcessState, EveryPieceIsBackAfterATestEnvironmentEnds) {
    const auto scratch = std::filesystem::temp_directory_path() / "boutique-process-state-scratch";
    std::filesystem::create_directories(scratch);
    // Declared outside the blocks because the baseline is compared after its environment is gone.
    Snapshot fresh;
    {
        BoutiqueTest::TestEnvironment env;
        fresh = Take(scratch);
    }
    {
        BoutiqueTest::TestEnvironment env;
        Disturb();
        const Snapshot disturbed = Take(scratch);
        // Every probe sees the disturbance, or the comparison below proves nothing.
        EXPECT_NE(disturbed.contentOverride, fresh.contentOverride);
        EXPECT_NE(disturbed.prefsKey, fresh.prefsKey);
        EXPECT_NE(disturbed.sdkInstalled, fresh.sdkInstalled);
        EXPECT_NE(disturbed.reachable, fresh.reachable);
        EXPECT_NE(disturbed.remoteMeta, fresh.remoteMeta);
        EXPECT_NE(disturbed.rater, fresh.rater);
        EXPECT_NE(disturbed.screenWidth, fresh.screenWidth);
        EXPECT_NE(disturbed.haptics, fresh.haptics);
        EXPECT_NE(disturbed.wallSeconds, fresh.wallSeconds);
        EXPECT_NE(disturbed.randomDraw, fresh.randomDraw);
        EXPECT_NE(disturbed.takeItemsCooldown, fresh.takeItemsCooldown);
        EXPECT_NE(disturbed.writeFails, fresh.writeFails);
    }
    BoutiqueTest::TestEnvironment env;
    const Snapshot after = Take(scratch);
    EXPECT_EQ(after.contentOverride, fresh.contentOverride);
    EXPECT_EQ(after.prefsKey, fresh.prefsKey);
    EXPECT_EQ(after.sdkInstalled, fresh.sdkInstalled);
    EXPECT_EQ(after.reachable, fresh.reachable);
    EXPECT_EQ(after.remoteMeta, fresh.remoteMeta);
    EXPECT_EQ(after.rater, fresh.rater);
    EXPECT_EQ(after.screenWidth, fresh.screenWidth);
    EXPECT_EQ(after.haptics, fresh.haptics);
    // The random source starts over: the same first draw as a fresh environment.
    EXPECT_EQ(after.randomDraw, fresh.randomDraw);
    // The system clock again, not the scripted one.
    EXPECT_GT(after.wallSeconds, 1000);
    // Exact float equality is fine here: both sides are loaded the same way or are both -1, with
    // no arithmetic between.
    EXPECT_EQ(after.takeItemsCooldown, fresh.takeItemsCooldown);
    EXPECT_EQ(after.writeFails, fresh.writeFails);
    // This folder lies outside the environment's data folder, so the test removes it itself.
    std::filesystem::remove_all(scratch);
}

TEST(ProcessState, EnvironmentsNestAndTheOutermostOwnsTheFolder) {
    std::filesystem::path folder;
    {
        BoutiqueTest::TestEnvironment outer;
        // Kept in a local of the test so the path can still be checked once the outer environment
        // has ended.
        folder = outer.dataFolder();
        EXPECT_EQ(Engine::DataFolder::Path(), folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // A marker value: had the inner environment reset the store, the reads below would give
        // their default 0 instead of 7.
        outer.prefs()->SetInt("kept", 7);
        {
            // A fixture inside the test: same store, same folder, nothing reset.
            BoutiqueTest::TestEnvironment inner;
            EXPECT_EQ(inner.dataFolder(), folder);
            // Compares the stores themselves, not their contents.
            EXPECT_EQ(inner.prefs(), outer.prefs());
            EXPECT_EQ(Engine::PreferenceStore::Get().GetInt("kept", 0), 7);
        }
        // Checked again after the inner environment ends, since its destructor could also reset
        // the store or delete the folder.
        EXPECT_EQ(Engine::PreferenceStore::Get().GetInt("kept", 0), 7);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    // Ending the outermost environment also points DataFolder elsewhere, so later code does not
    // use the deleted path.
    EXPECT_NE(Engine::DataFolder::Path(), folder);
}

TEST(ProcessState, RegisteredResetsIncludeEachProcessWideService) {
    BoutiqueTest::TestEnvironment env;
    // The results are dropped: these calls make sure both services have been used before the names
    // are listed.
    Engine::InternetReachability::IsReachable();
    Brindlex::Settings::GameSettings::Instance();
    const auto names = Engine::ProcessState::Names();
    // Only presence is checked, so further registered names do not fail the test.
    for (const char* want : {"content root and overrides", "preference store", "data folder", "publisher SDK", "internet reachability",
                             "remote settings", "settings record GameSettings", "screen", "random source", "wall clock", "haptics",
                             "scripted write failures", "rater on start"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    // One entry per name, however often an owner registers.
    auto sorted = names;
    // adjacent_find compares neighbours only, so equal names have to be brought together first.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}
