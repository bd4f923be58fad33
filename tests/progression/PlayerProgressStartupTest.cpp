/*
 * Starts the progress manager over prepared save files and preferences, then compares the path it
 * took, its state and what it left on disk. Each test first builds a ProgressTest::Environment,
 * fills its folder and store where needed, and only then creates a Launch, because the manager
 * reads both while starting. A second Launch in the same environment stands for the next run of
 * the game and shows what really lasted. The tests cover recovery from damaged files, backups,
 * failed writes, the one-time move of older players to the map, and the reset button.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ProgressTestWorld.h"
#include "platform/core/Log.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/ProgressSerializer.h"
#include "services/RemoteConfigLoader.h"

using namespace Brindlex::System::Progression;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using ProgressTest::Launch;
using ProgressTest::ReadFile;
using StartupPath = PlayerProgressManager::StartupPath;

namespace {

// The text comes from the real serializer, so such a file is complete and differs from a default
// progress only in its balance.
std::string saveWithMoney(int64_t money) {
    PlayerProgress p;
    p.Money = money;
    return ProgressSerializer::ToText(p);
}

// The stream is a temporary, closed at the end of the statement, so a launch on the next line sees
// the whole text.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct StartupCase {
    const char* name;
    const char* mainFile;     // nullptr: none; "money:N": a valid save; else raw text
    const char* backupFile;   // same
    bool resetProgressKey;    // the preference "Progress_ResetProgress" = 1 before start
    StartupPath path;
    int64_t money;            // balance after start-up
    bool firstLaunch;
    bool prefsCleared;        // the marker preference is gone
    bool movedAside;          // the old main file sits in "progress.json.bad-1"
};

// "money:70" drops its first 6 characters and becomes a save with a balance of 70; any other text,
// even an empty one, is used as it is. The callers test for nullptr first, since a std::string
// cannot be built from it.
std::string contentOf(const char* text) {
    std::string s = text;
    if (s.rfind("money:", 0) == 0) return saveWithMoney(std::stoll(s.substr(6)));
    return s;
}

class ProgressStartup : public ::testing::TestWithParam<StartupCase> {};

} // namespace

TEST_P(ProgressStartup, FindsItsProgressAndAlwaysLeavesAUsableFile) {
    const StartupCase& c = GetParam();
    ProgressTest::Environment env;
    if (c.mainFile) writeFile(env.folder.progress(), contentOf(c.mainFile));
    if (c.backupFile) writeFile(env.folder.backup(), contentOf(c.backupFile));
    // Without this the key stays absent, which is how a lost preference file looks to the manager.
    if (c.resetProgressKey) PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
    // This entry serves as the marker: it survives every path except the one that clears the
    // preferences.
    env.prefs->SetInt("MaxLevelReached", 4);
    const std::string originalMain = c.mainFile ? contentOf(c.mainFile) : "";

    {
        Engine::ScopedLogCapture log;
        Launch launch;
        auto* m = launch.manager;
        EXPECT_EQ(m->startupPath(), c.path);
        EXPECT_EQ(m->Money(), c.money);
        EXPECT_EQ(m->isFirstLaunch, c.firstLaunch);
        EXPECT_EQ(env.prefs->HasKey("MaxLevelReached"), !c.prefsCleared);
        // Holds on every path: a cleared store gets the mark back, and an absent one is written,
        // so the next launch can report Loaded.
        EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::ResetProgress), 1);
        EXPECT_EQ(m->progress().LevelsProgress.size(), 16u);
        EXPECT_TRUE(log.sink().contains("load progress"));
    }
    // Whatever happened, the file on disk now holds the progress the game runs with.
    ASSERT_TRUE(std::filesystem::exists(env.folder.progress()));
    EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.progress())).Money, c.money);
    std::filesystem::path aside = env.folder.path() / "progress.json.bad-1";
    EXPECT_EQ(std::filesystem::exists(aside), c.movedAside);
    if (c.movedAside) EXPECT_EQ(ReadFile(aside), originalMain);

    // The next launch keeps what this one settled on.
    Launch second;
    // Loaded needs both a readable file and the mark, so this also shows that the first launch
    // left the two in place.
    EXPECT_EQ(second.manager->startupPath(), StartupPath::Loaded);
    EXPECT_EQ(second.manager->Money(), c.money);
    EXPECT_FALSE(second.manager->isFirstLaunch);
}

// A backup counts only when a main file exists but cannot be read: "StaleBackupWithoutFile" starts
// at 0, not 70, while "MalformedWithBackup" takes the 650. The preferences are cleared only when
// no backup reads well either. The balance 8589934597 is 2^33 + 5, so a value cut to 32 bits would
// show as 5.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgressStartup,
    ::testing::Values(
        StartupCase{"NoFile", nullptr, nullptr, false, StartupPath::NoFile, 0, true, false, false},
        StartupCase{"StaleBackupWithoutFile", nullptr, "money:70", true, StartupPath::NoFile, 0, true, false, false},
        StartupCase{"ValidFile", "money:8589934597", nullptr, true, StartupPath::Loaded, 8589934597, false, false, false},
        // The preference file was lost (or a first launch was killed before writing it):
        // the progress that reads well is kept, never discarded for that.
        StartupCase{"FileWithoutItsPreferenceMark", "money:900", nullptr, false, StartupPath::KeptWithoutPreferences, 900, false, false, false},
        StartupCase{"MalformedWithBackupWithoutMark", "{\"Money\"", "money:40", false, StartupPath::RestoredBackup, 40, false, false, true},
        StartupCase{"MalformedWithBackup", "{\"Money\": 12,", "money:650", true, StartupPath::RestoredBackup, 650, false, false, true},
        StartupCase{"MalformedBackupToo", "[1, 2]", "not json", true, StartupPath::FreshAfterMalformed, 0, true, true, true},
        StartupCase{"MalformedNoBackup", "{\"Money\": \"x\"}", nullptr, true, StartupPath::FreshAfterMalformed, 0, true, true, true},
        StartupCase{"EmptyFile", "", nullptr, true, StartupPath::FreshAfterMalformed, 0, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressSaving, EverySaveKeepsThePreviousOneAsBackup) {
    ProgressTest::Environment env;
    Launch launch;
    auto* m = launch.manager;
    m->SetUnlockedShops(2);
    m->SetUnlockedShops(3);
    EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.progress())).UnlockedShops, 3);
    // Each setter call saves at once, so the 2 written first has become the backup of the 3.
    EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.backup())).UnlockedShops, 2);
}

TEST(ProgressSaving, AWriteThatFailsHalfWayKeepsTheOldFile) {
    ProgressTest::Environment env;
    {
        Launch launch;
        launch.manager->SetUnlockedShops(4);
        const std::string before = ReadFile(env.folder.progress());
        Engine::ScopedLogCapture log;
        Engine::AtomicFile::FailNextWrites(1);
        // Set directly rather than through the setter, which would save by itself and use up the
        // one failing write.
        launch.manager->progress().UnlockedShops = 9;
        EXPECT_FALSE(launch.manager->SaveNow());
        EXPECT_EQ(ReadFile(env.folder.progress()), before);
        EXPECT_FALSE(std::filesystem::exists(env.folder.path() / "progress.json.tmp"));
        EXPECT_GE(log.sink().count(Engine::LogLevel::Error), 1);
    }
    Launch next;
    EXPECT_EQ(next.manager->startupPath(), StartupPath::Loaded);
    // 4, not 9: the value of the failed save never reached the disk.
    EXPECT_EQ(next.manager->GetUnlockedShops(), 4);
}

TEST(ProgressSaving, ALevelBeyondTheSavedListGetsItsOwnEntry) {
    ProgressTest::Environment env;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 20);
    writeFile(env.folder.progress(), saveWithMoney(5));
    Launch launch;
    auto* m = launch.manager;
    EXPECT_EQ(m->GetCurrentLevel(), 20);
    // Reading pads the list to 16 stores; level 20 needs index 20, so it has grown to 21.
    ASSERT_EQ(m->progress().LevelsProgress.size(), 21u);
    m->BuyCashier();
    EXPECT_TRUE(m->CashierBought());
    auto saved = ProgressSerializer::Parse(ReadFile(env.folder.progress()));
    EXPECT_TRUE(saved.LevelsProgress.at(20).CashierBought);
    EXPECT_FALSE(saved.LevelsProgress.at(0).CashierBought);
}

namespace {
// A save of a build from before the map: none of the overworld members.
std::string saveFromBeforeTheMap(int64_t money) {
    auto tree = nlohmann::json::parse(saveWithMoney(money));
    for (const char* member : {"UnlockedShops", "LastPositionInOverworld", "GlobalBuiltObjects", "GlobalBuildsState"}) tree.erase(member);
    // One space of indent, against the two of ToText, makes any rewrite of the file visible in a
    // comparison of texts.
    return tree.dump(1);
}
} // namespace

// A player is moved only if the save lacks the map's members, the map layer's hook calls them new,
// and both remote map switches are off. The unmoved rows break one condition at a time.
TEST(ProgressStartupMeta, PlayersFromBeforeTheMapAreMovedOnce) {
    struct Case {
        const char* name;
        bool fromBeforeMap;
        int level;
        bool newToMeta;
        bool remoteMeta, remoteMetaNoGoldBars;
        bool moved;
        int levelAfter, shops, areasLevel0;
    };
    // Moved from level 3: shops = 3 + 1 = 4. Level 8 is first cut to 5, which gives 6 shops. Level
    // 0 ends with 6 areas in each moved row; the 1 elsewhere is what an absent entry reads as.
    const Case cases[] = {
        {"first store", true, 0, true, false, false, true, 0, 1, 6},
        {"third store", true, 3, true, false, false, true, 3, 4, 6},
        {"beyond the sixth", true, 8, true, false, false, true, 5, 6, 6},
        {"already has the map layer", true, 3, false, false, false, false, 3, 1, 1},
        {"map mode on (Meta)", true, 3, true, true, false, false, 3, 1, 1},
        {"map mode on (MetaNoGoldBars)", true, 3, true, false, true, false, 3, 1, 1},
        {"a save of this build", false, 0, true, false, false, false, 0, 1, 1},
        {"a save of this build, later store", false, 3, true, false, false, false, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTest::Environment env;
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, c.level);
        writeFile(env.folder.progress(), c.fromBeforeMap ? saveFromBeforeTheMap(1) : saveWithMoney(1));
        auto& remote = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings;
        // The settings are shared by the whole process, so every row starts from defaults and the
        // last line of the test puts them back.
        remote = {};
        remote.Meta = c.remoteMeta;
        remote.MetaNoGoldBars = c.remoteMetaNoGoldBars;
        bool told = false;
        env.meta.isUserNewToMeta = [&] { return c.newToMeta; };
        env.meta.setUserWithMeta = [&] { told = true; };
        const std::string before = ReadFile(env.folder.progress());
        {
            Launch launch;
            auto* m = launch.manager;
            // A player still in the first store, level 0, is moved but not sent to the map.
            EXPECT_EQ(m->forceSpawnInMap, c.moved && c.level >= 1);
            EXPECT_EQ(m->GetCurrentLevel(), c.levelAfter);
            EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), c.levelAfter);
            EXPECT_EQ(m->GetUnlockedShops(), c.shops);
            EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), c.areasLevel0);
            if (c.moved && c.level >= 1) EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(c.levelAfter), 1);
            // Exactly one of the two happens: the move, or the call to setUserWithMeta.
            EXPECT_EQ(told, !c.moved);
            EXPECT_EQ(m->Money(), 1);
        }
        // A moved save now has the map's members; any other is left as it was.
        EXPECT_EQ(ReadFile(env.folder.progress()) != before, c.moved);
        if (!c.moved) continue;
        // The next launch finds a save of this build: nothing is moved again,
        // even after the player has opened more areas.
        PlayerPrefsHolder::SetUnlockedAreasCountInLevel(0, 2);
        Launch again;
        EXPECT_FALSE(again.manager->forceSpawnInMap);
        // A repeated move would have put the 6 back.
        EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), 2);
    }
    Brindlex::System::RemoteConfigLoader::RemoteConfigSettings = {};
}

TEST(ProgressStartup, RelaunchingWithoutPlayingChangesNoFile) {
    ProgressTest::Environment env;
    // The default answer of the map layer: new to it, as long as its key was never written.
    env.meta.isUserNewToMeta = nullptr;
    // One run without play: start, default keys, quit. The order matters, as the manager here
    // starts before the defaults exist on the first run.
    auto launchOnce = [] {
        Launch launch;
        PlayerPrefsHolder::InitializeKeys();  // what the bootstrap does right after
        launch.manager->OnApplicationQuit();
    };
    launchOnce();  // the first launch writes its fresh progress and preferences
    const auto prefsAfterFirst = env.prefs->values();
    const std::string fileAfterFirst = ReadFile(env.folder.progress());
    ASSERT_FALSE(fileAfterFirst.empty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        launchOnce();
        EXPECT_EQ(env.prefs->values(), prefsAfterFirst);
        EXPECT_EQ(ReadFile(env.folder.progress()), fileAfterFirst);
        // A move would have written this count; its absence means the fresh save was not taken for
        // one from before the map.
        EXPECT_FALSE(env.prefs->HasKey(PlayerPrefsHolder::AreasInLevelKey(0)));
    }
}

TEST(ProgressStartup, AfterAMalformedFileEveryPreferenceKeyHasItsDefault) {
    // Both orders: the bootstrap wrote the defaults before the manager started, or not yet.
    for (bool keysFirst : {true, false}) {
        SCOPED_TRACE(keysFirst ? "defaults written first" : "manager first");
        ProgressTest::Environment env;
        if (keysFirst) PlayerPrefsHolder::InitializeKeys();
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::SoundEnabled, 0);
        // Sound 0 and step 7 differ from the defaults 1 and 0, so a store that was not cleared
        // fails below.
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, 7);
        writeFile(env.folder.progress(), "{\"Money\": [");
        Launch launch;
        ASSERT_EQ(launch.manager->startupPath(), StartupPath::FreshAfterMalformed);
        // In the other order nobody writes the defaults after the launch, so the manager itself
        // has to restore them once it has cleared the store.
        if (!keysFirst) PlayerPrefsHolder::InitializeKeys();
        struct Key { PlayerPrefsType key; int value; };
        // RollerTutorialStep is missing from the list because InitializeKeys gives it no entry.
        for (const Key& k : {Key{PlayerPrefsType::Level, 0}, Key{PlayerPrefsType::TutorialComplete, 0}, Key{PlayerPrefsType::TutorialStep, 0},
                             Key{PlayerPrefsType::ResetProgress, 1}, Key{PlayerPrefsType::SoundEnabled, 1},
                             Key{PlayerPrefsType::HapticEnabled, 0}, Key{PlayerPrefsType::DrawingAvailable, 0}}) {
            EXPECT_TRUE(PlayerPrefsHolder::HasKey(k.key)) << PlayerPrefsHolder::KeyText(k.key);
            EXPECT_EQ(PlayerPrefsHolder::GetIntKey(k.key), k.value) << PlayerPrefsHolder::KeyText(k.key);
        }
    }
}

TEST(ProgressSaving, TheBackupIsReplacedInOneStep) {
    ProgressTest::Environment env;
    Launch launch;
    launch.manager->SetUnlockedShops(2);
    launch.manager->SetUnlockedShops(3);
    // No staged name is left behind, and the backup is the save before the last.
    EXPECT_FALSE(std::filesystem::exists(env.folder.path() / "progress.json.bak.tmp"));
    EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.backup())).UnlockedShops, 2);
    // A staged name left by a kill is simply replaced by the next save.
    writeFile(env.folder.path() / "progress.json.bak.tmp", "left by a kill");
    launch.manager->SetUnlockedShops(4);
    EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.backup())).UnlockedShops, 3);
    EXPECT_FALSE(std::filesystem::exists(env.folder.path() / "progress.json.bak.tmp"));
}

TEST(ProgressReset, TheButtonClearsEverythingKeepsTheOldFileAsideAndQuits) {
    ProgressTest::Environment env;
    {
        Launch launch;
        PlayerPrefsHolder::InitializeKeys();
        launch.manager->SaveMoney(777);
        // SaveMoney only schedules a write; the flush puts the 777 on disk, where the reset will
        // find it.
        launch.manager->FlushPendingSave();
        launch.manager->SaveMoney(900);  // pending when the player resets: never written
        ASSERT_TRUE(launch.manager->ResetProgress());
        EXPECT_TRUE(launch.world->quitRequested());
        EXPECT_TRUE(env.prefs->values().empty());
        EXPECT_FALSE(std::filesystem::exists(env.folder.progress()));
        EXPECT_FALSE(std::filesystem::exists(env.folder.backup()));
        EXPECT_EQ(ProgressSerializer::Parse(ReadFile(env.folder.path() / "progress.json.reset-1")).Money, 777);
        // Gives a save that was still waiting time to fire; the file must not come back.
        launch.Step(2);
        EXPECT_FALSE(std::filesystem::exists(env.folder.progress()));
    }
    EXPECT_FALSE(std::filesystem::exists(env.folder.progress()));  // not even when the manager goes
    Launch next;
    EXPECT_EQ(next.manager->startupPath(), StartupPath::NoFile);
    EXPECT_EQ(next.manager->Money(), 0);
    // Without a file the button does nothing.
    std::filesystem::remove(env.folder.progress());
    EXPECT_FALSE(next.manager->ResetProgress());
    EXPECT_FALSE(next.world->quitRequested());
}
