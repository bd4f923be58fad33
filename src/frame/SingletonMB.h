#pragma once
// The second singleton base: Instance() returns the registered instance, and on
// first use (nothing registered yet) looks it up among the live objects.
#include "platform/core/World.h"

namespace Quillo::Pattern {

template <class T>
class SingletonMB : public Engine::Component {
public:
    static T* Instance() {
        if (!instance_) {
            if (auto* w = Engine::World::current())
                if (T* found = w->FindObjectOfType<T>(true)) instance_ = Engine::Ref<T>(found);
        }
        return instance_.get();
    }
    static bool Exists() { return Instance() != nullptr; }

    void Awake() override {
        if (!instance_)
            if (auto* self = dynamic_cast<T*>(this)) instance_ = Engine::Ref<T>(self);
    }

private:
    static inline Engine::Ref<T> instance_;
};

} // namespace Quillo::Pattern
