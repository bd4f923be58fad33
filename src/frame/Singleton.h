#pragma once
// Scene singletons: the first instance registers; a later duplicate is destroyed
// at once with a warning. An instance whose object is gone reads as absent.
#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace Brindlex::Utilities {

template <class T>
class Singleton : public Engine::Component {
public:
    // Set per object in the scene: the first instance survives scene loads.
    bool dontDestroyOnLoad = false;

    static T* Instance() { return instance_.get(); }
    static bool Exists() { return instance_.get() != nullptr; }

    void Awake() override { RegisterInstance(); }

    static void Fields(Engine::FieldList<T>& f) { f("dontDestroyOnLoad", &Singleton::dontDestroyOnLoad); }

protected:
    // The registration step. Deriving classes that extend Awake call this first
    // and stop when it returns false (this object was a duplicate and is gone).
    bool RegisterInstance() {
        T* registered = instance_.get();
        if (registered == this) return true;
        if (!registered) {
            if (auto* self = dynamic_cast<T*>(this)) instance_ = Engine::Ref<T>(self);
            if (dontDestroyOnLoad) world().DontDestroyOnLoad(&gameObject());
            return true;
        }
        Engine::Log::warn("{}", fmt::format("Синглтон {0} уже существует. Уничтожаем {1}...", typeName(), gameObject().name()));
        world().DestroyImmediate(&gameObject());
        return false;
    }

private:
    static inline Engine::Ref<T> instance_;
};

} // namespace Brindlex::Utilities
