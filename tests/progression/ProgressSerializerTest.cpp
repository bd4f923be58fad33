#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;
using Engine::Json;

namespace {

const std::vector<std::string> kRootOrder = {
    "Money", "PlayerBagsCapacityGrade", "BagsTakeTimeGrade", "RollerSpeedGrade", "TeleportCooldownGrade", "LevelsProgress", "GoldBars",
    "XP_LEVEL_OLD", "XP_LEVEL_CURRENT", "XP_POINTS", "FAKE_NEXT_XP_MILESTONE", "FAKE_PAST_XP_MILESTONE", "GlobalBuiltObjects",
    "GlobalBuildsState", "LastPositionInOverworld", "LastMoneyReward", "LastGoldReward", "XP_LAST_AMOUNT_ADDED", "UnlockedShops"};
const std::vector<std::string> kLevelOrder = {
    "CashboxMoney", "CashierBought", "AssistantsGrades", "RacksGrade", "AssistantsSpeedGrade", "AssistantsBagsCapacityGrade",
    "CustomersBags", "CustomersSpeed", "CustomersCash", "VIPChance", "VIPCash", "SaleCooldown", "OfflineEarningsIncomes",
    "OfflineEarningsSpeed", "OfflineEarningsCapacity", "BuiltObjects", "RacksItemsState", "StockGradesState", "BuildsState",
    "CollectedMoneyHeaps"};

std::vector<std::string> keysOf(const Json& o) {
    std::vector<std::string> k;
    for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
    return k;
}

// A save of a build from before gold bars, experience and the map: six stores,
// and none of the members those builds did not know.
std::string olderSave() {
    Json levels = Json::array();
    for (int i = 0; i < 6; ++i) {
        Json l = Json::object();
        l["CashboxMoney"] = int64_t{5'000'000'000} + i;
        l["CashierBought"] = i % 2 == 0;
        l["AssistantsGrades"] = Json::array({1, 2});
        l["RacksGrade"] = i;
        l["AssistantsSpeedGrade"] = 1;
        l["AssistantsBagsCapacityGrade"] = 2;
        l["CustomersBags"] = 3;
        l["CustomersSpeed"] = 1;
        l["CustomersCash"] = 4;
        l["BuiltObjects"] = Json::array({"Rack 1", "Cashbox " + std::to_string(i)});
        l["RacksItemsState"] = Json::array({Json{{"RackName", "Rack 1"}, {"Items", 7}}});
        l["StockGradesState"] = Json::array({Json{{"StockName", "Stock A"}, {"StockMaxMoneyGrade", 2}, {"StockMoneyGainTimeGrade", 1}}});
        levels.push_back(l);
    }
    Json root = Json::object();
    root["Money"] = (int64_t{1} << 40) + 123;  // beyond 32 bits
    root["PlayerBagsCapacityGrade"] = 3;
    root["BagsTakeTimeGrade"] = 2;
    root["LevelsProgress"] = levels;
    return root.dump(4);
}

} // namespace

TEST(ProgressSerializer, OlderSaveKeepsItsValuesAndComesBackComplete) {
    PlayerProgress p = ProgressSerializer::Parse(olderSave());
    EXPECT_EQ(p.Money, (int64_t{1} << 40) + 123);
    EXPECT_EQ(p.PlayerBagsCapacityGrade, 3);
    EXPECT_EQ(p.BagsTakeTimeGrade, 2);
    // Members the old build did not write take their defaults.
    EXPECT_EQ(p.XP_POINTS, 0);
    EXPECT_EQ(p.XP_LEVEL_CURRENT, 1);
    EXPECT_EQ(p.FAKE_NEXT_XP_MILESTONE, 10000);
    EXPECT_EQ(p.UnlockedShops, 1);
    EXPECT_TRUE(p.GlobalBuildsState.empty());
    ASSERT_EQ(p.LevelsProgress.size(), 16u);
    for (int i = 0; i < 6; ++i) {
        const auto& l = p.LevelsProgress[static_cast<size_t>(i)];
        EXPECT_EQ(l.CashboxMoney, int64_t{5'000'000'000} + i);
        EXPECT_EQ(l.CashierBought, i % 2 == 0);
        EXPECT_EQ(l.RacksGrade, i);
        EXPECT_EQ(l.CustomersCash, 4);
        EXPECT_EQ(l.BuiltObjects.back(), "Cashbox " + std::to_string(i));
        EXPECT_EQ(l.RacksItemsState.at(0).Items, 7);
        EXPECT_EQ(l.StockGradesState.at(0).StockMaxMoneyGrade, 2);
        EXPECT_EQ(l.SaleCooldown, std::optional<std::string>(""));  // the upgrade's empty text
        EXPECT_EQ(l.VIPChance, 0);
    }
    for (size_t i = 6; i < 16; ++i) EXPECT_EQ(p.LevelsProgress[i], LevelProgress{});

    // Written back: every member, in the file's order, int64 values intact.
    std::string text = ProgressSerializer::ToText(p);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    Json back = Json::parse(text);
    EXPECT_EQ(keysOf(back), kRootOrder);
    ASSERT_EQ(back["LevelsProgress"].size(), 16u);
    for (const auto& l : back["LevelsProgress"]) EXPECT_EQ(keysOf(l), kLevelOrder);
    EXPECT_EQ(back["Money"].get<int64_t>(), (int64_t{1} << 40) + 123);
    EXPECT_EQ(back["LevelsProgress"][5]["CashboxMoney"].get<int64_t>(), int64_t{5'000'000'000} + 5);
    EXPECT_EQ(keysOf(back["LastPositionInOverworld"]), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(keysOf(back["LevelsProgress"][0]["StockGradesState"][0]),
              (std::vector<std::string>{"StockName", "StockMaxMoneyGrade", "StockMoneyGainTimeGrade"}));
    // Pretty-printed: one member per line.
    EXPECT_NE(text.find("\n  \"Money\": 1099511627899,\n"), std::string::npos);
}

TEST(ProgressSerializer, RoundTripKeepsEverything) {
    PlayerProgress p = PlayerProgress::CreateNew();
    p.Money = std::numeric_limits<int64_t>::max();
    p.GoldBars = (int64_t{1} << 33) + 1;
    p.RollerSpeedGrade = 2;
    p.TeleportCooldownGrade = 3;
    p.XP_POINTS = 12345;
    p.GlobalBuiltObjects = {"Shop 2", "Statue"};
    p.GlobalBuildsState = {{"Shop 3", int64_t{1} << 36}};
    p.LastPositionInOverworld = {1.5f, -2.25f, 0.1f};
    p.LastMoneyReward = int64_t{1} << 50;
    p.UnlockedShops = 3;
    auto& l = p.LevelsProgress[2];
    l.CashboxMoney = 99;
    l.AssistantsGrades = {1, 3};
    l.SaleCooldown = "01/02/2027 13:04:05";
    l.OfflineEarningsCapacity = 4;
    l.BuildsState = {{"Rack 4", 250}};
    l.CollectedMoneyHeaps = {"Heap ä"};
    PlayerProgress back = ProgressSerializer::Parse(ProgressSerializer::ToText(p));
    EXPECT_EQ(back, p);
    // A sale that never ran stays null, not "".
    EXPECT_FALSE(back.LevelsProgress[0].SaleCooldown.has_value());
}

TEST(ProgressSerializer, LongerListsStayAndNumbersSaturate) {
    Json root = Json::parse(ProgressSerializer::ToText(PlayerProgress{}));
    root["LevelsProgress"].push_back(root["LevelsProgress"][0]);
    root["LevelsProgress"][16]["CashboxMoney"] = 77;
    root["Money"] = 18446744073709551615ull;  // beyond int64
    root["GoldBars"] = -40;                   // a balance is never negative
    root["XP_POINTS"] = int64_t{1} << 40;     // beyond int32
    root["LevelsProgress"][0]["RacksGrade"] = 2.0;
    PlayerProgress p = ProgressSerializer::Parse(root.dump());
    ASSERT_EQ(p.LevelsProgress.size(), 17u);
    EXPECT_EQ(p.LevelsProgress[16].CashboxMoney, 77);
    EXPECT_EQ(p.Money, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(p.GoldBars, 0);
    EXPECT_EQ(p.XP_POINTS, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(p.LevelsProgress[0].RacksGrade, 2);
}

TEST(ProgressSerializer, RejectsWhatNoBuildWrote) {
    const char* cases[] = {
        "",
        "{",
        "[]",
        "42",
        "{\"Money\": \"lots\"}",
        "{\"LevelsProgress\": {}}",
        "{\"LevelsProgress\": [3]}",
        "{\"LevelsProgress\": [{\"BuiltObjects\": [1]}]}",
        "{\"LevelsProgress\": [{\"CashierBought\": \"yes\"}]}",
        "{\"GlobalBuildsState\": [{\"BuildableName\": 5}]}",
        "{\"LastPositionInOverworld\": [0, 0, 0]}",
        "{\"Money\": 1} trailing",
    };
    for (const char* text : cases) EXPECT_THROW(ProgressSerializer::Parse(text), ProgressFormatError) << text;
}

TEST(ProgressSerializer, FileTextIsTheTreesPrettyPrint) {
    PlayerProgress p;
    p.Money = std::numeric_limits<int64_t>::max();
    p.LastPositionInOverworld = {0.1f, -3.0f, 1e-7f};
    p.GlobalBuiltObjects = {"Shop \"Jeans\"", "Back\\slash", "Tab\there", "Ünïcode ✓", ""};
    p.GlobalBuildsState = {{"Statue", 5}};
    p.LevelsProgress.resize(17);
    p.LevelsProgress[3].SaleCooldown = "12/31/2026 23:59:59";
    p.LevelsProgress[3].AssistantsGrades = {1, 2};
    p.LevelsProgress[3].RacksItemsState = {{"Rack 1", 4}};
    p.LevelsProgress[3].StockGradesState = {{"Stock", 1, 2}};
    p.LevelsProgress[16].CollectedMoneyHeaps = {"Heap"};
    EXPECT_EQ(ProgressSerializer::ToText(p), ProgressSerializer::ToJson(p).dump(2) + "\n");
    EXPECT_EQ(ProgressSerializer::Parse(ProgressSerializer::ToText(p)), p);
}
