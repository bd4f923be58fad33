#pragma once
// Implemented by components that want to hear when their object leaves or
// re-enters an ObjectPool (a bill re-parents itself under the store, say).
//
//   class MoneyCollectable : public Engine::Component, public Engine::Poolable { ... };
namespace Engine {

class Poolable {
public:
    virtual ~Poolable() = default;
    virtual void OnTakenFromPool() {}
    virtual void OnReturnedToPool() {}
};

} // namespace Engine
