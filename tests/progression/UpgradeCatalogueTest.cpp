/*
 * Checks the upgrade price tables and the player progress built on them, from single lookups to
 * what ends up in the save file. The first half questions hand-built tables directly, so the
 * expected numbers follow from a simple formula, while one test loads the shipped content and
 * checks its shape. The second half launches a progress manager holding the same hand-built table.
 * Its tests set grades or edit the progress in memory, then read the result from the manager and
 * from the file parsed afresh, because some getters repair bad stored data and save it.
 */
#include <gtest/gtest.h>

#include "ProgressTestWorld.h"
#include "platform/core/Log.h"
#include "progression/ArgumentError.h"
#include "progression/LevelUpgrades.h"
#include "progression/ProgressSerializer.h"
#include "progression/UpgradesSettings.h"
#include "platform/core/WallClock.h"

using namespace Brindlex::System::Progression;
using Brindlex::Settings::LevelUpgrades;
using Brindlex::Settings::UpgradesSettings;

namespace {

// Rung i costs i * 100 and is worth 1 + i, so ladder(5) has prices 0 to 400 and values 1 to 5. No
// two rungs are equal, so comparing whole grades shows which index was picked.
std::vector<ValueGrade> ladder(int rungs) {
    std::vector<ValueGrade> v;
    for (int i = 0; i < rungs; ++i) v.push_back({i * 100, 1.0f + static_cast<float>(i), i == 2});
    return v;
}

// Ladders not filled here stay empty, and the empty-ladder check depends on that. Changing a
// number here changes the expected values of the manager tests further down as well.
LevelUpgrades table() {
    LevelUpgrades t;
    t.cashierPrice = 500;
    t.assistantsPrice = {300, 800, 1600};
    t.racksGradesPrices = {400, 1200, 3000};
    t.customersSpeed = ladder(5);
    t.vipCash = ladder(5);
    t.lastVipCashGoldPrice = 17;
    t.lastAssistantGoldPrice = 30;
    return t;
}

// Expects f to throw an ArgumentError that names param. A std::out_of_range does not derive from
// std::invalid_argument, so it would escape this catch and fail the test, which keeps the two
// kinds of error apart.
template <class F> void expectArgumentError(F f, const std::string& param, bool outOfRange) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {  // what game callers catch
        // Catching by the standard base and casting down checks both sides: a handler that knows
        // just the standard type still works, and the object carries the extra details.
        auto* a = dynamic_cast<const ArgumentError*>(&e);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->paramName(), param);
        EXPECT_EQ(a->outOfRange(), outOfRange);
    }
}

} // namespace

// Five rungs have indexes 0 to 4, so grade 4 is the first maxed one. Grade 7 reads rung 4 and
// grade -3 reads rung 0.
TEST(LevelUpgradesTable, LaddersClampAtTheirEnds) {
    LevelUpgrades t = table();
    EXPECT_FALSE(t.UpgradesIsMaxed(UpgradeType::CustomersSpeed, 3));
    EXPECT_TRUE(t.UpgradesIsMaxed(UpgradeType::CustomersSpeed, 4));
    EXPECT_EQ(t.GetValueGrade(UpgradeType::CustomersSpeed, 7), t.customersSpeed[4]);
    EXPECT_EQ(t.GetValueGrade(UpgradeType::CustomersSpeed, 2), t.customersSpeed[2]);
    EXPECT_EQ(t.GetValueGrade(UpgradeType::CustomersSpeed, -3), t.customersSpeed[0]);
    // A ladder the designer left empty gives nothing rather than reading past it.
    Engine::ScopedLogCapture log;
    EXPECT_EQ(t.GetValueGrade(UpgradeType::OfflineEarningsSpeed, 0), ValueGrade{});
    EXPECT_TRUE(log.sink().contains("empty", Engine::LogLevel::Error));
}

TEST(LevelUpgradesTable, RacksAssistantsAndGoldPrices) {
    LevelUpgrades t = table();
    // A rack price is indexed by the grade the player leaves: 0, 1 and 2 have prices, and 3, the
    // highest grade, has nothing more to buy and throws.
    EXPECT_EQ(t.RacksMaxGrade(), 3);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(t.GetRacksGradePrice(g), t.racksGradesPrices[static_cast<size_t>(g)]);
    EXPECT_THROW(t.GetRacksGradePrice(3), std::out_of_range);
    EXPECT_EQ(t.TotalAssistantsGrades(), 3);
    // Assistants are numbered from 1, unlike rack grades, so number 1 costs the first entry,
    // number 3 the last, and 0 is out of range.
    EXPECT_EQ(t.GetAssistantsGradePrice(1), 300);
    EXPECT_EQ(t.GetAssistantsGradePrice(3), 1600);
    EXPECT_THROW(t.GetAssistantsGradePrice(0), std::out_of_range);
    // Types without a gold price of their own cost 1; the other two return the fields set in
    // table().
    EXPECT_EQ(t.GetHardCurrencyPrice(UpgradeType::Cashier), 1);
    EXPECT_EQ(t.GetHardCurrencyPrice(UpgradeType::RollerSpeed), 1);
    EXPECT_EQ(t.GetHardCurrencyPrice(UpgradeType::VIPCash), 17);
    EXPECT_EQ(t.GetHardCurrencyPrice(UpgradeType::Assistants), 30);
    EXPECT_FALSE(t.OnlyOneUpgradeLeft(UpgradeType::VIPCash, 3));
}

TEST(LevelUpgradesTable, TypesWithoutALevelLadderAreArgumentErrors) {
    LevelUpgrades t = table();
    for (auto type : {UpgradeType::Cashier, UpgradeType::Assistants, UpgradeType::PlayerBagsCapacity, UpgradeType::RacksGrade,
                      UpgradeType::BagsTakeTime, UpgradeType::RollerSpeed, UpgradeType::TeleportCooldown, static_cast<UpgradeType>(99)}) {
        // Both calls name the same parameter but differ in the flag: the value lookup reports a
        // plain bad argument, the maxed check an out-of-range one.
        expectArgumentError([&] { t.GetValueGrade(type, 0); }, "type", false);
        expectArgumentError([&] { t.UpgradesIsMaxed(type, 0); }, "type", true);
    }
}

// Unlike the per-level table, this one throws when asked for a rung past its end, so callers must
// bring a stored grade into range first.
TEST(UpgradesSettingsTable, GlobalLaddersDoNotClamp) {
    UpgradesSettings s;
    s.rollerSpeed = ladder(5);
    s.lastBagsTakeTimeGoldPrice = 7;
    s.lastPlayerBagsCapacityGoldPrice = 9;
    EXPECT_EQ(s.GetValueGrade(UpgradeType::RollerSpeed, 4), s.rollerSpeed[4]);
    EXPECT_THROW(s.GetValueGrade(UpgradeType::RollerSpeed, 5), std::out_of_range);
    EXPECT_FALSE(s.UpgradesIsMaxed(UpgradeType::RollerSpeed, 3));
    EXPECT_TRUE(s.UpgradesIsMaxed(UpgradeType::RollerSpeed, 4));
    EXPECT_EQ(s.GetHardCurrencyPrice(UpgradeType::BagsTakeTime), 7);
    EXPECT_EQ(s.GetHardCurrencyPrice(UpgradeType::PlayerBagsCapacity), 9);
    EXPECT_EQ(s.GetHardCurrencyPrice(UpgradeType::RollerSpeed), 1);
    expectArgumentError([&] { s.GetValueGrade(UpgradeType::CustomersCash, 0); }, "type", false);
    expectArgumentError([&] { s.UpgradesIsMaxed(UpgradeType::Cashier, 0); }, "type", true);
}

TEST(UpgradeContent, ShippedTablesLoadAndEveryLadderIsUsable) {
    ProgressTest::Environment env;
    // Capturing starts before both loads, so an error logged while either table is read makes the
    // count below non-zero.
    Engine::ScopedLogCapture log;
    auto* global = UpgradesSettings::Instance();
    ASSERT_NE(global, nullptr);
    auto store = LevelUpgrades::Load("Settings/LevelUpgrades/Level1");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    // A usable ladder starts with a free rung and has at least one more to buy, each dearer than
    // the last. The fatal assertion leaves just this lambda, so the remaining ladders are still
    // checked.
    auto checkLadder = [](const std::vector<ValueGrade>& l, const std::string& name) {
        ASSERT_GE(l.size(), 2u) << name;
        EXPECT_EQ(l[0].price, 0) << name;
        for (size_t i = 1; i < l.size(); ++i) EXPECT_GT(l[i].price, l[i - 1].price) << name;
    };
    for (auto t : {UpgradeType::PlayerBagsCapacity, UpgradeType::BagsTakeTime, UpgradeType::RollerSpeed, UpgradeType::TeleportCooldown})
        checkLadder(global->Ladder(t), UpgradeTypeName(t));
    // Walking the enum by number brings a newly added type into the check without an edit here,
    // provided the count constant grows with it.
    for (int i = 0; i < kUpgradeTypeCount; ++i) {
        auto t = static_cast<UpgradeType>(i);
        if (LevelUpgrades::HasLadder(t)) checkLadder(store->Ladder(t), UpgradeTypeName(t));
    }
    // The probabilities pair up with the capacity rungs by index, so the two lists must have equal
    // length.
    EXPECT_EQ(store->CustomersBagsCapacityProbability().size(), store->customersBagsCapacity.size());
    EXPECT_GT(store->TotalAssistantsGrades(), 0);
    EXPECT_GT(store->RacksMaxGrade(), 0);
}

// ---- the stored grades, through the progress manager

namespace {
// Members are built in the order declared: the environment first, then the launch that runs in it,
// then the pointer taken from that launch. The launch owns the manager, so m must not outlive this
// struct.
struct ManagerWithTable {
    ProgressTest::Environment env;
    ProgressTest::Launch launch;
    PlayerProgressManager* m = launch.manager;
    ManagerWithTable() {
        auto t = std::make_shared<LevelUpgrades>(table());
        m->SetLevelUpgrades(t);
    }
    // Parses the file anew on each call, so a change that was made in memory but not saved does
    // not show.
    PlayerProgress onDisk() const { return ProgressSerializer::Parse(ProgressTest::ReadFile(env.folder.progress())); }
};
} // namespace

TEST(ProgressUpgrades, GradesLiveWhereTheFileKeepsThem) {
    ManagerWithTable w;
    w.m->SetGrade(UpgradeType::RollerSpeed, 2);
    w.m->SetGrade(UpgradeType::VIPCash, 3);
    w.m->SetGrade(UpgradeType::OfflineEarningsIncome, 1);
    w.m->SetGrade(UpgradeType::Assistants, 2);
    // Setting the same assistant again must not add a second entry; the file check below expects a
    // single 2.
    w.m->SetGrade(UpgradeType::Assistants, 2);
    auto saved = w.onDisk();
    EXPECT_EQ(saved.RollerSpeedGrade, 2);
    EXPECT_EQ(saved.LevelsProgress[0].VIPCash, 3);
    EXPECT_EQ(saved.LevelsProgress[0].OfflineEarningsIncomes, 1);
    EXPECT_EQ(saved.LevelsProgress[0].AssistantsGrades, (std::vector<int32_t>{2}));
    EXPECT_EQ(w.m->GetGradeOfUpgradeType(UpgradeType::VIPCash), 3);
    EXPECT_FALSE(w.m->IsZeroGrade(UpgradeType::VIPCash));
    EXPECT_TRUE(w.m->IsZeroGrade(UpgradeType::CustomersSpeed));
    EXPECT_TRUE(w.m->IsZeroGrade(UpgradeType::Assistants));
    // Grade 3 of the test ladder has value 1 + 3 and price 3 * 100.
    EXPECT_EQ(w.m->GetGradeValue(UpgradeType::VIPCash), 4.0f);
    EXPECT_EQ(w.m->GetGradePrice(UpgradeType::VIPCash), 300);
    // The getters name their parameter "type" and the setter "upgradeType", and the expected names
    // follow that.
    expectArgumentError([&] { w.m->GetGradeOfUpgradeType(UpgradeType::Cashier); }, "type", true);
    expectArgumentError([&] { w.m->SetGrade(UpgradeType::Cashier, 1); }, "upgradeType", true);
    expectArgumentError([&] { w.m->SetGrade(static_cast<UpgradeType>(19), 1); }, "upgradeType", true);
    expectArgumentError([&] { w.m->UpgradeIsMaxed(UpgradeType::StockMaxMoney); }, "type", true);
}

TEST(ProgressUpgrades, StockGradesWriteTheFileButStoreNothing) {
    ManagerWithTable w;
    const std::string before = ProgressTest::ReadFile(w.env.folder.progress());
    const int writes = w.m->writeCount();
    // The write counter goes up although the file text stays identical, so a write does not prove
    // that something changed.
    w.m->SetGrade(UpgradeType::StockMaxMoney, 4);
    EXPECT_EQ(w.m->writeCount(), writes + 1);
    EXPECT_EQ(ProgressTest::ReadFile(w.env.folder.progress()), before);
    w.m->SaveStockObjectGrades("Stock A", 2, 1);
    // Object names match without regard to case, so this updates the entry of "Stock A" from 2 to
    // 3 instead of adding another.
    w.m->SaveStockObjectGrades("stock a", 3, 1);
    ASSERT_EQ(w.onDisk().LevelsProgress[0].StockGradesState.size(), 1u);
    EXPECT_EQ(w.onDisk().LevelsProgress[0].StockGradesState[0].StockMaxMoneyGrade, 3);
}

TEST(ProgressUpgrades, StoredGradesBeyondTheLadderAreClampedWhereRead) {
    ManagerWithTable w;
    // Editing through this reference skips the setters, which is how out-of-range grades get in.
    auto& level = w.m->progress().LevelsProgress[0];
    level.CustomersSpeed = 40;
    level.RacksGrade = 9;
    w.m->progress().PlayerBagsCapacityGrade = 50;
    EXPECT_EQ(w.m->GetGradeValue(UpgradeType::CustomersSpeed), 5.0f);
    EXPECT_TRUE(w.m->UpgradeIsMaxed(UpgradeType::CustomersSpeed));
    // The table has three rack prices, so 9 comes down to 3.
    EXPECT_EQ(w.m->GetRacksGrade(), 3);
    EXPECT_EQ(w.onDisk().LevelsProgress[0].RacksGrade, 3);  // repaired and saved
    EXPECT_TRUE(w.m->UpgradeIsMaxed(UpgradeType::RacksGrade));
    auto* global = UpgradesSettings::Instance();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(w.m->GetGradeValue(UpgradeType::PlayerBagsCapacity), global->playerBagsCapacity.back().value);
    level.RacksGrade = -2;
    EXPECT_EQ(w.m->GetRacksGrade(), 0);
}

TEST(ProgressUpgrades, AssistantGradesAreRepairedAgainstTheTable) {
    ManagerWithTable w;
    w.m->progress().LevelsProgress[0].AssistantsGrades = {1, 2, 5};
    EXPECT_EQ(w.m->GetAssistantsGrades(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w.onDisk().LevelsProgress[0].AssistantsGrades, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(w.m->IsAssistantBought(2));
    EXPECT_FALSE(w.m->IsAssistantBought(3));
    // Number 4 has no price in the table and the second 1 is a duplicate; both go, and the rest
    // keep their stored order.
    w.m->progress().LevelsProgress[0].AssistantsGrades = {3, 1, 2, 4, 1};
    EXPECT_EQ(w.m->GetAssistantsGrades(), (std::vector<int32_t>{3, 1, 2}));
}

TEST(ProgressBuilding, BuiltNamesReplaceTheirPartPayments) {
    ManagerWithTable w;
    // The lower-case "rack 2" checks that finishing "Rack 2" removes its part payment whatever the
    // case, while "Rack 3" stays.
    w.m->ReplaceBuildsStateArray({{"rack 2", 40}, {"Rack 3", 10}});
    w.m->AddBuiltObjectName("Rack 2");
    auto saved = w.onDisk();
    EXPECT_EQ(saved.LevelsProgress[0].BuiltObjects, (std::vector<std::string>{"Rack 2"}));
    ASSERT_EQ(saved.LevelsProgress[0].BuildsState.size(), 1u);
    EXPECT_EQ(saved.LevelsProgress[0].BuildsState[0].BuildableName, "Rack 3");

    Engine::ScopedLogCapture log;
    w.m->AddBuiltObjectName("RACK 2");
    EXPECT_TRUE(log.sink().contains("Объект <b>RACK 2</b> уже есть в списке построенных!", Engine::LogLevel::Error));
    EXPECT_EQ(w.m->GetBuiltObjectsNameArray().size(), 1u);

    // Passing false files the name under the global list instead of the current level's.
    w.m->AddBuiltObjectName("Shop 2", false);
    EXPECT_EQ(w.onDisk().GlobalBuiltObjects, (std::vector<std::string>{"Shop 2"}));
    w.m->AddCollectedMoneyHeapName("Heap 1");
    w.m->AddCollectedMoneyHeapName("heap 1");
    EXPECT_TRUE(log.sink().contains("Объект <b>heap 1</b> уже есть в списке собранных!", Engine::LogLevel::Error));
    EXPECT_EQ(w.onDisk().LevelsProgress[0].CollectedMoneyHeaps.size(), 1u);
}

TEST(ProgressBuilding, SaleCooldownTextIsTheLocalTime) {
    ManagerWithTable w;
    // 2027-03-04 05:06:07 UTC, shown two hours ahead.
    auto clock = std::make_shared<Engine::ManualWallClock>(1804136767, 7200);
    Engine::WallClock::set(clock);
    const int writes = w.m->writeCount();
    w.m->SetSaleCooldown();
    // The clock is removed before the text is read, so the time must have been fixed when the
    // cooldown was set.
    Engine::WallClock::set(nullptr);
    EXPECT_EQ(w.m->GetSaleCooldown(), std::optional<std::string>("03/04/2027 07:06:07"));
    EXPECT_EQ(w.m->writeCount(), writes);
    EXPECT_EQ(PlayerProgressManager::FormatSaleTime(0), "01/01/1970 00:00:00");
    // 951782400 is midnight on 29 February 2000, so adding 86399 gives the last second of a leap
    // day.
    EXPECT_EQ(PlayerProgressManager::FormatSaleTime(951782400 + 86399), "02/29/2000 23:59:59");
}
