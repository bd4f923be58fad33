/*
 * Holds the progress serializer to its file format from three sides: what it writes, what it reads
 * and what it refuses. ToText and ToJson are compared with each other and with a golden file, byte
 * for byte. Parse is fed saves of older builds, hand-made texts and broken ones; it fills in
 * missing members, pads the store list to sixteen and throws ProgressFormatError for what it
 * cannot accept. ParseTree serves as the reference that Parse has to match, and UpgradeOlderFile
 * is also tried alone on a bare tree.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;
using Engine::Json;

namespace {

// Member order is part of the format: the lists are compared as vectors, so a missing, added or
// swapped member fails. A new member needs its name here at the place where the writer puts it.
const std::vector<std::string> kRootOrder = {
    "Money", "PlayerBagsCapacityGrade", "BagsTakeTimeGrade", "RollerSpeedGrade", "TeleportCooldownGrade", "LevelsProgress", "GoldBars",
    "XP_LEVEL_OLD", "XP_LEVEL_CURRENT", "XP_POINTS", "FAKE_NEXT_XP_MILESTONE", "FAKE_PAST_XP_MILESTONE", "GlobalBuiltObjects",
    "GlobalBuildsState", "LastPositionInOverworld", "LastMoneyReward", "LastGoldReward", "XP_LAST_AMOUNT_ADDED", "UnlockedShops"};
const std::vector<std::string> kLevelOrder = {
    "CashboxMoney", "CashierBought", "AssistantsGrades", "RacksGrade", "AssistantsSpeedGrade", "AssistantsBagsCapacityGrade",
    "CustomersBags", "CustomersSpeed", "CustomersCash", "VIPChance", "VIPCash", "SaleCooldown", "OfflineEarningsIncomes",
    "OfflineEarningsSpeed", "OfflineEarningsCapacity", "BuiltObjects", "RacksItemsState", "StockGradesState", "BuildsState",
    "CollectedMoneyHeaps"};

// This shows the order in the file only because Engine::Json keeps members as they were inserted;
// a plain nlohmann::json would return them sorted by name.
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
        // Above the 32-bit range and different for each store, so a cut value or a mixed-up store
        // shows.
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
    // Six stores were written; ten default ones are appended.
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
    // The appended stores are new ones, so their SaleCooldown is null, unlike the "" the six old
    // stores were given.
    for (size_t i = 6; i < 16; ++i) EXPECT_EQ(p.LevelsProgress[i], LevelProgress{});

    // Written back: every member, in the file's order, int64 values intact.
    std::string text = ProgressSerializer::ToText(p);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    Json back = Json::parse(text);
    EXPECT_EQ(keysOf(back), kRootOrder);
    ASSERT_EQ(back["LevelsProgress"].size(), 16u);
    for (const auto& l : back["LevelsProgress"]) EXPECT_EQ(keysOf(l), kLevelOrder);
    // 2^40 + 123 = 1099511627899, the digits searched for in the text below.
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
    // The largest int64 has more digits than a double can hold, so it comes back intact only if it
    // stays an integer all the way.
    p.Money = std::numeric_limits<int64_t>::max();
    p.GoldBars = (int64_t{1} << 33) + 1;
    p.RollerSpeedGrade = 2;
    p.TeleportCooldownGrade = 3;
    p.XP_POINTS = 12345;
    p.GlobalBuiltObjects = {"Shop 2", "Statue"};
    p.GlobalBuildsState = {{"Shop 3", int64_t{1} << 36}};
    // 1.5 and -2.25 are exact in binary, 0.1 is not: it returns equal only if enough digits are
    // written.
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
    // A default progress has sixteen stores, so the copy lands at index 16, which the next line
    // changes.
    root["LevelsProgress"].push_back(root["LevelsProgress"][0]);
    root["LevelsProgress"][16]["CashboxMoney"] = 77;
    root["Money"] = 18446744073709551615ull;  // beyond int64
    root["GoldBars"] = -40;                   // a balance is never negative
    root["XP_POINTS"] = int64_t{1} << 40;     // beyond int32
    root["LevelsProgress"][0]["RacksGrade"] = 2.0;
    PlayerProgress p = ProgressSerializer::Parse(root.dump());
    ASSERT_EQ(p.LevelsProgress.size(), 17u);
    EXPECT_EQ(p.LevelsProgress[16].CashboxMoney, 77);
    // 2^64 - 1 is clamped to the int64 maximum; reinterpreted as signed it would read -1.
    EXPECT_EQ(p.Money, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(p.GoldBars, 0);
    // 2^40 is clamped to the int32 maximum; keeping just its low 32 bits would give 0.
    EXPECT_EQ(p.XP_POINTS, std::numeric_limits<int32_t>::max());
    // A whole number written with a fraction part, 2.0, still counts as an integer.
    EXPECT_EQ(p.LevelsProgress[0].RacksGrade, 2);
}

TEST(ProgressSerializer, RejectsWhatNoBuildWrote) {
    // The texts range from broken JSON, through valid JSON whose root is no object, such as "42",
    // to a wrong type deep inside a store. The last one shows that text after the closing brace is
    // refused as well.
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
    // The type matters: an exception of the JSON library that escaped as it is would fail this
    // check.
    for (const char* text : cases) EXPECT_THROW(ProgressSerializer::Parse(text), ProgressFormatError) << text;
}

TEST(ProgressSerializer, FileTextIsTheTreesPrettyPrint) {
    PlayerProgress p;
    p.Money = std::numeric_limits<int64_t>::max();
    // Three spellings of a float: a fraction, a whole value that keeps its ".0", and one small
    // enough for an exponent.
    p.LastPositionInOverworld = {0.1f, -3.0f, 1e-7f};
    // Quote, backslash and tab must be escaped, other characters stay as UTF-8, and an empty name
    // is still an entry.
    p.GlobalBuiltObjects = {"Shop \"Jeans\"", "Back\\slash", "Tab\there", "Ünïcode ✓", ""};
    p.GlobalBuildsState = {{"Statue", 5}};
    p.LevelsProgress.resize(17);
    p.LevelsProgress[3].SaleCooldown = "12/31/2026 23:59:59";
    p.LevelsProgress[3].AssistantsGrades = {1, 2};
    p.LevelsProgress[3].RacksItemsState = {{"Rack 1", 4}};
    p.LevelsProgress[3].StockGradesState = {{"Stock", 1, 2}};
    p.LevelsProgress[16].CollectedMoneyHeaps = {"Heap"};
    // dump(2) ends without a newline, so it is added here; ToText writes its own.
    EXPECT_EQ(ProgressSerializer::ToText(p), ProgressSerializer::ToJson(p).dump(2) + "\n");
    EXPECT_EQ(ProgressSerializer::Parse(ProgressSerializer::ToText(p)), p);
}

namespace {

// Binary mode keeps line ends as stored, which the comparison of bytes relies on. A file that
// cannot be opened gives an empty string, caught by the ASSERT in the test.
std::string fixtureText(const char* name) {
    std::ifstream in(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "tests" / "fixtures" / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every saved member away from its default, every list kind both filled and
// empty, the names that need escaping, a sale that never ran beside one that did.
PlayerProgress goldenProgress() {
    // A change to these values must be made in progress-golden.json as well, or the comparisons
    // with it fail.
    PlayerProgress p;
    p.Money = std::numeric_limits<int64_t>::max();
    p.PlayerBagsCapacityGrade = 3;
    p.BagsTakeTimeGrade = 2;
    p.RollerSpeedGrade = 4;
    p.TeleportCooldownGrade = 1;
    p.GoldBars = (int64_t{1} << 33) + 7;
    p.XP_LEVEL_OLD = 4;
    p.XP_LEVEL_CURRENT = 5;
    p.XP_POINTS = 123456;
    p.FAKE_NEXT_XP_MILESTONE = 20000;
    p.FAKE_PAST_XP_MILESTONE = 15000;
    p.GlobalBuiltObjects = {"Shop \"Jeans\"", "Back\\slash", "Tab\there", "Ünïcode ✓", ""};
    p.GlobalBuildsState = {{"Shop 3", int64_t{1} << 36}};
    p.LastPositionInOverworld = {1.5f, -2.25f, 0.1f};
    p.LastMoneyReward = int64_t{1} << 50;
    p.LastGoldReward = 25;
    p.XP_LAST_AMOUNT_ADDED = 40;
    p.UnlockedShops = 3;
    // Two stores, not sixteen: the second stays at its defaults and supplies the empty lists and
    // the null sale.
    p.LevelsProgress.resize(2);
    auto& l = p.LevelsProgress[0];
    l.CashboxMoney = int64_t{5'000'000'000};
    l.CashierBought = true;
    l.AssistantsGrades = {1, 3};
    l.RacksGrade = 2;
    l.AssistantsSpeedGrade = 1;
    l.AssistantsBagsCapacityGrade = 2;
    l.CustomersBags = 3;
    l.CustomersSpeed = 4;
    l.CustomersCash = 5;
    l.VIPChance = 6;
    l.VIPCash = 7;
    l.SaleCooldown = "12/31/2026 23:59:59";
    l.OfflineEarningsIncomes = 8;
    l.OfflineEarningsSpeed = 9;
    l.OfflineEarningsCapacity = 10;
    l.BuiltObjects = {"Rack 1", "Cashbox"};
    // The rack with 0 items has to be written too, not dropped as empty.
    l.RacksItemsState = {{"Rack 1", 4}, {"Rack 2", 0}};
    l.StockGradesState = {{"Stock A", 1, 2}};
    l.BuildsState = {{"Rack 3", 250}};
    l.CollectedMoneyHeaps = {"Heap 1"};
    return p;
}

} // namespace

TEST(ProgressSerializer, WritesTheGoldenFileAndReadsItBack) {
    const std::string golden = fixtureText("progress-golden.json");
    ASSERT_FALSE(golden.empty());
    const PlayerProgress p = goldenProgress();
    EXPECT_EQ(ProgressSerializer::ToText(p), golden);
    EXPECT_EQ(ProgressSerializer::ToJson(p).dump(2) + "\n", golden);
    PlayerProgress expected = p;
    // Writing keeps the two stores as they are, but reading pads them to kLevelsCount, so the
    // expected value is padded the same way.
    expected.LevelsProgress.resize(PlayerProgress::kLevelsCount);
    EXPECT_EQ(ProgressSerializer::Parse(golden), expected);
}

TEST(ProgressSerializer, ErrorNamesTheFaultyMember) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Paths start at "progress", join members with a dot and count list entries from 0. In [{}, 3]
    // the empty object is accepted as a store, so the fault is the 3 at LevelsProgress[1]. Each
    // message then gives the type wanted and the type found.
    const Case cases[] = {
        {"{\"Money\": \"lots\"}", "progress.Money: expected an integer, found a string"},
        {"{\"LevelsProgress\": [{}, 3]}", "progress.LevelsProgress[1]: expected an object, found an integer"},
        {"{\"LevelsProgress\": [{}, {\"BuiltObjects\": [\"a\", 1]}]}", "progress.LevelsProgress[1].BuiltObjects[1]: expected a string, found an integer"},
        {"{\"LevelsProgress\": [{\"RacksItemsState\": [{\"RackName\": \"R\", \"Items\": []}]}]}",
         "progress.LevelsProgress[0].RacksItemsState[0].Items: expected an integer, found an array"},
        {"{\"LevelsProgress\": [{\"CashierBought\": \"yes\"}]}", "progress.LevelsProgress[0].CashierBought: expected a boolean, found a string"},
        {"{\"LevelsProgress\": [{\"SaleCooldown\": 5}]}", "progress.LevelsProgress[0].SaleCooldown: expected a string, found an integer"},
        {"{\"LevelsProgress\": [{\"AssistantsGrades\": [1, \"2\"]}]}", "progress.LevelsProgress[0].AssistantsGrades[1]: expected an integer, found a string"},
        {"{\"LevelsProgress\": {}}", "progress.LevelsProgress: expected an array, found an object"},
        {"{\"GlobalBuildsState\": [{\"BuildableName\": \"a\", \"MoneyToComplete\": true}]}",
         "progress.GlobalBuildsState[0].MoneyToComplete: expected an integer, found a boolean"},
        {"{\"LastPositionInOverworld\": {\"x\": 1, \"y\": \"up\"}}", "progress.LastPositionInOverworld.y: expected a number, found a string"},
        {"{\"LastPositionInOverworld\": [0, 0, 0]}", "progress.LastPositionInOverworld: expected an object, found an array"},
        {"[]", "progress: expected an object, found an array"},
    };
    for (const auto& c : cases) {
        try {
            ProgressSerializer::Parse(c.text);
            // Reached only when Parse did not throw; it records the failure and lets the other
            // cases run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ProgressFormatError& e) {
            // The full message is compared, so a change of wording has to be made in the table
            // too.
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(ProgressSerializer, UpgradeAddsOnlyWhatOlderBuildsLacked) {
    // In the first store SaleCooldown is present as null and stays null; the second lacks it and
    // gets "". VIPChance likewise stays 3 in one and becomes 0 in the other.
    Json root = Json::parse(R"({"Money": 7, "GoldBars": 5, "LevelsProgress": [{"VIPChance": 3, "SaleCooldown": null}, {}]})");
    ProgressSerializer::UpgradeOlderFile(root);
    // Values a file holds stay; members every build wrote are not invented.
    const auto expected = nlohmann::json::parse(R"({
        "Money": 7, "GoldBars": 5,
        "TeleportCooldownGrade": 0, "RollerSpeedGrade": 0, "XP_LEVEL_OLD": 1, "XP_LEVEL_CURRENT": 1, "XP_POINTS": 0,
        "FAKE_NEXT_XP_MILESTONE": 10000, "FAKE_PAST_XP_MILESTONE": 10000, "GlobalBuiltObjects": [], "GlobalBuildsState": [],
        "LastPositionInOverworld": {"x": 0.0, "y": 0.0, "z": 0.0}, "LastMoneyReward": 0, "LastGoldReward": 0,
        "XP_LAST_AMOUNT_ADDED": 0, "UnlockedShops": 1,
        "LevelsProgress": [
            {"VIPChance": 3, "VIPCash": 0, "BuildsState": [], "CollectedMoneyHeaps": [], "SaleCooldown": null,
             "OfflineEarningsIncomes": 0, "OfflineEarningsSpeed": 0, "OfflineEarningsCapacity": 0},
            {"VIPChance": 0, "VIPCash": 0, "BuildsState": [], "CollectedMoneyHeaps": [], "SaleCooldown": "",
             "OfflineEarningsIncomes": 0, "OfflineEarningsSpeed": 0, "OfflineEarningsCapacity": 0}
        ]})");
    ASSERT_EQ(root["LevelsProgress"].size(), 16u);
    // Parsed again into plain nlohmann::json, where the order of members plays no part; this check
    // is about names and values only.
    nlohmann::json upgraded = nlohmann::json::parse(root.dump());
    auto padded = upgraded["LevelsProgress"];
    // Cuts the sixteen stores back to the two given ones, as the expected tree lists no more. The
    // range comes from a copy, so replacing the member does not pull it away.
    upgraded["LevelsProgress"] = nlohmann::json(padded.begin(), padded.begin() + 2);
    EXPECT_EQ(upgraded, expected);
    // Stores added to reach sixteen are whole new stores: a sale never ran there.
    for (size_t i = 2; i < 16; ++i) {
        EXPECT_EQ(keysOf(root["LevelsProgress"][i]), kLevelOrder);
        EXPECT_TRUE(root["LevelsProgress"][i]["SaleCooldown"].is_null());
    }
}

namespace OnePassReading {

std::string goldenText() {
    std::ifstream in(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "tests/fixtures/progress-golden.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// What a reader made of a text: the progress and the map note, or the error.
std::string outcome(PlayerProgress (*parse)(std::string_view, ProgressSerializer::ParseNotes*), const std::string& text) {
    try {
        // New for each call, so a note set by an earlier text cannot carry over.
        ProgressSerializer::ParseNotes notes;
        PlayerProgress p = parse(text, &notes);
        return ProgressSerializer::ToText(p) + (notes.hadUnlockedShops ? "with the map" : "before the map");
    } catch (const ProgressFormatError& e) {
        return std::string("error: ") + e.what();
    }
}

} // namespace OnePassReading

// The one-pass reader is held to the tree reader: the same progress (and the
// same note of the file's age) or the same error, for files of every age and
// for the odd things a file edited by hand holds.
TEST(ProgressSerializer, OnePassReadingMatchesTheTreeReader) {
    // No expected results stand here, as the tree reader supplies them; a new odd text can simply
    // be added. With duplicates the whole earlier value goes: the position holding x = 1.5 is
    // replaced by the one holding y = 2, and the rack named "A" with 2 items by a nameless one
    // with 3. A reader that fills its members as it goes must therefore reset them at the second
    // occurrence.
    const std::vector<std::string> texts = {
        OnePassReading::goldenText(),
        "{}",
        "{\"Money\": 12, \"LevelsProgress\": [{\"CashboxMoney\": 5, \"BuiltObjects\": [\"Desk\", null, \"Rack 1\"]}]}",
        // out of order, unknown members (nested too), duplicates: the last one counts
        "{\"UnlockedShops\": 2, \"Extra\": {\"a\": [1, {\"b\": null}]}, \"Money\": 1, \"Money\": 7, \"GoldBars\": -3}",
        "{\"LastPositionInOverworld\": {\"x\": 1.5, \"q\": 2}, \"LastPositionInOverworld\": {\"y\": 2}}",
        "{\"LevelsProgress\": [{\"RacksItemsState\": [{\"RackName\": \"A\", \"Items\": 2}]}], "
        "\"LevelsProgress\": [{\"RacksItemsState\": [{\"Items\": 3}]}]}",
        // nulls: members keep the new progress's defaults, list holes read as 0 or nothing
        "{\"Money\": null, \"LevelsProgress\": null, \"GlobalBuiltObjects\": null, \"UnlockedShops\": null, \"XP_POINTS\": null}",
        "{\"LevelsProgress\": [{\"AssistantsGrades\": [1, null, 3], \"SaleCooldown\": null, \"VIPChance\": null}]}",
        // numbers as older builds and hand edits wrote them
        "{\"Money\": 1.9e3, \"PlayerBagsCapacityGrade\": 9999999999, \"BagsTakeTimeGrade\": -9999999999, \"GoldBars\": 18446744073709551615}",
        "{\"LevelsProgress\": [{\"CashierBought\": 1, \"CashboxMoney\": -5}, {\"CashierBought\": 0}], "
        "\"LastPositionInOverworld\": {\"x\": 1e300, \"y\": -2, \"z\": 3}}",
        "{\"LevelsProgress\": [" + [] {
            std::string s;
            // Twenty stores graded 0 to 19, four beyond sixteen, each after the first with a comma
            // in front.
            for (int i = 0; i < 20; ++i) s += std::string(i ? "," : "") + "{\"RacksGrade\": " + std::to_string(i) + "}";
            return s;
        }() + "]}",
        // refusals
        "[]", "3", "null", "{\"Money\": \"lots\"}", "{\"LevelsProgress\": [{}, 3]}", "{\"LevelsProgress\": [null]}",
        "{\"LevelsProgress\": [{\"RacksItemsState\": [{\"Items\": []}]}]}", "{\"LevelsProgress\": {}}",
        "{\"GlobalBuildsState\": [{\"MoneyToComplete\": true}]}", "{\"LastPositionInOverworld\": [0, 0, 0]}",
        "{\"GlobalBuiltObjects\": [1]}", "{\"LevelsProgress\": [{\"CashierBought\": \"yes\"}]}", "{\"LevelsProgress\": [{\"VIPChance\": {}}]}",
        "{\"Money\": 1", "", "{\"Money\": 1}}", std::string(200, '[') + std::string(200, ']'),
    };
    for (const auto& text : texts) {
        const std::string tree = OnePassReading::outcome(&ProgressSerializer::ParseTree, text);
        const std::string onePass = OnePassReading::outcome(&ProgressSerializer::Parse, text);
        // rfind with position 0 tests for a prefix. For text that is not JSON, both readers must
        // say so, but the details after the prefix may differ.
        if (tree.rfind("error: progress: not valid JSON", 0) == 0) {
            // The parse error's own wording comes from the library either way.
            EXPECT_EQ(onePass.rfind("error: progress: not valid JSON", 0), 0u) << text << "\n" << onePass;
            continue;
        }
        // The text printed on failure is cut to 300 characters, the comparison is not.
        EXPECT_EQ(onePass, tree) << text.substr(0, 300);
    }
}
