#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ProgressTestWorld.h"
#include "platform/core/Log.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using ProgressTest::Launch;
using ProgressTest::ReadFile;
using StartupPath = PlayerProgressManager::StartupPath;

namespace {

std::string saveWithMoney(int64_t money) {
    PlayerProgress p;
    p.Money = money;
    return ProgressSerializer::ToText(p);
}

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
    if (c.resetProgressKey) PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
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
    EXPECT_EQ(second.manager->startupPath(), StartupPath::Loaded);
    EXPECT_EQ(second.manager->Money(), c.money);
    EXPECT_FALSE(second.manager->isFirstLaunch);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgressStartup,
    ::testing::Values(
        StartupCase{"NoFile", nullptr, nullptr, false, StartupPath::NoFile, 0, true, false, false},
        StartupCase{"StaleBackupWithoutFile", nullptr, "money:70", true, StartupPath::NoFile, 0, true, false, false},
        StartupCase{"ValidFile", "money:8589934597", nullptr, true, StartupPath::Loaded, 8589934597, false, false, false},
        StartupCase{"FileFromBeforeResetKey", "money:900", nullptr, false, StartupPath::DiscardedOldBuild, 0, true, true, true},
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
        launch.manager->progress().UnlockedShops = 9;
        EXPECT_FALSE(launch.manager->SaveNow());
        EXPECT_EQ(ReadFile(env.folder.progress()), before);
        EXPECT_FALSE(std::filesystem::exists(env.folder.path() / "progress.json.tmp"));
        EXPECT_GE(log.sink().count(Engine::LogLevel::Error), 1);
    }
    Launch next;
    EXPECT_EQ(next.manager->startupPath(), StartupPath::Loaded);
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
    ASSERT_EQ(m->progress().LevelsProgress.size(), 21u);
    m->BuyCashier();
    EXPECT_TRUE(m->CashierBought());
    auto saved = ProgressSerializer::Parse(ReadFile(env.folder.progress()));
    EXPECT_TRUE(saved.LevelsProgress.at(20).CashierBought);
    EXPECT_FALSE(saved.LevelsProgress.at(0).CashierBought);
}

TEST(ProgressStartupMeta, PlayersFromBeforeTheMapAreMovedOnce) {
    struct Case { int level; bool newToMeta; bool forceMap; int levelAfter; int shops; int areasLevel0; };
    const Case cases[] = {
        {0, true, false, 0, 1, 6},
        {3, true, true, 3, 4, 6},
        {8, true, true, 5, 6, 6},
        {3, false, false, 3, 1, 1},
    };
    for (const auto& c : cases) {
        ProgressTest::Environment env;
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, c.level);
        writeFile(env.folder.progress(), saveWithMoney(1));
        bool told = false;
        MetaLayerHooks::isUserNewToMeta = [&] { return c.newToMeta; };
        MetaLayerHooks::setUserWithMeta = [&] { told = true; };
        Launch launch;
        auto* m = launch.manager;
        EXPECT_EQ(m->forceSpawnInMap, c.forceMap) << c.level;
        EXPECT_EQ(m->GetCurrentLevel(), c.levelAfter) << c.level;
        EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), c.levelAfter) << c.level;
        EXPECT_EQ(m->GetUnlockedShops(), c.shops) << c.level;
        EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), c.areasLevel0) << c.level;
        if (c.forceMap) EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(c.levelAfter), 1) << c.level;
        EXPECT_EQ(told, !c.newToMeta) << c.level;
    }
}
