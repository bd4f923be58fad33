#pragma once
// The second singleton base: Instance() returns the registered instance, and on
// first use (nothing registered yet) looks it up among the live objects. Per
// world, as Singleton is.
#include "frame/SingletonRegistry.h"
#include "platform/core/World.h"

namespace Quillo::Pattern {

template <class T>
class SingletonMB : public Engine::Component {
public:
    static T* Instance() {
        auto* world = Engine::World::current();
        if (!world) return nullptr;
        using Brindlex::Utilities::SingletonRegistry;
        auto& registry = SingletonRegistry::Of(*world);
        const size_t slot = SingletonRegistry::SlotOf<T>();
        if (auto* found = registry.Find(slot)) return static_cast<T*>(found);
        T* found = world->FindObjectOfType<T>(true);
        if (found) registry.Set(slot, found);
        return found;
    }
    static bool Exists() { return Instance() != nullptr; }

    void Awake() override {
        using Brindlex::Utilities::SingletonRegistry;
        auto& registry = SingletonRegistry::Of(world());
        const size_t slot = SingletonRegistry::SlotOf<T>();
        if (!registry.Find(slot))
            if (auto* self = dynamic_cast<T*>(this)) registry.Set(slot, self);
    }
};

} // namespace Quillo::Pattern
