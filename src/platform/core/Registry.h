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
#include <cstdint>
#include <functional>
#include <limits>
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
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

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

// Readers and writers of the fixed field types are ordinary functions (Registry.cpp):
// the codec template only picks one, so a file registering a component does not
// compile JSON reading code again for every scalar type it declares.
namespace FieldIo {
bool readBool(const Json& v, bool& out, LoadContext& ctx, const std::string& field);
// An integer within [min, max]; the bounds are the field type's limits as int64.
bool readInteger(const Json& v, int64_t min, int64_t max, int64_t& out, LoadContext& ctx, const std::string& field);
bool readNumber(const Json& v, double& out, LoadContext& ctx, const std::string& field);
bool readString(const Json& v, std::string& out, LoadContext& ctx, const std::string& field);
// An enum given as an integer, or as a name `lookup` knows (no lookup: integers only).
bool readEnum(const Json& v, int64_t& out, const std::function<bool(const std::string&, int64_t&)>* lookup, LoadContext& ctx,
              const std::string& field);
// Exactly n numbers; `out` is left alone unless all of them are.
bool readFloats(const Json& v, int n, float* out, LoadContext& ctx, const std::string& field);
bool readQuaternion(const Json& v, Quaternion& out, LoadContext& ctx, const std::string& field);
bool readColor(const Json& v, Color& out, LoadContext& ctx, const std::string& field);
bool readPrefab(const Json& v, Prefab& out, LoadContext& ctx, const std::string& field);
bool fail(const Json& v, const std::string& expected, LoadContext& ctx, const std::string& field);

Json writeBool(bool v);
Json writeInteger(int64_t v);
Json writeUnsigned(uint64_t v);
Json writeNumber(double v);
Json writeString(const std::string& v);
Json writeFloats(const float* v, int n);
Json writeQuaternion(const Quaternion& v);
Json writeColor(const Color& v);
Json writePrefab(const Prefab& v);
} // namespace FieldIo

template <class T> struct FieldCodec {
    static bool read(const Json& v, T& out, LoadContext& ctx, const std::string& field) {
        if constexpr (std::is_same_v<T, bool>) {
            return FieldIo::readBool(v, out, ctx, field);
        } else if constexpr (std::is_integral_v<T>) {
            int64_t x = 0;
            if (!FieldIo::readInteger(v, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                      static_cast<int64_t>(std::numeric_limits<T>::max()), x, ctx, field))
                return false;
            out = static_cast<T>(x);
        } else if constexpr (std::is_floating_point_v<T>) {
            double x = 0;
            if (!FieldIo::readNumber(v, x, ctx, field)) return false;
            out = static_cast<T>(x);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return FieldIo::readString(v, out, ctx, field);
        } else if constexpr (std::is_enum_v<T>) {
            int64_t x = 0;
            bool ok;
            if (auto* names = EnumNames<T>::get()) {
                const std::function<bool(const std::string&, int64_t&)> lookup = [names](const std::string& n, int64_t& e) {
                    for (auto& [name, value] : *names)
                        if (name == n) { e = static_cast<int64_t>(value); return true; }
                    return false;
                };
                ok = FieldIo::readEnum(v, x, &lookup, ctx, field);
            } else {
                ok = FieldIo::readEnum(v, x, nullptr, ctx, field);
            }
            if (!ok) return false;
            out = static_cast<T>(x);
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
            return FieldIo::readFloats(v, T::length(), &out[0], ctx, field);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            return FieldIo::readQuaternion(v, out, ctx, field);
        } else if constexpr (std::is_same_v<T, Color>) {
            return FieldIo::readColor(v, out, ctx, field);
        } else if constexpr (std::is_same_v<T, Prefab>) {
            return FieldIo::readPrefab(v, out, ctx, field);
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::type;
            if (v.is_null()) { out = {}; return true; }
            if (!v.is_string()) return FieldIo::fail(v, "a path to an object", ctx, field);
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
            if (!v.is_array()) return FieldIo::fail(v, "an array", ctx, field);
            T tmp(v.size());
            for (size_t i = 0; i < v.size(); ++i) FieldCodec<E>::read(v[i], tmp[i], ctx, field + "[" + std::to_string(i) + "]");
            // Moving keeps the element storage, so deferred reference fix-ups stay valid.
            out = std::move(tmp);
        } else if constexpr (HasFields<T>) {
            if (!v.is_object()) return FieldIo::fail(v, "an object", ctx, field);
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
        if constexpr (std::is_same_v<T, bool>) {
            return FieldIo::writeBool(v);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return FieldIo::writeInteger(v);
        } else if constexpr (std::is_integral_v<T>) {
            return FieldIo::writeUnsigned(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            return FieldIo::writeNumber(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return FieldIo::writeString(v);
        } else if constexpr (std::is_enum_v<T>) {
            return FieldIo::writeInteger(static_cast<int64_t>(v));
        } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
            return FieldIo::writeFloats(&v[0], T::length());
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            return FieldIo::writeQuaternion(v);
        } else if constexpr (std::is_same_v<T, Color>) {
            return FieldIo::writeColor(v);
        } else if constexpr (std::is_same_v<T, Prefab>) {
            return FieldIo::writePrefab(v);
        } else if constexpr (IsRef<T>::value) {
            auto* p = v.get();
            if (!p) return Json();
            if constexpr (std::is_same_v<typename IsRef<T>::type, GameObject>) return FieldIo::writeString(p->name());
            else return FieldIo::writeString(p->gameObject().name());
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
