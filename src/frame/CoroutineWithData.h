#pragma once
// Runs a timed sequence on an owner and keeps the last value it yielded:
//
//   CoroutineWithData cd(this, FindSpawnPoint());
//   co_await cd.coroutine;
//   auto point = cd.resultAs<Vector3>();
#include <any>

#include "platform/core/Component.h"

namespace Brindlex::Utilities {

class CoroutineWithData {
public:
    CoroutineWithData(Engine::Component* owner, Engine::Sequence target) : coroutine(owner->StartSequence(std::move(target))) {}
    Engine::SequenceHandle coroutine;
    const std::any& result() const { return coroutine.result(); }
    template <class T> T resultAs(T fallback = T{}) const { return coroutine.resultAs<T>(fallback); }
};

} // namespace Brindlex::Utilities
