#include "platform/core/Registry.h"

#include <cxxabi.h>

#include <map>

namespace Engine {

namespace {
struct Tables {
    std::map<std::string, std::shared_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, std::shared_ptr<TypeInfo>> byType;
};
Tables& tables() {
    static Tables t;
    return t;
}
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

std::string Registry::simpleName(std::string_view name) {
    std::string n(name);
    // typeid names are mangled; demangle them first.
    if (n.find("::") == std::string::npos && !n.empty() && (n[0] == 'N' || std::isdigit(static_cast<unsigned char>(n[0])))) {
        int status = 0;
        char* d = abi::__cxa_demangle(n.c_str(), nullptr, nullptr, &status);
        if (status == 0 && d) n = d;
        std::free(d);
    }
    auto pos = n.rfind("::");
    return pos == std::string::npos ? n : n.substr(pos + 2);
}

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

std::string Registry::typeNameOf(const Component& c) {
    if (auto* info = find(std::type_index(typeid(c)))) return info->name;
    return simpleName(typeid(c).name());
}

std::unique_ptr<Component> Registry::create(std::string_view name) {
    auto* info = find(name);
    return info && info->create ? info->create() : nullptr;
}

uint8_t Registry::updateHooksOf(const Component& c) {
    auto* info = find(std::type_index(typeid(c)));
    return info ? info->updateHooks : kAllUpdateHooks;
}

std::unique_ptr<Component> Registry::createLike(const Component& c) {
    auto* info = find(std::type_index(typeid(c)));
    return info && info->create ? info->create() : nullptr;
}

void Registry::copyFields(Component& dst, const Component& src, const RefRemap& remap) {
    auto* info = find(std::type_index(typeid(src)));
    if (!info || typeid(dst) != typeid(src)) return;
    for (auto& f : info->fields) f.copy(&dst, &src, remap);
}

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

} // namespace Engine
