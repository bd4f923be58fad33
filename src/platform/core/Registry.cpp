/*
 * Keeps descriptions of component and record types, and uses them to create, copy, read and write
 * objects field by field. Registration fills two tables, one by simple name for content files and
 * one by C++ type for live components. Reading walks the JSON members, finds the matching field
 * description and calls its reader, which ends in one of the FieldIo functions below. Problems are
 * logged and counted in the LoadContext instead of thrown, so one bad field does not stop the
 * rest.
 */
#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace Engine {

namespace {
// Both tables share the same TypeInfo. The transparent comparator std::less<> lets a string_view
// be looked up without building a string.
struct Tables {
    std::map<std::string, std::shared_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, std::shared_ptr<TypeInfo>> byType;
};
// Function-local, because registrations run from static initialisers in other files, possibly
// before this file's own globals are built.
Tables& tables() {
    static Tables t;
    return t;
}
// Leaves out the parts that are empty. A full result reads: shop.json: object 'Rack 1', component
// Rack, field 'takeTime'.
std::string describeWhere(const LoadContext& ctx, const std::string& field) {
    std::string s = ctx.file.empty() ? std::string("<content>") : ctx.file;
    if (!ctx.object.empty()) s += ": object '" + ctx.object + "'";
    if (!ctx.component.empty()) s += ", component " + ctx.component;
    if (!field.empty()) s += ", field '" + field + "'";
    return s;
}
} // namespace

void LoadContext::error(const std::string& field, const std::string& message) {
    ++errors;
    Log::error("{}: {}", describeWhere(*this, field), message);
}

void LoadContext::warning(const std::string& field, const std::string& message) {
    ++warnings;
    Log::warn("{}: {}", describeWhere(*this, field), message);
}

// The words complete "expected ..., found ...". A literal 5 is "an integer" and 5.0 is "a number".
const char* jsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Takes both names as spelled in source and typeid names. "N6Engine4RackE" demangles to
// "Engine::Rack" and gives "Rack"; a name that does not demangle is kept as it is.
std::string Registry::simpleName(std::string_view name) {
    std::string n(name);
    // typeid names are mangled; demangle them first.
    if (n.find("::") == std::string::npos && !n.empty() && (n[0] == 'N' || std::isdigit(static_cast<unsigned char>(n[0])))) {
        int status = 0;
        char* d = abi::__cxa_demangle(n.c_str(), nullptr, nullptr, &status);
        if (status == 0 && d) n = d;
        // __cxa_demangle returns a malloc'd buffer that the caller owns; on failure it is null,
        // which free accepts.
        std::free(d);
    }
    auto pos = n.rfind("::");
    return pos == std::string::npos ? n : n.substr(pos + 2);
}

// A later registration replaces the earlier one under the same key. Two types that share a simple
// name are both still found by type, but the name leads to the last one added.
void Registry::add(std::type_index type, std::shared_ptr<TypeInfo> info) {
    auto& t = tables();
    t.byName[info->name] = info;
    t.byType[type] = info;
}

const TypeInfo* Registry::find(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second.get();
}

// typeid on the reference gives the object's actual class. Unregistered types fall back to the
// demangled class name.
std::string Registry::typeNameOf(const Component& c) {
    if (auto* info = find(std::type_index(typeid(c)))) return info->name;
    return simpleName(typeid(c).name());
}

// Gives null for an unknown name and also for a record type, which has no create function.
std::unique_ptr<Component> Registry::create(std::string_view name) {
    auto* info = find(name);
    return info && info->create ? info->create() : nullptr;
}

uint8_t Registry::updateHooksOf(const Component& c) {
    auto* info = find(std::type_index(typeid(c)));
    // An unregistered type claims all hooks, so that none it overrides is passed over.
    return info ? info->updateHooks : kAllUpdateHooks;
}

// The new component has its default values; copyFields brings over the source's.
std::unique_ptr<Component> Registry::createLike(const Component& c) {
    auto* info = find(std::type_index(typeid(c)));
    return info && info->create ? info->create() : nullptr;
}

void Registry::copyFields(Component& dst, const Component& src, const RefRemap& remap) {
    auto* info = find(std::type_index(typeid(src)));
    // The field functions cast both pointers to the concrete type they were registered for, so the
    // two classes must be identical. Otherwise nothing is copied.
    if (!info || typeid(dst) != typeid(src)) return;
    for (auto& f : info->fields) f.copy(&dst, &src, remap);
}

// Names come out sorted, as the map is ordered; records are left out.
std::vector<std::string> Registry::componentNames() {
    std::vector<std::string> out;
    for (auto& [n, info] : tables().byName)
        if (info->create) out.push_back(n);
    return out;
}

void Registry::readFields(const TypeInfo& info, void* obj, const Json& value, LoadContext& ctx) {
    if (!value.is_object()) {
        ctx.error("", std::string("expected an object of fields for ") + info.name + ", found " + jsonKindName(value));
        return;
    }
    // Walking the JSON rather than the field list leaves absent fields at their current values and
    // lets unknown keys be reported.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        if (!f) {
            ctx.error(it.key(), "unknown field of " + info.name);
            continue;
        }
        f->read(obj, it.value(), ctx);
    }
}

Json Registry::writeFields(const TypeInfo& info, const void* obj) {
    Json j = Json::object();
    for (auto& f : info.fields) j[f.name] = f.write(obj);
    return j;
}

namespace FieldIo {

// Returns false so that a reader can report and leave in one statement.
bool fail(const Json& v, const std::string& expected, LoadContext& ctx, const std::string& field) {
    ctx.error(field, "expected " + expected + ", found " + jsonKindName(v));
    return false;
}

bool readBool(const Json& v, bool& out, LoadContext& ctx, const std::string& field) {
    if (!v.is_boolean()) return fail(v, "a boolean", ctx, field);
    out = v.get<bool>();
    return true;
}

bool readInteger(const Json& v, int64_t min, int64_t max, int64_t& out, LoadContext& ctx, const std::string& field) {
    if (!v.is_number_integer()) return fail(v, "an integer", ctx, field);
    auto x = v.get<int64_t>();
    // get<int64_t> wraps for unsigned values above the int64 maximum: 18446744073709551615 would
    // arrive as -1 and could pass the range check below.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return fail(v, "an integer in range", ctx, field);
    if (x < min || x > max) return fail(v, "an integer in range", ctx, field);
    out = x;
    return true;
}

bool readNumber(const Json& v, double& out, LoadContext& ctx, const std::string& field) {
    if (!v.is_number()) return fail(v, "a number", ctx, field);
    out = v.get<double>();
    return true;
}

bool readString(const Json& v, std::string& out, LoadContext& ctx, const std::string& field) {
    if (!v.is_string()) return fail(v, "a string", ctx, field);
    out = v.get<std::string>();
    return true;
}

bool readEnum(const Json& v, int64_t& out, const std::function<bool(const std::string&, int64_t&)>* lookup, LoadContext& ctx,
              const std::string& field) {
    // Integers are taken without checking that the enum has such a value; the lookup serves names
    // only.
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (!v.is_string()) return fail(v, "an enum name or integer", ctx, field);
    if (!lookup) return fail(v, "an integer", ctx, field);
    const auto& name = v.get_ref<const std::string&>();
    if ((*lookup)(name, out)) return true;
    ctx.error(field, "unknown value \"" + name + "\"");
    return false;
}

bool readFloats(const Json& v, int n, float* out, LoadContext& ctx, const std::string& field) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) return fail(v, "an array of " + std::to_string(n) + " numbers", ctx, field);
    // The scratch array means a bad third element does not leave `out` half written. It has room
    // for four, so n must not exceed 4.
    float tmp[4] = {};
    for (int i = 0; i < n; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) return fail(v, "numbers", ctx, field);
        tmp[i] = v[static_cast<size_t>(i)].get<float>();
    }
    std::copy(tmp, tmp + n, out);
    return true;
}

// Content gives a rotation as three Euler angles, the form writeQuaternion produces.
bool readQuaternion(const Json& v, Quaternion& out, LoadContext& ctx, const std::string& field) {
    Vector3 e;
    if (!readFloats(v, 3, &e[0], ctx, field)) return false;
    out = Math::euler(e);
    return true;
}

bool readColor(const Json& v, Color& out, LoadContext& ctx, const std::string& field) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return fail(v, "a colour \"#rrggbb\"", ctx, field);
        unsigned long x = std::strtoul(s.c_str(), nullptr, 16);
        // With eight digits the last two are alpha: "ff000080" splits into colour ff0000 and alpha
        // 128/255, about 0.5. Six digits leave alpha to fromHex.
        out = s.size() == 6 ? Color::fromHex(static_cast<unsigned>(x)) : Color::fromHex(static_cast<unsigned>(x >> 8), (x & 255) / 255.0f);
    } else {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return fail(v, "a colour", ctx, field);
        for (auto& c : v)
            if (!c.is_number()) return fail(v, "a colour", ctx, field);
        out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
    }
    return true;
}

// Null clears the reference. Unlike object references, which wait in ctx.deferred, a template is
// resolved at once, so the resolver must already know it. On failure `out` keeps its value.
bool readPrefab(const Json& v, Prefab& out, LoadContext& ctx, const std::string& field) {
    if (v.is_null()) { out = {}; return true; }
    if (!v.is_string()) return fail(v, "a template name", ctx, field);
    if (!ctx.resolvePrefab) { ctx.error(field, "templates cannot be referenced here"); return false; }
    Prefab p = ctx.resolvePrefab(v.get<std::string>());
    if (!p) { ctx.error(field, "no template \"" + v.get<std::string>() + "\""); return false; }
    out = p;
    return true;
}

Json writeBool(bool v) { return Json(v); }
Json writeInteger(int64_t v) { return Json(v); }
// Kept apart from writeInteger because values above the int64 maximum would turn negative there.
Json writeUnsigned(uint64_t v) { return Json(v); }
Json writeNumber(double v) { return Json(v); }
Json writeString(const std::string& v) { return Json(v); }

Json writeFloats(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

Json writeQuaternion(const Quaternion& v) {
    Vector3 e = Math::eulerAngles(v);
    return writeFloats(&e[0], 3);
}

Json writeColor(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
// A nameless prefab becomes null, which readPrefab reads back as an empty one.
Json writePrefab(const Prefab& v) { return v.name.empty() ? Json() : Json(v.name); }

} // namespace FieldIo

} // namespace Engine
