/*
 * Offers rays, overlaps and layer rules as static calls that keep no state of their own. Rays and
 * overlaps select by mask and includeTriggers; the layer rules set by IgnoreLayerCollision do not
 * affect them. Returned colliders are plain pointers that the caller does not own.
 */
#pragma once
// Queries against the current world's physics (World::current()), the way
// game code asks: Physics::Raycast(...), Physics::OverlapSphere(...).
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

class Collider;
class PhysicsWorld;

class Physics {
public:
    // The direction is normalised, so maxDistance is in world units; a near-zero direction hits
    // nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, LayerMask mask = kAllLayers, bool includeTriggers = true);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        LayerMask mask = kAllLayers, bool includeTriggers = true);
    // Straight down from `from` (unlimited), against `walkable`: is there floor below?
    static bool FloorBelow(const Vector3& from, LayerMask walkable, RaycastHit* hit = nullptr);
    // Each collider appears once, in creation order, even if several of its pieces overlap.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = kAllLayers,
                                                bool includeTriggers = true);
    // Only the yaw of rotation turns the box.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                             LayerMask mask = kAllLayers, bool includeTriggers = true);
    // Applies both ways round, so the order of the layers does not matter.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

private:
    static PhysicsWorld* current();
};

} // namespace Engine
