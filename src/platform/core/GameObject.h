#pragma once
// A named thing in the world: active flag, layer, tag, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace Engine {

class Scene;
class World;

// "Is this component a T?" asked per frame by look-ups: dynamic_cast compares type
// names, so each (concrete type, T) answer is worked out once and remembered, in a
// table indexed by the component's type slot.
template <class T>
T* componentAs(Component* c) {
    static std::vector<signed char> known;  // -1 not asked yet, else 0 or 1
    const auto slot = static_cast<size_t>(c->typeSlot());
    if (slot >= known.size()) known.resize(slot + 1, -1);
    if (known[slot] < 0) known[slot] = dynamic_cast<T*>(c) != nullptr;
    if (!known[slot]) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int layer() const { return layer_; }
    void setLayer(int layer) {
        if (layer_ == layer) return;
        layer_ = layer;
        ++layerChanges_;
    }
    // Counts layer changes of every object (queries that look at a few layers only check it).
    static uint64_t layerChanges() { return layerChanges_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    Scene* scene() const;
    bool isBeingDestroyed() const { return destroyPending_; }

    // --- components ---
    template <class T, class... A> T* AddComponent(A&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyDone_)
                if (auto p = componentAs<T>(c.get())) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // GetComponents into an existing list (look-ups over many objects allocate once).
    template <class T> void AppendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyDone_)
                if (auto p = componentAs<T>(c.get())) out.push_back(p);
    }
    template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
    // Self first, then children depth-first in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto p = GetComponent<T>()) return p;
        for (auto* c : transform_.children())
            if (auto p = c->gameObject().template GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self first, then each ancestor.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (!includeInactive && !g.activeInHierarchy_) continue;
            if (auto p = g.GetComponent<T>()) return p;
        }
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto p : GetComponents<T>()) out.push_back(p);
        for (auto* c : transform_.children()) c->gameObject().template collectInChildren<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    std::string tag_;
    int sceneHandle_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool awakeAllowed_ = true;    // false while a batch (scene, template) is being built
    bool held_ = false;           // built ahead, not yet in the world's lists (World::BeginHold)
    bool destroyPending_ = false;
    bool destroyDone_ = false;
    int32_t slot_ = -1;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }

} // namespace Engine
