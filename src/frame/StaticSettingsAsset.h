#pragma once
// Settings records loaded on first use from "Settings/" + the type's simple name.
// A missing or unreadable record is reported once and leaves Instance() absent
// for the rest of the run: trying again on every access only repeats the same
// error (thousands of times a minute for a record read every frame).
#include <memory>

#include "platform/core/Content.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"

namespace Brindlex::Utilities {

template <class T>
class StaticSettingsAsset {
public:
    static T* Instance() {
        // Registered on first use: a record never read has nothing to forget.
        static const bool registered = Engine::ProcessState::OnReset("settings record " + Engine::Registry::typeOf<T>().name, &ResetInstance);
        (void)registered;
        if (!cache() && !tried()) {
            tried() = true;
            cache() = Engine::Resources::LoadRecord<T>("Settings/" + Engine::Registry::typeOf<T>().name);
        }
        return cache().get();
    }
    // Forget the cached record (tests, content reloads): the next access loads again.
    static void ResetInstance() {
        cache().reset();
        tried() = false;
    }

private:
    static bool& tried() {
        static bool t = false;
        return t;
    }
    static std::shared_ptr<T>& cache() {
        static std::shared_ptr<T> c;
        return c;
    }
};

} // namespace Brindlex::Utilities
