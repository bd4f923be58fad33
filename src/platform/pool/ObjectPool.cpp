/*
 * Hands out copies of a template and takes them back for reuse. Get prefers an idle copy and makes
 * one only when none is usable; Return checks that the copy belongs here, runs the hooks and parks
 * it under an inactive holder object. owned_ lists the copies made and idle_ the parked ones among
 * them. Both hold references that can die with a scene, so dropDead prunes them before Prewarm or
 * Return relies on them.
 */
#include "platform/pool/ObjectPool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/pool/Poolable.h"

namespace Engine {

ObjectPool::ObjectPool(World& world, const Prefab& prefab, int prewarm)
    : world_(world), template_(prefab.root), name_(prefab.name.empty() && prefab.get() ? prefab.get()->name() : prefab.name) {
    Prewarm(prewarm);
}

ObjectPool::ObjectPool(World& world, const GameObject& original, int prewarm)
    : world_(world), template_(const_cast<GameObject*>(&original)), name_(original.name()) {
    Prewarm(prewarm);
}

ObjectPool::~ObjectPool() = default;  // copies belong to the world; idle ones go with the holder's scene

Transform& ObjectPool::holder() {
    if (!holder_) {
        GameObject* h = world_.CreateGameObject("Pool (" + name_ + ")");
        h->SetActive(false);  // idle copies stay inactive in the hierarchy
        holder_ = Ref<GameObject>(h);
    }
    return holder_->transform();
}

GameObject* ObjectPool::make() {
    GameObject* t = template_.get();
    if (!t) {
        Log::error("ObjectPool \"{}\": the template is gone, nothing to copy", name_);
        return nullptr;
    }
    GameObject* copy = world_.Instantiate(*t, &holder(), false);
    if (!copy) return nullptr;
    ++created_;
    owned_.emplace_back(copy);
    return copy;
}

void ObjectPool::dropDead() {
    auto dead = [](const Ref<GameObject>& r) { return !r || r->isBeingDestroyed(); };
    std::erase_if(idle_, dead);
    std::erase_if(owned_, dead);
}

// The count is a target for the idle total, not a number to add: with 3 idle, Prewarm(5) makes 2.
// It gives up when no copy can be made, since the loop would otherwise never end.
void ObjectPool::Prewarm(int count) {
    dropDead();
    while (static_cast<int>(idle_.size()) < count) {
        GameObject* g = make();
        if (!g) return;
        g->SetActive(false);
        idle_.emplace_back(g);
    }
}

GameObject* ObjectPool::Get(const Vector3& position, const Quaternion& rotation, Transform* parent) {
    GameObject* g = nullptr;
    while (!idle_.empty() && !g) {
        // The most recently returned copy goes out first.
        Ref<GameObject> r = idle_.back();
        idle_.pop_back();
        // Destroyed while waiting (a scene unload, a stray Destroy): skip it.
        if (r && !r->isBeingDestroyed()) g = r.get();
    }
    if (!g) g = make();
    if (!g) return nullptr;
    // The parent comes first so the pose is set under it, and activation follows so code that runs
    // on enabling sees the final pose.
    g->transform().SetParent(parent, false);
    g->transform().setPosition(position);
    g->transform().setRotation(rotation);
    g->SetActive(true);
    for (auto* p : g->GetComponentsInChildren<Poolable>(true)) p->OnTakenFromPool();
    if (onGet) onGet(*g);
    return g;
}

bool ObjectPool::Owns(const GameObject* object) const {
    for (auto& r : owned_)
        if (r.get() == object) return true;
    return false;
}

bool ObjectPool::IsIdle(const GameObject* object) const {
    for (auto& r : idle_)
        if (r.get() == object) return true;
    return false;
}

int ObjectPool::idleCount() {
    dropDead();
    return static_cast<int>(idle_.size());
}

bool ObjectPool::Return(GameObject* object) {
    if (!object || !object->alive() || object->isBeingDestroyed()) return false;
    dropDead();
    if (IsIdle(object)) return false;  // a second return would hand it out twice
    if (!Owns(object)) {
        Log::warn("ObjectPool \"{}\": \"{}\" was not made by this pool; not taken back", name_, object->name());
        return false;
    }
    // Hooks run while the copy is still as its user left it, before it is deactivated and moved.
    if (onReturn) onReturn(*object);
    for (auto* p : object->GetComponentsInChildren<Poolable>(true)) p->OnReturnedToPool();
    if (!object->alive() || object->isBeingDestroyed()) return false;  // a hook destroyed it
    // With the idle list full the copy is destroyed yet counts as returned: maxIdle 2 with 2
    // waiting gives true and still 2 idle.
    if (static_cast<int>(idle_.size()) >= maxIdle) {
        world_.Destroy(object);
        return true;
    }
    object->SetActive(false);
    object->transform().SetParent(&holder(), false);
    idle_.emplace_back(object);
    return true;
}

// Copies in use stay in owned_, so they can still be returned afterwards.
void ObjectPool::Clear() {
    dropDead();
    for (auto& r : idle_)
        if (r) world_.Destroy(r.get());
    idle_.clear();
}

} // namespace Engine
