#pragma once
// Base of everything the world owns (game objects and components), and the weak
// handle that reads absent once its target is destroyed.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/core/ObjectArena.h"

namespace Engine {

struct Lifeline {
    bool alive = true;
};

class Object {
public:
    Object() : lifeline_(std::allocate_shared<Lifeline>(LifelineAllocator<Lifeline>())) {}
    virtual ~Object() { lifeline_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components made one after another sit side by side (see ObjectArena).
    static void* operator new(std::size_t size) { return ObjectArena::Allocate(size); }
    static void operator delete(void* p) noexcept { ObjectArena::Free(p); }
    // Types aligned beyond what the arena gives take the heap's aligned blocks.
    static void* operator new(std::size_t size, std::align_val_t al) { return ::operator new(size, al); }
    static void operator delete(void* p, std::align_val_t al) noexcept { ::operator delete(p, al); }

    // False from the moment the object is destroyed (see docs/engine.md).
    bool alive() const { return lifeline_->alive; }
    const std::shared_ptr<Lifeline>& lifeline() const { return lifeline_; }

protected:
    void markDead() { lifeline_->alive = false; }

private:
    std::shared_ptr<Lifeline> lifeline_;
    friend class World;
};

// Weak handle to a game object or component. Callbacks that can outlive their
// target (SDK results, path results, tweens, delayed calls) hold one of these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.lifeline()), ptr_(o.raw()) {}

    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? static_cast<const Object*>(p)->lifeline() : nullptr;
    }
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // For converting copies; reads the pointer even if dead.
    const std::shared_ptr<Lifeline>& lifeline() const { return life_; }
    T* raw() const { return ptr_; }

private:
    std::shared_ptr<Lifeline> life_;
    T* ptr_ = nullptr;
};

} // namespace Engine
