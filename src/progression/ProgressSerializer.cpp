#include "progression/ProgressSerializer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <iterator>

#include "platform/core/Numbers.h"
#include "platform/core/Registry.h"

namespace Brindlex::System::Progression {

using Engine::Json;

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& expected, const Json& found) {
    throw ProgressFormatError(where + ": expected " + expected + ", found " + Engine::jsonKindName(found));
}

const Json* member(const Json& obj, const char* name) {
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}

// Integers as any build wrote them; a value beyond the type saturates rather
// than wrapping. Null (never written by us) keeps the default.
int64_t toInt64(const Json& v, const std::string& where, int64_t def) {
    if (v.is_null()) return def;
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(Engine::Money::kMax) ? Engine::Money::kMax : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return Engine::Money::fromDouble(std::trunc(v.get<double>()));
    fail(where, "an integer", v);
}

int32_t toInt32(const Json& v, const std::string& where, int32_t def) {
    int64_t x = toInt64(v, where, def);
    return static_cast<int32_t>(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool toBool(const Json& v, const std::string& where, bool def) {
    if (v.is_null()) return def;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int64_t>() != 0;
    fail(where, "a boolean", v);
}

float toFloat(const Json& v, const std::string& where, float def) {
    if (v.is_null()) return def;
    if (!v.is_number()) fail(where, "a number", v);
    double d = v.get<double>();
    constexpr double kMaxF = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -kMaxF, kMaxF));
}

std::string toString(const Json& v, const std::string& where) {
    if (!v.is_string()) fail(where, "a string", v);
    return v.get<std::string>();
}

const Json* arrayMember(const Json& obj, const char* name, const std::string& where) {
    const Json* v = member(obj, name);
    if (!v || v->is_null()) return nullptr;
    if (!v->is_array()) fail(where + "." + name, "an array", *v);
    return v;
}

template <class T, class F> void readArray(const Json& obj, const char* name, const std::string& where, std::vector<T>& out, F readOne) {
    const Json* a = arrayMember(obj, name, where);
    if (!a) return;
    out.clear();
    out.reserve(a->size());
    size_t i = 0;
    for (const auto& e : *a) readOne(e, where + "." + name + "[" + std::to_string(i++) + "]", out);
}

void readStrings(const Json& obj, const char* name, const std::string& where, std::vector<std::string>& out) {
    readArray(obj, name, where, out, [](const Json& e, const std::string& w, std::vector<std::string>& o) {
        if (e.is_null()) return;  // a hole in a list of names names nothing
        o.push_back(toString(e, w));
    });
}

void requireObject(const Json& v, const std::string& where) {
    if (!v.is_object()) fail(where, "an object", v);
}

#define READ_INT64(obj, out, name, where) \
    if (const Json* v_ = member(obj, #name)) out.name = toInt64(*v_, where + "." #name, out.name)
#define READ_INT32(obj, out, name, where) \
    if (const Json* v_ = member(obj, #name)) out.name = toInt32(*v_, where + "." #name, out.name)

void readBuildStates(const Json& obj, const char* name, const std::string& where, std::vector<BuildState>& out) {
    readArray(obj, name, where, out, [](const Json& e, const std::string& w, std::vector<BuildState>& o) {
        requireObject(e, w);
        BuildState b;
        if (const Json* v = member(e, "BuildableName"); v && !v->is_null()) b.BuildableName = toString(*v, w + ".BuildableName");
        READ_INT64(e, b, MoneyToComplete, w);
        if (b.MoneyToComplete < 0) b.MoneyToComplete = 0;
        o.push_back(std::move(b));
    });
}

LevelProgress readLevel(const Json& e, const std::string& w) {
    requireObject(e, w);
    LevelProgress l;
    READ_INT64(e, l, CashboxMoney, w);
    if (l.CashboxMoney < 0) l.CashboxMoney = 0;
    if (const Json* v = member(e, "CashierBought")) l.CashierBought = toBool(*v, w + ".CashierBought", false);
    readArray(e, "AssistantsGrades", w, l.AssistantsGrades,
              [](const Json& g, const std::string& gw, std::vector<int32_t>& o) { o.push_back(toInt32(g, gw, 0)); });
    READ_INT32(e, l, RacksGrade, w);
    READ_INT32(e, l, AssistantsSpeedGrade, w);
    READ_INT32(e, l, AssistantsBagsCapacityGrade, w);
    READ_INT32(e, l, CustomersBags, w);
    READ_INT32(e, l, CustomersSpeed, w);
    READ_INT32(e, l, CustomersCash, w);
    READ_INT32(e, l, VIPChance, w);
    READ_INT32(e, l, VIPCash, w);
    if (const Json* v = member(e, "SaleCooldown"); v && !v->is_null()) l.SaleCooldown = toString(*v, w + ".SaleCooldown");
    READ_INT32(e, l, OfflineEarningsIncomes, w);
    READ_INT32(e, l, OfflineEarningsSpeed, w);
    READ_INT32(e, l, OfflineEarningsCapacity, w);
    readStrings(e, "BuiltObjects", w, l.BuiltObjects);
    readArray(e, "RacksItemsState", w, l.RacksItemsState, [](const Json& r, const std::string& rw, std::vector<RackState>& o) {
        requireObject(r, rw);
        RackState s;
        if (const Json* v = member(r, "RackName"); v && !v->is_null()) s.RackName = toString(*v, rw + ".RackName");
        READ_INT32(r, s, Items, rw);
        o.push_back(std::move(s));
    });
    readArray(e, "StockGradesState", w, l.StockGradesState, [](const Json& r, const std::string& rw, std::vector<StockGrades>& o) {
        requireObject(r, rw);
        StockGrades s;
        if (const Json* v = member(r, "StockName"); v && !v->is_null()) s.StockName = toString(*v, rw + ".StockName");
        READ_INT32(r, s, StockMaxMoneyGrade, rw);
        READ_INT32(r, s, StockMoneyGainTimeGrade, rw);
        o.push_back(std::move(s));
    });
    readBuildStates(e, "BuildsState", w, l.BuildsState);
    readStrings(e, "CollectedMoneyHeaps", w, l.CollectedMoneyHeaps);
    return l;
}

Json buildStatesJson(const std::vector<BuildState>& states) {
    Json a = Json::array();
    for (const auto& b : states) {
        Json o = Json::object();
        o["BuildableName"] = b.BuildableName;
        o["MoneyToComplete"] = b.MoneyToComplete;
        a.push_back(std::move(o));
    }
    return a;
}

Json levelJson(const LevelProgress& l) {
    Json o = Json::object();
    o["CashboxMoney"] = l.CashboxMoney;
    o["CashierBought"] = l.CashierBought;
    o["AssistantsGrades"] = l.AssistantsGrades;
    o["RacksGrade"] = l.RacksGrade;
    o["AssistantsSpeedGrade"] = l.AssistantsSpeedGrade;
    o["AssistantsBagsCapacityGrade"] = l.AssistantsBagsCapacityGrade;
    o["CustomersBags"] = l.CustomersBags;
    o["CustomersSpeed"] = l.CustomersSpeed;
    o["CustomersCash"] = l.CustomersCash;
    o["VIPChance"] = l.VIPChance;
    o["VIPCash"] = l.VIPCash;
    o["SaleCooldown"] = l.SaleCooldown ? Json(*l.SaleCooldown) : Json(nullptr);
    o["OfflineEarningsIncomes"] = l.OfflineEarningsIncomes;
    o["OfflineEarningsSpeed"] = l.OfflineEarningsSpeed;
    o["OfflineEarningsCapacity"] = l.OfflineEarningsCapacity;
    o["BuiltObjects"] = l.BuiltObjects;
    Json racks = Json::array();
    for (const auto& r : l.RacksItemsState) {
        Json x = Json::object();
        x["RackName"] = r.RackName;
        x["Items"] = r.Items;
        racks.push_back(std::move(x));
    }
    o["RacksItemsState"] = std::move(racks);
    Json stocks = Json::array();
    for (const auto& s : l.StockGradesState) {
        Json x = Json::object();
        x["StockName"] = s.StockName;
        x["StockMaxMoneyGrade"] = s.StockMaxMoneyGrade;
        x["StockMoneyGainTimeGrade"] = s.StockMoneyGainTimeGrade;
        stocks.push_back(std::move(x));
    }
    o["StockGradesState"] = std::move(stocks);
    o["BuildsState"] = buildStatesJson(l.BuildsState);
    o["CollectedMoneyHeaps"] = l.CollectedMoneyHeaps;
    return o;
}

void addIfMissing(Json& obj, const char* name, Json value) {
    if (!obj.contains(name)) obj[name] = std::move(value);
}

} // namespace

Json ProgressSerializer::ToJson(const PlayerProgress& p) {
    Json o = Json::object();
    o["Money"] = p.Money;
    o["PlayerBagsCapacityGrade"] = p.PlayerBagsCapacityGrade;
    o["BagsTakeTimeGrade"] = p.BagsTakeTimeGrade;
    o["RollerSpeedGrade"] = p.RollerSpeedGrade;
    o["TeleportCooldownGrade"] = p.TeleportCooldownGrade;
    Json levels = Json::array();
    for (const auto& l : p.LevelsProgress) levels.push_back(levelJson(l));
    o["LevelsProgress"] = std::move(levels);
    o["GoldBars"] = p.GoldBars;
    o["XP_LEVEL_OLD"] = p.XP_LEVEL_OLD;
    o["XP_LEVEL_CURRENT"] = p.XP_LEVEL_CURRENT;
    o["XP_POINTS"] = p.XP_POINTS;
    o["FAKE_NEXT_XP_MILESTONE"] = p.FAKE_NEXT_XP_MILESTONE;
    o["FAKE_PAST_XP_MILESTONE"] = p.FAKE_PAST_XP_MILESTONE;
    o["GlobalBuiltObjects"] = p.GlobalBuiltObjects;
    o["GlobalBuildsState"] = buildStatesJson(p.GlobalBuildsState);
    Json pos = Json::object();
    pos["x"] = p.LastPositionInOverworld.x;
    pos["y"] = p.LastPositionInOverworld.y;
    pos["z"] = p.LastPositionInOverworld.z;
    o["LastPositionInOverworld"] = std::move(pos);
    o["LastMoneyReward"] = p.LastMoneyReward;
    o["LastGoldReward"] = p.LastGoldReward;
    o["XP_LAST_AMOUNT_ADDED"] = p.XP_LAST_AMOUNT_ADDED;
    o["UnlockedShops"] = p.UnlockedShops;
    return o;
}

namespace {

// The file text written straight from the records: the same text as the tree's
// two-space pretty print, without building the tree (a save is then a few
// string appends instead of thousands of small allocations).
class TextWriter {
public:
    std::string out;

    void open(char c) {
        out += c;
        ++depth_;
        first_ = true;
    }
    void close(char c) {
        --depth_;
        if (first_) {  // empty: "[]" / "{}"
            out += c;
        } else {
            newline();
            out += c;
        }
        first_ = false;
    }
    void key(const char* k) {
        item();
        out += '"';
        out += k;
        out += "\": ";
    }
    void item() {
        if (!first_) out += ',';
        newline();
        first_ = false;
    }
    void value(int64_t v) { fmt::format_to(std::back_inserter(out), "{}", v); }
    void value(bool v) { out += v ? "true" : "false"; }
    void value(float v) { out += Json(static_cast<double>(v)).dump(); }
    void null() { out += "null"; }
    void value(const std::string& v) {
        bool plain = true;
        for (unsigned char c : v)
            if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
                plain = false;
                break;
            }
        if (plain) {
            out += '"';
            out += v;
            out += '"';
        } else {
            out += Json(v).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }

    template <class T> void member(const char* k, const T& v) {
        key(k);
        value(v);
    }
    void member(const char* k, int32_t v) { member(k, static_cast<int64_t>(v)); }

    void strings(const char* k, const std::vector<std::string>& list) {
        key(k);
        open('[');
        for (const auto& s : list) {
            item();
            value(s);
        }
        close(']');
    }
    void ints(const char* k, const std::vector<int32_t>& list) {
        key(k);
        open('[');
        for (int32_t v : list) {
            item();
            value(static_cast<int64_t>(v));
        }
        close(']');
    }
    void buildStates(const char* k, const std::vector<BuildState>& list) {
        key(k);
        open('[');
        for (const auto& b : list) {
            item();
            open('{');
            member("BuildableName", b.BuildableName);
            member("MoneyToComplete", b.MoneyToComplete);
            close('}');
        }
        close(']');
    }

private:
    void newline() {
        out += '\n';
        out.append(static_cast<size_t>(depth_) * 2, ' ');
    }
    int depth_ = 0;
    bool first_ = true;
};

void writeLevel(TextWriter& w, const LevelProgress& l) {
    w.open('{');
    w.member("CashboxMoney", l.CashboxMoney);
    w.member("CashierBought", l.CashierBought);
    w.ints("AssistantsGrades", l.AssistantsGrades);
    w.member("RacksGrade", l.RacksGrade);
    w.member("AssistantsSpeedGrade", l.AssistantsSpeedGrade);
    w.member("AssistantsBagsCapacityGrade", l.AssistantsBagsCapacityGrade);
    w.member("CustomersBags", l.CustomersBags);
    w.member("CustomersSpeed", l.CustomersSpeed);
    w.member("CustomersCash", l.CustomersCash);
    w.member("VIPChance", l.VIPChance);
    w.member("VIPCash", l.VIPCash);
    w.key("SaleCooldown");
    if (l.SaleCooldown) w.value(*l.SaleCooldown);
    else w.null();
    w.member("OfflineEarningsIncomes", l.OfflineEarningsIncomes);
    w.member("OfflineEarningsSpeed", l.OfflineEarningsSpeed);
    w.member("OfflineEarningsCapacity", l.OfflineEarningsCapacity);
    w.strings("BuiltObjects", l.BuiltObjects);
    w.key("RacksItemsState");
    w.open('[');
    for (const auto& r : l.RacksItemsState) {
        w.item();
        w.open('{');
        w.member("RackName", r.RackName);
        w.member("Items", r.Items);
        w.close('}');
    }
    w.close(']');
    w.key("StockGradesState");
    w.open('[');
    for (const auto& s : l.StockGradesState) {
        w.item();
        w.open('{');
        w.member("StockName", s.StockName);
        w.member("StockMaxMoneyGrade", s.StockMaxMoneyGrade);
        w.member("StockMoneyGainTimeGrade", s.StockMoneyGainTimeGrade);
        w.close('}');
    }
    w.close(']');
    w.buildStates("BuildsState", l.BuildsState);
    w.strings("CollectedMoneyHeaps", l.CollectedMoneyHeaps);
    w.close('}');
}

} // namespace

std::string ProgressSerializer::ToText(const PlayerProgress& p) {
    TextWriter w;
    w.out.reserve(4096 + p.LevelsProgress.size() * 2048);
    w.open('{');
    w.member("Money", p.Money);
    w.member("PlayerBagsCapacityGrade", p.PlayerBagsCapacityGrade);
    w.member("BagsTakeTimeGrade", p.BagsTakeTimeGrade);
    w.member("RollerSpeedGrade", p.RollerSpeedGrade);
    w.member("TeleportCooldownGrade", p.TeleportCooldownGrade);
    w.key("LevelsProgress");
    w.open('[');
    for (const auto& l : p.LevelsProgress) {
        w.item();
        writeLevel(w, l);
    }
    w.close(']');
    w.member("GoldBars", p.GoldBars);
    w.member("XP_LEVEL_OLD", p.XP_LEVEL_OLD);
    w.member("XP_LEVEL_CURRENT", p.XP_LEVEL_CURRENT);
    w.member("XP_POINTS", p.XP_POINTS);
    w.member("FAKE_NEXT_XP_MILESTONE", p.FAKE_NEXT_XP_MILESTONE);
    w.member("FAKE_PAST_XP_MILESTONE", p.FAKE_PAST_XP_MILESTONE);
    w.strings("GlobalBuiltObjects", p.GlobalBuiltObjects);
    w.buildStates("GlobalBuildsState", p.GlobalBuildsState);
    w.key("LastPositionInOverworld");
    w.open('{');
    w.member("x", p.LastPositionInOverworld.x);
    w.member("y", p.LastPositionInOverworld.y);
    w.member("z", p.LastPositionInOverworld.z);
    w.close('}');
    w.member("LastMoneyReward", p.LastMoneyReward);
    w.member("LastGoldReward", p.LastGoldReward);
    w.member("XP_LAST_AMOUNT_ADDED", p.XP_LAST_AMOUNT_ADDED);
    w.member("UnlockedShops", p.UnlockedShops);
    w.close('}');
    w.out += '\n';
    return std::move(w.out);
}

void ProgressSerializer::UpgradeOlderFile(Json& root) {
    requireObject(root, "progress");
    addIfMissing(root, "TeleportCooldownGrade", 0);
    addIfMissing(root, "RollerSpeedGrade", 0);
    addIfMissing(root, "GoldBars", 0);
    addIfMissing(root, "XP_LEVEL_OLD", 1);
    addIfMissing(root, "XP_LEVEL_CURRENT", 1);
    addIfMissing(root, "XP_POINTS", 0);
    addIfMissing(root, "FAKE_NEXT_XP_MILESTONE", 10000);
    addIfMissing(root, "FAKE_PAST_XP_MILESTONE", 10000);
    addIfMissing(root, "GlobalBuiltObjects", Json::array());
    addIfMissing(root, "GlobalBuildsState", Json::array());
    addIfMissing(root, "LastPositionInOverworld", Json{{"x", 0.0}, {"y", 0.0}, {"z", 0.0}});
    addIfMissing(root, "LastMoneyReward", 0);
    addIfMissing(root, "LastGoldReward", 0);
    addIfMissing(root, "XP_LAST_AMOUNT_ADDED", 0);
    addIfMissing(root, "UnlockedShops", 1);

    // A file without the list at all (or with null there) gets the full list.
    if (!root.contains("LevelsProgress") || root["LevelsProgress"].is_null()) root["LevelsProgress"] = Json::array();
    Json& levels = root["LevelsProgress"];
    if (!levels.is_array()) fail("progress.LevelsProgress", "an array", levels);
    size_t i = 0;
    for (auto& level : levels) {
        requireObject(level, "progress.LevelsProgress[" + std::to_string(i++) + "]");
        addIfMissing(level, "VIPChance", 0);
        addIfMissing(level, "VIPCash", 0);
        addIfMissing(level, "BuildsState", Json::array());
        addIfMissing(level, "CollectedMoneyHeaps", Json::array());
        addIfMissing(level, "SaleCooldown", "");
        addIfMissing(level, "OfflineEarningsIncomes", 0);
        addIfMissing(level, "OfflineEarningsSpeed", 0);
        addIfMissing(level, "OfflineEarningsCapacity", 0);
    }
    while (levels.size() < static_cast<size_t>(PlayerProgress::kLevelsCount)) levels.push_back(levelJson(LevelProgress{}));
}

PlayerProgress ProgressSerializer::FromJson(const Json& root) {
    const std::string w = "progress";
    requireObject(root, w);
    PlayerProgress p;
    READ_INT64(root, p, Money, w);
    READ_INT32(root, p, PlayerBagsCapacityGrade, w);
    READ_INT32(root, p, BagsTakeTimeGrade, w);
    READ_INT32(root, p, RollerSpeedGrade, w);
    READ_INT32(root, p, TeleportCooldownGrade, w);
    if (const Json* a = arrayMember(root, "LevelsProgress", w)) {
        p.LevelsProgress.clear();
        p.LevelsProgress.reserve(a->size());
        size_t i = 0;
        for (const auto& e : *a) p.LevelsProgress.push_back(readLevel(e, w + ".LevelsProgress[" + std::to_string(i++) + "]"));
    }
    if (p.LevelsProgress.size() < static_cast<size_t>(PlayerProgress::kLevelsCount)) p.LevelsProgress.resize(PlayerProgress::kLevelsCount);
    READ_INT64(root, p, GoldBars, w);
    READ_INT32(root, p, XP_LEVEL_OLD, w);
    READ_INT32(root, p, XP_LEVEL_CURRENT, w);
    READ_INT32(root, p, XP_POINTS, w);
    READ_INT32(root, p, FAKE_NEXT_XP_MILESTONE, w);
    READ_INT32(root, p, FAKE_PAST_XP_MILESTONE, w);
    readStrings(root, "GlobalBuiltObjects", w, p.GlobalBuiltObjects);
    readBuildStates(root, "GlobalBuildsState", w, p.GlobalBuildsState);
    if (const Json* v = member(root, "LastPositionInOverworld"); v && !v->is_null()) {
        requireObject(*v, w + ".LastPositionInOverworld");
        for (int axis = 0; axis < 3; ++axis) {
            const char* n = axis == 0 ? "x" : axis == 1 ? "y" : "z";
            if (const Json* c = member(*v, n)) p.LastPositionInOverworld[axis] = toFloat(*c, w + ".LastPositionInOverworld." + n, 0.0f);
        }
    }
    READ_INT64(root, p, LastMoneyReward, w);
    READ_INT64(root, p, LastGoldReward, w);
    READ_INT32(root, p, XP_LAST_AMOUNT_ADDED, w);
    READ_INT32(root, p, UnlockedShops, w);
    // Balances are never negative, whatever a file says.
    p.Money = std::max<int64_t>(p.Money, 0);
    p.GoldBars = std::max<int64_t>(p.GoldBars, 0);
    return p;
}

PlayerProgress ProgressSerializer::Parse(std::string_view text) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw ProgressFormatError(std::string("not JSON: ") + e.what());
    }
    UpgradeOlderFile(root);
    return FromJson(root);
}

} // namespace Brindlex::System::Progression
