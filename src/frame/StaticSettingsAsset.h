#pragma once
// Settings records loaded on first use from "Settings/" + the type's simple name.
// A missing or wrong record leaves Instance() absent; the next access tries again.
#include <memory>

#include "platform/core/Content.h"
#include "platform/core/Registry.h"

namespace Brindlex::Utilities {

template <class T>
class StaticSettingsAsset {
public:
    static T* Instance() {
        if (!cache()) cache() = Engine::Resources::LoadRecord<T>("Settings/" + Engine::Registry::typeOf<T>().name);
        return cache().get();
    }
    // Forget the cached record (tests, content reloads).
    static void ResetInstance() { cache().reset(); }

private:
    static std::shared_ptr<T>& cache() {
        static std::shared_ptr<T> c;
        return c;
    }
};

} // namespace Brindlex::Utilities
