#pragma once
// The type registry: a component or record type declares its fields once,
//
//   struct Rack : Engine::Component {
//       float takeTime = 1;
//       Engine::Ref<Engine::GameObject> slotsRoot;
//       static void Fields(Engine::FieldList<Rack>& f) { f("takeTime", &Rack::takeTime)("slotsRoot", &Rack::slotsRoot); }
//   };
//   BOUTIQUE_COMPONENT(Rack)            // in Rack.cpp
//
// and gets from that: creation by name from content files, lenient reading of
// those files (every problem logged with file, object and field; defaults kept),
// copying for Instantiate (references into the copied tree re-pointed), and
// writing back to JSON.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

using Json = nlohmann::ordered_json;

// Old object -> its copy, for re-pointing references while instantiating.
struct RefRemap {
    const std::unordered_map<const Object*, Object*>& map;
    Object* find(const Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }
};

// A template (prefab): a hidden object tree that Instantiate copies.
struct Prefab {
    std::string name;
    Ref<GameObject> root;
    GameObject* get() const { return root.get(); }
    explicit operator bool() const { return static_cast<bool>(root); }
};

// What a content file is being read into, for error messages and references.
struct LoadContext {
    std::string file;
    std::string object;     // path of the object being read
    std::string component;  // type of the component being read
    World* world = nullptr;
    // Resolves a path written in the file ("/Store/Rack 1", or relative to the file's root).
    std::function<GameObject*(const std::string&)> resolveObject;
    std::function<Prefab(const std::string&)> resolvePrefab;
    // Reference fix-ups, run once every object of the file exists.
    std::vector<std::function<void()>> deferred;
    int errors = 0;
    int warnings = 0;

    void error(const std::string& field, const std::string& message);
    void warning(const std::string& field, const std::string& message);
};

// Names for enum fields, so content can say "OnHold" instead of 0.
template <class E> struct EnumNames {
    static const std::vector<std::pair<std::string, E>>* get() { return nullptr; }
};
#define BOUTIQUE_ENUM_NAMES(E, ...)                                                  \
    template <> struct Engine::EnumNames<E> {                                        \
        static const std::vector<std::pair<std::string, E>>* get() {                \
            static const std::vector<std::pair<std::string, E>> v = __VA_ARGS__;     \
            return &v;                                                               \
        }                                                                            \
    };

struct FieldInfo {
    std::string name;
    std::function<bool(void* obj, const Json& value, LoadContext& ctx)> read;
    std::function<void(void* dst, const void* src, const RefRemap& remap)> copy;
    std::function<Json(const void* obj)> write;
};

// Bits of the per-frame hooks a component type overrides: the world calls a
// component's FixedUpdate, Update or LateUpdate only when its type has its own.
enum UpdateHookBits : uint8_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kAllUpdateHooks = 7 };

// A hook that cannot be named from here (not public, overloaded) counts as overridden.
template <class T> constexpr uint8_t updateHooksOfType() {
    uint8_t bits = 0;
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kHookFixedUpdate;
    } else {
        bits |= kHookFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHookUpdate;
    } else {
        bits |= kHookUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
    } else {
        bits |= kHookLateUpdate;
    }
    return bits;
}

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Component>()> create;  // components only
    uint8_t updateHooks = kAllUpdateHooks;                // components only: UpdateHookBits
    std::function<void(const Json&, LoadContext&)> checkRecord;  // records only: read into a scratch value
    const FieldInfo* field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T> class FieldList;

template <class T>
concept HasFields = requires(FieldList<T>& f) { T::Fields(f); };

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };

const char* jsonKindName(const Json& j);

// How one field type is read, copied and written.
template <class T> struct FieldCodec;

class Registry {
public:
    template <class T> static bool registerComponent(std::string_view qualifiedName) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_shared<TypeInfo>(buildInfo<T>(simpleName(qualifiedName)));
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->updateHooks = updateHooksOfType<T>();
        add(std::type_index(typeid(T)), info);
        return true;
    }
    // Settings records: registered so content checks can find them by name.
    template <class T> static bool registerRecord() {
        auto info = std::make_shared<TypeInfo>(typeOf<T>());
        info->checkRecord = [](const Json& j, LoadContext& ctx) {
            T scratch{};
            Json copy = j;
            if (copy.is_object()) copy.erase("type");
            readFields(typeOf<T>(), &scratch, copy, ctx);
            for (auto& d : ctx.deferred) d();
        };
        add(std::type_index(typeid(T)), info);
        return true;
    }
    // Field description of any type with Fields() (records, nested structs).
    template <class T> static const TypeInfo& typeOf() {
        static const TypeInfo info = buildInfo<T>(simpleName(typeid(T).name()));
        return info;
    }

    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    static std::string typeNameOf(const Component& c);
    static std::unique_ptr<Component> create(std::string_view name);
    static std::unique_ptr<Component> createLike(const Component& c);
    // UpdateHookBits of the component's type; all of them for an unregistered type.
    static uint8_t updateHooksOf(const Component& c);
    static void copyFields(Component& dst, const Component& src, const RefRemap& remap);
    static std::vector<std::string> componentNames();

    // Reads the members of `value` (a JSON object) into `obj`. Unknown members and
    // wrong types are reported through ctx; the fields they would set keep their values.
    static void readFields(const TypeInfo& info, void* obj, const Json& value, LoadContext& ctx);
    static Json writeFields(const TypeInfo& info, const void* obj);

    static std::string simpleName(std::string_view name);

private:
    template <class T> static TypeInfo buildInfo(std::string name);
    static void add(std::type_index type, std::shared_ptr<TypeInfo> info);
};

template <class T> class FieldList {
public:
    explicit FieldList(TypeInfo& info) : info_(info) {}
    // `C` may be T or a base of T, so base classes can declare their own fields.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    FieldList& operator()(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member, name](void* obj, const Json& v, LoadContext& ctx) {
            return FieldCodec<M>::read(v, static_cast<T*>(obj)->*member, ctx, name);
        };
        f.copy = [member](void* dst, const void* src, const RefRemap& rm) {
            FieldCodec<M>::copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, rm);
        };
        f.write = [member](const void* obj) { return FieldCodec<M>::write(static_cast<const T*>(obj)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
private:
    TypeInfo& info_;
};

template <class T> TypeInfo Registry::buildInfo(std::string name) {
    TypeInfo info;
    info.name = std::move(name);
    if constexpr (HasFields<T>) {
        FieldList<T> list(info);
        T::Fields(list);
    }
    return info;
}

// ---- codecs --------------------------------------------------------------------------

template <class T> struct FieldCodec {
    static bool read(const Json& v, T& out, LoadContext& ctx, const std::string& field) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return fail(v, "a boolean", ctx, field);
            out = v.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (v.is_number_integer()) {
                auto x = v.get<int64_t>();
                if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                    return fail(v, "an integer in range", ctx, field);
                if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) || x > static_cast<int64_t>(std::numeric_limits<T>::max()))
                    return fail(v, "an integer in range", ctx, field);
                out = static_cast<T>(x);
            } else {
                return fail(v, "an integer", ctx, field);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) return fail(v, "a number", ctx, field);
            out = static_cast<T>(v.get<double>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) return fail(v, "a string", ctx, field);
            out = v.get<std::string>();
        } else if constexpr (std::is_enum_v<T>) {
            if (v.is_number_integer()) {
                out = static_cast<T>(v.get<int64_t>());
            } else if (v.is_string()) {
                auto* names = EnumNames<T>::get();
                if (!names) return fail(v, "an integer", ctx, field);
                for (auto& [n, e] : *names)
                    if (n == v.get<std::string>()) { out = e; return true; }
                ctx.error(field, "unknown value \"" + v.get<std::string>() + "\"");
                return false;
            } else {
                return fail(v, "an enum name or integer", ctx, field);
            }
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
            constexpr int n = T::length();
            if (!v.is_array() || static_cast<int>(v.size()) != n) return fail(v, "an array of " + std::to_string(n) + " numbers", ctx, field);
            T tmp{};
            for (int i = 0; i < n; ++i) {
                if (!v[static_cast<size_t>(i)].is_number()) return fail(v, "numbers", ctx, field);
                tmp[i] = v[static_cast<size_t>(i)].template get<float>();
            }
            out = tmp;
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            Vector3 e;
            if (!FieldCodec<Vector3>::read(v, e, ctx, field)) return false;
            out = Math::euler(e);
        } else if constexpr (std::is_same_v<T, Color>) {
            if (v.is_string()) {
                std::string s = v.get<std::string>();
                if (!s.empty() && s[0] == '#') s.erase(0, 1);
                if (s.size() != 6 && s.size() != 8) return fail(v, "a colour \"#rrggbb\"", ctx, field);
                unsigned long x = std::strtoul(s.c_str(), nullptr, 16);
                out = s.size() == 6 ? Color::fromHex(static_cast<unsigned>(x)) : Color::fromHex(static_cast<unsigned>(x >> 8), (x & 255) / 255.0f);
            } else {
                if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return fail(v, "a colour", ctx, field);
                for (auto& c : v)
                    if (!c.is_number()) return fail(v, "a colour", ctx, field);
                out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
            }
        } else if constexpr (std::is_same_v<T, Prefab>) {
            if (v.is_null()) { out = {}; return true; }
            if (!v.is_string()) return fail(v, "a template name", ctx, field);
            if (!ctx.resolvePrefab) { ctx.error(field, "templates cannot be referenced here"); return false; }
            Prefab p = ctx.resolvePrefab(v.get<std::string>());
            if (!p) { ctx.error(field, "no template \"" + v.get<std::string>() + "\""); return false; }
            out = p;
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::type;
            if (v.is_null()) { out = {}; return true; }
            if (!v.is_string()) return fail(v, "a path to an object", ctx, field);
            std::string path = v.get<std::string>();
            // References resolve once the whole file is built.
            T* slot = &out;
            LoadContext* c = &ctx;
            std::string object = ctx.object, component = ctx.component;
            ctx.deferred.push_back([slot, c, path, field, object, component] {
                auto saveO = c->object, saveC = c->component;
                c->object = object;
                c->component = component;
                GameObject* g = c->resolveObject ? c->resolveObject(path) : nullptr;
                if (!g) {
                    c->error(field, "no object at \"" + path + "\"");
                } else if constexpr (std::is_same_v<Target, GameObject>) {
                    *slot = Ref<GameObject>(g);
                } else {
                    Target* t = g->GetComponent<Target>();
                    if (!t) c->error(field, "object \"" + path + "\" has no " + Registry::simpleName(typeid(Target).name()));
                    else *slot = Ref<Target>(t);
                }
                c->object = saveO;
                c->component = saveC;
            });
        } else if constexpr (IsVector<T>::value) {
            using E = typename IsVector<T>::type;
            if (!v.is_array()) return fail(v, "an array", ctx, field);
            T tmp(v.size());
            for (size_t i = 0; i < v.size(); ++i) FieldCodec<E>::read(v[i], tmp[i], ctx, field + "[" + std::to_string(i) + "]");
            // Moving keeps the element storage, so deferred reference fix-ups stay valid.
            out = std::move(tmp);
        } else if constexpr (HasFields<T>) {
            if (!v.is_object()) return fail(v, "an object", ctx, field);
            Registry::readFields(Registry::typeOf<T>(), &out, v, ctx);
        } else {
            static_assert(sizeof(T) == 0, "no codec for this field type");
        }
        return true;
    }

    static void copy(T& dst, const T& src, const RefRemap& rm) {
        if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::type;
            Object* m = src.raw() ? rm.find(static_cast<const Object*>(src.raw())) : nullptr;
            dst = m ? Ref<Target>(static_cast<Target*>(m)) : src;
        } else if constexpr (IsVector<T>::value) {
            using E = typename IsVector<T>::type;
            dst.resize(src.size());
            for (size_t i = 0; i < src.size(); ++i) FieldCodec<E>::copy(dst[i], src[i], rm);
        } else if constexpr (HasFields<T>) {
            dst = src;
            for (auto& f : Registry::typeOf<T>().fields) f.copy(&dst, &src, rm);
        } else {
            dst = src;
        }
    }

    static Json write(const T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            return Json(v);
        } else if constexpr (std::is_enum_v<T>) {
            return Json(static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
            Json a = Json::array();
            for (int i = 0; i < T::length(); ++i) a.push_back(v[i]);
            return a;
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            return FieldCodec<Vector3>::write(Math::eulerAngles(v));
        } else if constexpr (std::is_same_v<T, Color>) {
            return Json::array({v.r, v.g, v.b, v.a});
        } else if constexpr (std::is_same_v<T, Prefab>) {
            return v.name.empty() ? Json() : Json(v.name);
        } else if constexpr (IsRef<T>::value) {
            auto* p = v.get();
            if (!p) return Json();
            if constexpr (std::is_same_v<typename IsRef<T>::type, GameObject>) return Json(p->name());
            else return Json(p->gameObject().name());
        } else if constexpr (IsVector<T>::value) {
            Json a = Json::array();
            for (auto& e : v) a.push_back(FieldCodec<typename IsVector<T>::type>::write(e));
            return a;
        } else if constexpr (HasFields<T>) {
            return Registry::writeFields(Registry::typeOf<T>(), &v);
        } else {
            return Json();
        }
    }

private:
    static bool fail(const Json& v, const std::string& expected, LoadContext& ctx, const std::string& field) {
        ctx.error(field, "expected " + expected + ", found " + jsonKindName(v));
        return false;
    }
};

} // namespace Engine

#define BOUTIQUE_CAT2(a, b) a##b
#define BOUTIQUE_CAT(a, b) BOUTIQUE_CAT2(a, b)
// Registers a component type under its simple name (the part after the last ::).
#define BOUTIQUE_COMPONENT(T) \
    [[maybe_unused]] static const bool BOUTIQUE_CAT(boutiqueRegistered_, __COUNTER__) = ::Engine::Registry::registerComponent<T>(#T);
// Registers a settings record type (loaded through Resources::LoadRecord) for content checks.
#define BOUTIQUE_RECORD(T) \
    [[maybe_unused]] static const bool BOUTIQUE_CAT(boutiqueRecord_, __COUNTER__) = ::Engine::Registry::registerRecord<T>();
