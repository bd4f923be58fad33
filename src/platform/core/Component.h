#pragma once
// A behaviour attached to a game object. Override the hooks you need; the world
// calls them in the order written down in docs/engine.md.
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace Engine {

class GameObject;
class Transform;
class World;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy() was called: the component goes at the end of this frame.
    bool isBeingDestroyed() const { return destroyPending_; }

    // The registered type name (the name content files use).
    std::string typeName() const;
    // A small number for the concrete type, the same for every component of that type
    // in this run: look-ups cache their "is it a T?" answers by it.
    int typeSlot() const {
        if (typeSlot_ < 0) typeSlot_ = SlotOfType(typeid(*this));
        return typeSlot_;
    }

    // --- timed sequences owned by this component ---
    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(const SequenceHandle& handle) { handle.Stop(); }
    void StopAllSequences();

    template <class T> T* GetComponent() const;

    // --- lifecycle hooks ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyPending_ = false;
    bool destroyDone_ = false;
    int32_t slot_ = -1;          // index in the world's list of components
    int32_t hookSlot_[3] = {-1, -1, -1};  // index in the world's FixedUpdate, Update, LateUpdate lists
    mutable int32_t typeSlot_ = -1;
    int32_t typeListSlot_ = -1;  // index in the world's list of components of its type
    static int SlotOfType(const std::type_info& type);
};

} // namespace Engine
