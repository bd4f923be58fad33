#include "progression/ProgressSerializer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/BoundedJson.h"
#include "platform/core/Numbers.h"
#include "platform/core/Registry.h"

namespace Brindlex::System::Progression {

using Engine::Json;

namespace {

// ---------------------------------------------------------------------------
// The saved members, each listed once. Reading, writing (tree and text) and
// the upgrade of older files all walk these lists, so a member added here is
// read, written and given its default in old files in one go.
// ---------------------------------------------------------------------------

// Files carry no version number: a file shows its age only by the members it
// lacks. Each member names the first format that wrote it; a file without a
// member newer than the first format gets that member's older-file default.
enum class FileVersion {
    First,            // the first stores: wallet, bag and take-time grades, per-store upgrades, racks, generators
    PlayerUpgrades,   // roller speed and teleport cooldown grades
    VipShoppers,      // VIP chance and cash grades
    GoldBars,         // the hard currency
    Experience,       // experience levels, points and milestones
    Overworld,        // the map: global builds, last position, unlocked shops
    LevelUpRewards,   // the rewards and size of the last experience award
    PartPayments,     // per-store partly paid buildables
    MoneyHeaps,       // per-store collected one-off money heaps
    SaleEvent,        // per-store sale start time
    OfflineEarnings,  // per-store offline earnings grades
};

template <class R, class T> struct Field {
    const char* name;
    T R::*member;
    FileVersion since;
    T olderDefault;          // what a file written before `since` reads as
    bool neverNegative = false;  // balances and amounts owed: a negative value in a file reads as 0
    size_t atLeast = 0;      // lists that always hold this many entries (the store levels)

    Field& readsNegativeAsZero() {
        neverNegative = true;
        return *this;
    }
    Field& holdsAtLeast(size_t n) {
        atLeast = n;
        return *this;
    }
};

// A member whose older-file default is the record's own default.
template <class R, class T> Field<R, T> field(const char* name, T R::*member, FileVersion since = FileVersion::First) {
    return Field<R, T>{name, member, since, R{}.*member};
}
// A member that older files read differently from a new progress.
template <class R, class T, class D> Field<R, T> field(const char* name, T R::*member, FileVersion since, D&& olderDefault) {
    return Field<R, T>{name, member, since, T(std::forward<D>(olderDefault))};
}

template <class R> struct Members;

template <> struct Members<BuildState> {
    static const auto& list() {
        static const auto fields = std::make_tuple(field("BuildableName", &BuildState::BuildableName),
                                                   field("MoneyToComplete", &BuildState::MoneyToComplete).readsNegativeAsZero());
        return fields;
    }
};

template <> struct Members<RackState> {
    static const auto& list() {
        static const auto fields = std::make_tuple(field("RackName", &RackState::RackName), field("Items", &RackState::Items));
        return fields;
    }
};

template <> struct Members<StockGrades> {
    static const auto& list() {
        static const auto fields =
            std::make_tuple(field("StockName", &StockGrades::StockName), field("StockMaxMoneyGrade", &StockGrades::StockMaxMoneyGrade),
                            field("StockMoneyGainTimeGrade", &StockGrades::StockMoneyGainTimeGrade));
        return fields;
    }
};

template <> struct Members<Engine::Vector3> {
    static const auto& list() {
        static const auto fields =
            std::make_tuple(field("x", &Engine::Vector3::x), field("y", &Engine::Vector3::y), field("z", &Engine::Vector3::z));
        return fields;
    }
};

template <> struct Members<LevelProgress> {
    static const auto& list() {
        using L = LevelProgress;
        using V = FileVersion;
        static const auto fields = std::make_tuple(
            field("CashboxMoney", &L::CashboxMoney).readsNegativeAsZero(),
            field("CashierBought", &L::CashierBought),
            field("AssistantsGrades", &L::AssistantsGrades),
            field("RacksGrade", &L::RacksGrade),
            field("AssistantsSpeedGrade", &L::AssistantsSpeedGrade),
            field("AssistantsBagsCapacityGrade", &L::AssistantsBagsCapacityGrade),
            field("CustomersBags", &L::CustomersBags),
            field("CustomersSpeed", &L::CustomersSpeed),
            field("CustomersCash", &L::CustomersCash),
            field("VIPChance", &L::VIPChance, V::VipShoppers),
            field("VIPCash", &L::VIPCash, V::VipShoppers),
            // A new store has never run a sale (null); a store from before the
            // sale existed reads as an empty text, which no sale start matches.
            field("SaleCooldown", &L::SaleCooldown, V::SaleEvent, std::string()),
            field("OfflineEarningsIncomes", &L::OfflineEarningsIncomes, V::OfflineEarnings),
            field("OfflineEarningsSpeed", &L::OfflineEarningsSpeed, V::OfflineEarnings),
            field("OfflineEarningsCapacity", &L::OfflineEarningsCapacity, V::OfflineEarnings),
            field("BuiltObjects", &L::BuiltObjects),
            field("RacksItemsState", &L::RacksItemsState),
            field("StockGradesState", &L::StockGradesState),
            field("BuildsState", &L::BuildsState, V::PartPayments),
            field("CollectedMoneyHeaps", &L::CollectedMoneyHeaps, V::MoneyHeaps));
        return fields;
    }
};

template <> struct Members<PlayerProgress> {
    static const auto& list() {
        using P = PlayerProgress;
        using V = FileVersion;
        static const auto fields = std::make_tuple(
            field("Money", &P::Money).readsNegativeAsZero(),
            field("PlayerBagsCapacityGrade", &P::PlayerBagsCapacityGrade),
            field("BagsTakeTimeGrade", &P::BagsTakeTimeGrade),
            field("RollerSpeedGrade", &P::RollerSpeedGrade, V::PlayerUpgrades),
            field("TeleportCooldownGrade", &P::TeleportCooldownGrade, V::PlayerUpgrades),
            field("LevelsProgress", &P::LevelsProgress).holdsAtLeast(PlayerProgress::kLevelsCount),
            field("GoldBars", &P::GoldBars, V::GoldBars).readsNegativeAsZero(),
            field("XP_LEVEL_OLD", &P::XP_LEVEL_OLD, V::Experience),
            field("XP_LEVEL_CURRENT", &P::XP_LEVEL_CURRENT, V::Experience),
            field("XP_POINTS", &P::XP_POINTS, V::Experience),
            field("FAKE_NEXT_XP_MILESTONE", &P::FAKE_NEXT_XP_MILESTONE, V::Experience),
            field("FAKE_PAST_XP_MILESTONE", &P::FAKE_PAST_XP_MILESTONE, V::Experience),
            field("GlobalBuiltObjects", &P::GlobalBuiltObjects, V::Overworld),
            field("GlobalBuildsState", &P::GlobalBuildsState, V::Overworld),
            field("LastPositionInOverworld", &P::LastPositionInOverworld, V::Overworld),
            field("LastMoneyReward", &P::LastMoneyReward, V::LevelUpRewards),
            field("LastGoldReward", &P::LastGoldReward, V::LevelUpRewards),
            field("XP_LAST_AMOUNT_ADDED", &P::XP_LAST_AMOUNT_ADDED, V::LevelUpRewards),
            field("UnlockedShops", &P::UnlockedShops, V::Overworld));
        return fields;
    }
};

template <class T>
concept Record = requires { Members<T>::list(); };

template <class T> struct ListOf : std::false_type {};
template <class T> struct ListOf<std::vector<T>> : std::true_type {
    using type = T;
};

template <class R, class F> void forEachMember(F&& f) {
    std::apply([&](const auto&... m) { (f(m), ...); }, Members<R>::list());
}

template <class T> bool hasNewerMembers() {
    if constexpr (Record<T>) {
        bool newer = false;
        forEachMember<T>([&](const auto& m) { newer = newer || m.since != FileVersion::First; });
        return newer;
    } else {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Where a value sits in the file. Kept as a chain on the stack and turned into
// text only when something is wrong, so a good file costs no strings.
// ---------------------------------------------------------------------------

struct Path {
    const Path* parent;
    const char* name;  // a member; null for a list entry
    size_t index = 0;

    std::string text() const {
        if (!parent) return name;
        std::string t = parent->text();
        if (name) {
            t += '.';
            t += name;
        } else {
            t += '[' + std::to_string(index) + ']';
        }
        return t;
    }
};

[[noreturn]] void fail(const Path& at, const char* expected, const Json& found) {
    throw ProgressFormatError(at.text() + ": expected " + expected + ", found " + Engine::jsonKindName(found));
}

void requireObject(const Json& v, const Path& at) {
    if (!v.is_object()) fail(at, "an object", v);
}

// ---------------------------------------------------------------------------
// Reading. Null in a member (never written by us) keeps the default.
// ---------------------------------------------------------------------------

// Integers as any build wrote them; a value beyond the type saturates rather than wrapping.
int64_t toInt64(const Json& v, const Path& at) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > static_cast<uint64_t>(Engine::Money::kMax) ? Engine::Money::kMax : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) return Engine::Money::fromDouble(std::trunc(v.get<double>()));
    fail(at, "an integer", v);
}

void read(const Json& v, int64_t& out, const Path& at) { out = toInt64(v, at); }

void read(const Json& v, int32_t& out, const Path& at) {
    out = static_cast<int32_t>(std::clamp<int64_t>(toInt64(v, at), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void read(const Json& v, bool& out, const Path& at) {
    if (v.is_boolean()) out = v.get<bool>();
    else if (v.is_number_integer()) out = v.get<int64_t>() != 0;
    else fail(at, "a boolean", v);
}

void read(const Json& v, float& out, const Path& at) {
    if (!v.is_number()) fail(at, "a number", v);
    constexpr double kMaxF = std::numeric_limits<float>::max();
    out = static_cast<float>(std::clamp(v.get<double>(), -kMaxF, kMaxF));
}

void read(const Json& v, std::string& out, const Path& at) {
    if (!v.is_string()) fail(at, "a string", v);
    out = v.get_ref<const std::string&>();
}

void read(const Json& v, std::optional<std::string>& out, const Path& at) {
    if (!v.is_string()) fail(at, "a string", v);
    out = v.get_ref<const std::string&>();
}

template <Record R> void read(const Json& obj, R& out, const Path& at);

template <class T> void read(const Json& v, std::vector<T>& out, const Path& at) {
    if (!v.is_array()) fail(at, "an array", v);
    out.clear();
    out.reserve(v.size());
    size_t i = 0;
    for (const auto& e : v) {
        const Path entry{&at, nullptr, i++};
        if constexpr (std::is_same_v<T, std::string>) {
            if (e.is_null()) continue;  // a hole in a list of names names nothing
        }
        T x{};
        // A null number in a list reads as 0; a null record is no record.
        if (Record<T> || !e.is_null()) read(e, x, entry);
        out.push_back(std::move(x));
    }
}

template <Record R> void read(const Json& obj, R& out, const Path& at) {
    requireObject(obj, at);
    // Our own files hold the members in the listed order: try the next one
    // first and look the name up only when a file has them otherwise.
    auto next = obj.begin();
    const auto end = obj.end();
    forEachMember<R>([&](const auto& m) {
        const Json* v = nullptr;
        if (next != end && next.key() == m.name) {
            v = &*next;
            ++next;
        } else if (auto it = obj.find(m.name); it != end) {
            v = &*it;
        }
        auto& value = out.*m.member;
        if (v && !v->is_null()) read(*v, value, Path{&at, m.name});
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int64_t>) {
            if (m.neverNegative && value < 0) value = 0;
        }
        if constexpr (ListOf<std::decay_t<decltype(value)>>::value) {
            if (value.size() < m.atLeast) value.resize(m.atLeast);
        }
    });
}

// ---------------------------------------------------------------------------
// Writing the tree.
// ---------------------------------------------------------------------------

template <class T> Json toJson(const T& v) { return Json(v); }

Json toJson(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

template <Record R> Json toJson(const R& r);

template <class T> Json toJson(const std::vector<T>& list) {
    Json a = Json::array();
    for (const auto& e : list) a.push_back(toJson(e));
    return a;
}

template <Record R> Json toJson(const R& r) {
    Json o = Json::object();
    forEachMember<R>([&](const auto& m) { o[m.name] = toJson(r.*m.member); });
    return o;
}

// ---------------------------------------------------------------------------
// Upgrading an older file's tree: add what its build did not write.
// ---------------------------------------------------------------------------

template <Record R> void upgrade(Json& obj, const Path& at) {
    requireObject(obj, at);
    forEachMember<R>([&](const auto& m) {
        using T = std::decay_t<decltype(m.olderDefault)>;
        if (m.since != FileVersion::First && !obj.contains(m.name)) obj[m.name] = toJson(m.olderDefault);
        if constexpr (ListOf<T>::value) {
            const Path here{&at, m.name};
            using E = typename ListOf<T>::type;
            if (!hasNewerMembers<E>() && m.atLeast == 0) return;
            auto it = obj.find(m.name);
            if (it == obj.end() || it->is_null()) {
                // A file without the list at all (or with null there) gets the full list.
                if (m.atLeast == 0) return;
                obj[m.name] = Json::array();
                it = obj.find(m.name);
            }
            Json& list = *it;
            if (!list.is_array()) fail(here, "an array", list);
            size_t i = 0;
            if constexpr (Record<E>) {
                for (auto& e : list) upgrade<E>(e, Path{&here, nullptr, i++});
            }
            // Longer lists stay as they are.
            while (list.size() < m.atLeast) list.push_back(toJson(E{}));
        } else if constexpr (Record<T>) {
            if (!hasNewerMembers<T>()) return;
            if (auto it = obj.find(m.name); it != obj.end() && !it->is_null()) upgrade<T>(*it, Path{&at, m.name});
        }
    });
}

// ---------------------------------------------------------------------------
// Writing the file text straight from the records: the same text as the
// tree's two-space pretty print, without building the tree (a save is then a
// few string appends instead of thousands of small allocations).
// ---------------------------------------------------------------------------

class TextWriter {
public:
    std::string out;

    void write(int64_t v) { fmt::format_to(std::back_inserter(out), "{}", v); }
    void write(int32_t v) { write(static_cast<int64_t>(v)); }
    void write(bool v) { out += v ? "true" : "false"; }
    void write(float v) { out += Json(static_cast<double>(v)).dump(); }
    void write(const std::string& v) {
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
    void write(const std::optional<std::string>& v) {
        if (v) write(*v);
        else out += "null";
    }
    template <class T> void write(const std::vector<T>& list) {
        open('[');
        for (const auto& e : list) {
            item();
            write(e);
        }
        close(']');
    }
    template <Record R> void write(const R& r) {
        open('{');
        forEachMember<R>([&](const auto& m) {
            key(m.name);
            write(r.*m.member);
        });
        close('}');
    }

private:
    void open(char c) {
        out += c;
        ++depth_;
        first_ = true;
    }
    void close(char c) {
        --depth_;
        if (!first_) newline();  // empty stays "[]" / "{}"
        out += c;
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
    void newline() {
        out += '\n';
        out.append(static_cast<size_t>(depth_) * 2, ' ');
    }
    int depth_ = 0;
    bool first_ = true;
};

// ---------------------------------------------------------------------------
// Reading the text straight into the records through the JSON library's SAX
// interface: one pass, no tree. It reads exactly what the upgrade and the
// tree reader above make of the same text (a missing member takes its
// older-file default, null keeps the record's default, unknown members are
// skipped, the list of stores is padded), with the same errors; the tests
// hold the two side by side.
// ---------------------------------------------------------------------------

struct Token {
    enum Kind { Null, Bool, Int, Uint, Float, String, Object, Array };
    Kind kind = Null;
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double f = 0;
    std::string* s = nullptr;
};

const char* kindName(Token::Kind k) {
    switch (k) {
        case Token::Null: return "null";
        case Token::Bool: return "a boolean";
        case Token::Int:
        case Token::Uint: return "an integer";
        case Token::Float: return "a number";
        case Token::String: return "a string";
        case Token::Array: return "an array";
        case Token::Object: return "an object";
    }
    return "something else";
}

[[noreturn]] void failAt(const Path& at, const char* expected, Token::Kind found) {
    throw ProgressFormatError(at.text() + ": expected " + expected + ", found " + kindName(found));
}

int64_t tokenInt64(const Token& t, const Path& at) {
    switch (t.kind) {
        case Token::Uint: return t.u > static_cast<uint64_t>(Engine::Money::kMax) ? Engine::Money::kMax : static_cast<int64_t>(t.u);
        case Token::Int: return t.i;
        case Token::Float: return Engine::Money::fromDouble(std::trunc(t.f));
        default: failAt(at, "an integer", t.kind);
    }
}

double tokenNumber(const Token& t) { return t.kind == Token::Uint ? static_cast<double>(t.u) : t.kind == Token::Int ? static_cast<double>(t.i) : t.f; }

template <class T> constexpr const char* expectedOf() {
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else if constexpr (std::is_same_v<T, float>) return "a number";
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) return "a string";
    else if constexpr (ListOf<T>::value) return "an array";
    else if constexpr (Record<T>) return "an object";
    else return "an integer";
}

// A scalar (not null) into a value of type T.
template <class T> void takeScalar(T& out, const Token& t, const Path& at) {
    if constexpr (std::is_same_v<T, int64_t>) {
        out = tokenInt64(t, at);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        out = static_cast<int32_t>(std::clamp<int64_t>(tokenInt64(t, at), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    } else if constexpr (std::is_same_v<T, bool>) {
        if (t.kind == Token::Bool) out = t.b;
        else if (t.kind == Token::Int) out = t.i != 0;
        else if (t.kind == Token::Uint) out = t.u != 0;
        else failAt(at, "a boolean", t.kind);
    } else if constexpr (std::is_same_v<T, float>) {
        if (t.kind != Token::Int && t.kind != Token::Uint && t.kind != Token::Float) failAt(at, "a number", t.kind);
        constexpr double kMaxF = std::numeric_limits<float>::max();
        out = static_cast<float>(std::clamp(tokenNumber(t), -kMaxF, kMaxF));
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>) {
        if (t.kind != Token::String) failAt(at, "a string", t.kind);
        out = std::move(*t.s);
    } else {
        failAt(at, expectedOf<T>(), t.kind);  // a list or a record given a scalar
    }
}

// Reads one object or array of the text.
class Frame {
public:
    virtual ~Frame() = default;
    virtual void key(const std::string&) {}
    virtual void scalar(const Token& t) = 0;
    virtual std::unique_ptr<Frame> open(Token::Kind kind) = 0;
    virtual void close() {}
};

// Anything under a member no build of ours wrote.
class SkipFrame final : public Frame {
public:
    void scalar(const Token&) override {}
    std::unique_ptr<Frame> open(Token::Kind) override { return std::make_unique<SkipFrame>(); }
};

template <class T> std::unique_ptr<Frame> openFor(T& value, Token::Kind kind, const Path& at);

template <Record R> class RecordFrame final : public Frame {
public:
    RecordFrame(R& out, const Path& at) : out_(out), path_(at) {}

    void key(const std::string& k) override {
        current_ = -1;
        const auto& names = memberNames();
        // Our own files hold the members in the listed order.
        if (next_ < kCount && k == names[next_]) current_ = static_cast<int>(next_);
        else
            for (size_t i = 0; i < kCount; ++i)
                if (k == names[i]) {
                    current_ = static_cast<int>(i);
                    break;
                }
        if (current_ >= 0) {
            seen_[static_cast<size_t>(current_)] = true;
            next_ = static_cast<size_t>(current_) + 1;
        }
    }
    void scalar(const Token& t) override {
        if (current_ < 0) return;
        withMember(static_cast<size_t>(current_), [&](const auto& m) {
            auto& value = out_.*m.member;
            if (t.kind == Token::Null) value = defaults().*m.member;
            else takeScalar(value, t, Path{&path_, m.name});
        });
    }
    std::unique_ptr<Frame> open(Token::Kind kind) override {
        if (current_ < 0) return std::make_unique<SkipFrame>();
        std::unique_ptr<Frame> child;
        withMember(static_cast<size_t>(current_), [&](const auto& m) {
            memberPath_ = Path{&path_, m.name};
            child = openFor(out_.*m.member, kind, memberPath_);
        });
        return child;
    }
    void close() override {
        size_t i = 0;
        forEachMember<R>([&](const auto& m) {
            auto& value = out_.*m.member;
            if (!seen_[i++]) value = m.olderDefault;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int64_t>) {
                if (m.neverNegative && value < 0) value = 0;
            }
            if constexpr (ListOf<std::decay_t<decltype(value)>>::value) {
                if (value.size() < m.atLeast) value.resize(m.atLeast);
            }
        });
    }

private:
    static constexpr size_t kCount = std::tuple_size_v<std::decay_t<decltype(Members<R>::list())>>;
    static const R& defaults() {
        static const R d{};
        return d;
    }
    static const std::array<const char*, kCount>& memberNames() {
        static const auto names = [] {
            std::array<const char*, kCount> n{};
            size_t i = 0;
            forEachMember<R>([&](const auto& m) { n[i++] = m.name; });
            return n;
        }();
        return names;
    }
    template <class F> static void withMember(size_t index, F&& f) {
        [&]<size_t... Is>(std::index_sequence<Is...>) {
            ((index == Is ? (f(std::get<Is>(Members<R>::list())), 0) : 0), ...);
        }(std::make_index_sequence<kCount>{});
    }

    R& out_;
    Path path_;
    Path memberPath_{nullptr, nullptr};  // the open member's place, for the child's errors
    std::array<bool, kCount> seen_{};
    int current_ = -1;
    size_t next_ = 0;
};

template <class T> class ListFrame final : public Frame {
public:
    ListFrame(std::vector<T>& out, const Path& at) : out_(out), path_(at) { out_.clear(); }

    void scalar(const Token& t) override {
        const Path entry{&path_, nullptr, index_++};
        if (t.kind == Token::Null) {
            if constexpr (std::is_same_v<T, std::string>) return;  // a hole in a list of names names nothing
            if constexpr (Record<T>) failAt(entry, "an object", t.kind);
            out_.emplace_back();  // a null number reads as 0
            return;
        }
        T x{};
        takeScalar(x, t, entry);
        out_.push_back(std::move(x));
    }
    std::unique_ptr<Frame> open(Token::Kind kind) override {
        entry_ = Path{&path_, nullptr, index_++};
        out_.emplace_back();
        return openFor(out_.back(), kind, entry_);
    }

private:
    std::vector<T>& out_;
    Path path_;
    Path entry_{nullptr, nullptr};
    size_t index_ = 0;
};

template <class T> std::unique_ptr<Frame> openFor(T& value, Token::Kind kind, const Path& at) {
    if constexpr (ListOf<T>::value) {
        if (kind != Token::Array) failAt(at, "an array", kind);
        return std::make_unique<ListFrame<typename ListOf<T>::type>>(value, at);
    } else if constexpr (Record<T>) {
        if (kind != Token::Object) failAt(at, "an object", kind);
        value = T{};  // a member given twice reads as its last value alone
        return std::make_unique<RecordFrame<T>>(value, at);
    } else {
        failAt(at, expectedOf<T>(), kind);
    }
}

// The root: one progress object.
class RootFrame final : public Frame {
public:
    explicit RootFrame(PlayerProgress& out, bool& hadUnlockedShops) : out_(out), hadUnlockedShops_(hadUnlockedShops) {}
    void scalar(const Token& t) override { failAt(kRoot(), "an object", t.kind); }
    std::unique_ptr<Frame> open(Token::Kind kind) override {
        if (kind != Token::Object) failAt(kRoot(), "an object", kind);
        return std::make_unique<RecordFrame<PlayerProgress>>(out_, kRoot());
    }
    static const Path& kRoot() {
        static const Path root{nullptr, "progress"};
        return root;
    }

private:
    PlayerProgress& out_;
    bool& hadUnlockedShops_;
};

class SaxReader final : public nlohmann::json_sax<Json> {
public:
    SaxReader(PlayerProgress& out, bool& hadUnlockedShops) : hadUnlockedShops_(hadUnlockedShops) {
        stack_.push_back(std::make_unique<RootFrame>(out, hadUnlockedShops));
    }
    std::string error;

    bool null() override { return value(Token{}); }
    bool boolean(bool v) override {
        Token t;
        t.kind = Token::Bool;
        t.b = v;
        return value(t);
    }
    bool number_integer(number_integer_t v) override {
        Token t;
        t.kind = Token::Int;
        t.i = v;
        return value(t);
    }
    bool number_unsigned(number_unsigned_t v) override {
        Token t;
        t.kind = Token::Uint;
        t.u = v;
        return value(t);
    }
    bool number_float(number_float_t v, const string_t&) override {
        Token t;
        t.kind = Token::Float;
        t.f = v;
        return value(t);
    }
    bool string(string_t& v) override {
        Token t;
        t.kind = Token::String;
        t.s = &v;
        return value(t);
    }
    bool binary(binary_t&) override { return value(Token{}); }  // not produced by a text parse
    bool key(string_t& k) override {
        if (stack_.size() == 2 && k == "UnlockedShops") hadUnlockedShops_ = true;
        stack_.back()->key(k);
        return true;
    }
    bool start_object(std::size_t) override { return push(Token::Object); }
    bool start_array(std::size_t) override { return push(Token::Array); }
    bool end_object() override { return pop(); }
    bool end_array() override { return pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = std::string("progress: not valid JSON: ") + e.what();
        return false;
    }

private:
    bool value(const Token& t) {
        stack_.back()->scalar(t);
        return true;
    }
    bool push(Token::Kind kind) {
        stack_.push_back(stack_.back()->open(kind));
        return true;
    }
    bool pop() {
        stack_.back()->close();
        stack_.pop_back();
        return true;
    }
    bool& hadUnlockedShops_;
    std::vector<std::unique_ptr<Frame>> stack_;
};

// The one place the file's text becomes a tree.
Json parseText(std::string_view text) {
    // Outside data: the bounded reader refuses absurd sizes and depths before parsing.
    try {
        auto r = Engine::BoundedJson::Parse(text, "progress");
        if (!r) throw ProgressFormatError(r.error);
        return std::move(*r.doc);
    } catch (const Json::exception& e) {
        throw ProgressFormatError(std::string("not JSON: ") + e.what());
    }
}

const Path kRoot{nullptr, "progress"};

} // namespace

Json ProgressSerializer::ToJson(const PlayerProgress& progress) { return toJson(progress); }

std::string ProgressSerializer::ToText(const PlayerProgress& progress) {
    TextWriter w;
    w.out.reserve(4096 + progress.LevelsProgress.size() * 2048);
    w.write(progress);
    w.out += '\n';
    return std::move(w.out);
}

void ProgressSerializer::UpgradeOlderFile(Json& root) { upgrade<PlayerProgress>(root, kRoot); }

PlayerProgress ProgressSerializer::FromJson(const Json& root) {
    PlayerProgress p;
    read(root, p, kRoot);
    return p;
}

PlayerProgress ProgressSerializer::ParseTree(std::string_view text, ParseNotes* notes) {
    Json root = parseText(text);
    if (notes) notes->hadUnlockedShops = root.is_object() && root.contains("UnlockedShops");
    UpgradeOlderFile(root);
    return FromJson(root);
}

PlayerProgress ProgressSerializer::Parse(std::string_view text, ParseNotes* notes) {
    // Outside data: the bounded reader's limits before a byte is parsed.
    if (auto refused = Engine::BoundedJson::CheckLimits(text, "progress")) throw ProgressFormatError(*refused);
    PlayerProgress p;
    bool hadUnlockedShops = false;
    SaxReader reader(p, hadUnlockedShops);
    if (!Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true)) throw ProgressFormatError(reader.error);
    if (notes) notes->hadUnlockedShops = hadUnlockedShops;
    return p;
}

} // namespace Brindlex::System::Progression
