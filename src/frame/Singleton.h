#pragma once
// Scene singletons: the first instance registers; a later duplicate is destroyed
// at once with a warning. An instance whose object is gone reads as absent.
// Registration is per world (see SingletonRegistry): Instance() answers for the
// world the static helpers read, the newest live one.
#include <fmt/format.h>

#include "frame/SingletonRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace Brindlex::Utilities {

template <class T>
class Singleton : public Engine::Component {
public:
    // Set per object in the scene: the first instance survives scene loads.
    bool dontDestroyOnLoad = false;

    static T* Instance() {
        auto* registry = SingletonRegistry::Current();
        return registry ? static_cast<T*>(registry->Find(SingletonRegistry::SlotOf<T>())) : nullptr;
    }
    static bool Exists() { return Instance() != nullptr; }

    void Awake() override { RegisterInstance(); }

    static void Fields(Engine::FieldList<T>& f) { f("dontDestroyOnLoad", &Singleton::dontDestroyOnLoad); }

protected:
    // The registration step. Deriving classes that extend Awake call this first
    // and stop when it returns false (this object was a duplicate and is gone).
    bool RegisterInstance() {
        auto& registry = SingletonRegistry::Of(world());
        const size_t slot = SingletonRegistry::SlotOf<T>();
        Engine::Component* registered = registry.Find(slot);
        if (registered == this) return true;
        if (!registered) {
            if (auto* self = dynamic_cast<T*>(this)) registry.Set(slot, self);
            if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());
            return true;
        }
        Engine::Log::warn("{}", fmt::format("Синглтон {0} уже существует. Уничтожаем {1}...", typeName(), gameObject().name()));
        world().DestroyImmediate(&gameObject());
        return false;
    }
};

} // namespace Brindlex::Utilities
