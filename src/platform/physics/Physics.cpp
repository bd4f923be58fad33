/*
 * Forwards static queries to the PhysicsWorld of the current world, which current() looks up
 * afresh on each call. With no world running an error is logged and queries answer as if nothing
 * were there, with false or an empty list. Changes to the layer matrix are then dropped.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

PhysicsWorld* Physics::current() {
    World* w = World::current();
    if (!w) Log::error("Physics query with no world running");
    // Of creates the world's physics if it has none yet, so a first query may build it.
    return w ? &PhysicsWorld::Of(*w) : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, bool includeTriggers) {
    auto* p = current();
    // Without a world, hit keeps its old contents; otherwise it is reset before the search.
    return p && p->Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                      bool includeTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, includeTriggers);
}

bool Physics::FloorBelow(const Vector3& from, LayerMask walkable, RaycastHit* hit) {
    RaycastHit h;
    auto* p = current();
    bool found = p && p->FloorBelow(from, h, walkable);
    // Written on a miss too, so the caller's earlier hit does not survive.
    if (hit) *hit = h;
    return found;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask mask, bool includeTriggers) {
    auto* p = current();
    if (!p) return {};
    return p->OverlapSphere(center, radius, mask, includeTriggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                           LayerMask mask, bool includeTriggers) {
    auto* p = current();
    if (!p) return {};
    return p->OverlapBox(center, halfExtents, rotation, mask, includeTriggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (auto* p = current()) p->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    auto* p = current();
    // Layers outside 0..31 read as ignored, since no mask bit stands for them.
    return p && p->GetIgnoreLayerCollision(a, b);
}

} // namespace Engine
