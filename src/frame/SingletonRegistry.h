#pragma once
// The scene singletons of one world: each singleton type has a slot here, filled
// by the first instance that registers in that world. A slot whose object is
// gone reads as empty. Held by the world, so a new world starts with none and
// two worlds (a test's, a tool's) never see each other's instances.
#include <cstddef>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Engine {
class World;
}

namespace Brindlex::Utilities {

class SingletonRegistry {
public:
    // The slot of a singleton type, the same for the whole run.
    template <class T> static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    Engine::Component* Find(size_t slot) const { return slot < slots_.size() ? slots_[slot].get() : nullptr; }
    void Set(size_t slot, Engine::Component* instance);
    // Typed forms, for singletons that keep their own rules on top (T derives from Component).
    template <class T> T* Get() const { return static_cast<T*>(Find(SlotOf<T>())); }
    template <class T> void Put(T* instance) { Set(SlotOf<T>(), instance); }

    // The world's registry, created empty on first use.
    static SingletonRegistry& Of(Engine::World& world);
    // The registry of the world the static helpers read (Engine::World::current()), or none.
    static SingletonRegistry* Current();
    template <class T> static T* CurrentInstance() {
        auto* registry = Current();
        return registry ? registry->Get<T>() : nullptr;
    }

private:
    static size_t NextSlot();
    std::vector<Engine::Ref<Engine::Component>> slots_;
};

} // namespace Brindlex::Utilities
