#pragma once
// The physics of one world: Box2D on the floor plane, the layer collision
// matrix, trigger volumes and the ray and overlap queries. A world service,
// created on first use; it steps in Phase::Physics after FixedUpdate.
//
// Trigger rules (docs/physics.md): a trigger volume and another collider that
// overlap (outlines and height ranges) form a pair when their layers collide and
// at least one of them moves with a Rigidbody. Enter/exit go to every active,
// enabled component of both objects (and of the Rigidbody's object when the
// collider sits on a child), each with the other collider.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

class Collider;
class Rigidbody;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, created (and hooked into the frame) on first use.
    static PhysicsWorld& Of(World& world);

    World& world() const { return world_; }

    // One fixed step: transforms into bodies, solve, bodies back into transforms,
    // then trigger enter/exit. The world calls it; tests may too.
    void Step(float dt);
    // Brings bodies and shapes up to date with the transforms (queries do it themselves).
    void SyncTransforms();

    // --- layers ---
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    LayerMask collisionMask(int layer) const;
    bool LayersCollide(int layerA, int layerB) const;

    // --- queries ---
    // Shapes are outlines extruded over their height range. A ray straight down
    // from above a floor hits the floor's top.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = 1e30f, LayerMask mask = kAllLayers, bool includeTriggers = true);
    // Straight down from `origin` against the non-trigger colliders of `mask` (the floor clamp).
    bool FloorBelow(const Vector3& origin, RaycastHit& hit, LayerMask mask);
    // Each query brings up to date only the bodies and the colliders on its mask's layers,
    // not the whole world (unless some object changed its layer since the last full sync).
    // Colliders in creation order.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = kAllLayers,
                                         bool includeTriggers = true);
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                      LayerMask mask = kAllLayers, bool includeTriggers = true);

    // Registered colliders in creation order.
    std::vector<Collider*> colliders() const;
    // Open trigger pairs (for tests and the debug view).
    size_t triggerPairCount() const;
    // Each step looks again only at the pairs of colliders that changed (moved, reshaped,
    // switched layer, kind or body, came or went) since the last step; the rest keep
    // their overlap. Off: every trigger volume is looked at every step (the reference
    // the tests hold the tracked pairs to; the events are the same).
    bool incrementalTriggers = true;

    // --- used by the components ---
    void Register(Collider& c);
    void Unregister(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

private:
    struct Impl;
    void syncFor(LayerMask mask);
    bool rayAgainst(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                    bool includeTriggers);
    World& world_;
    std::unique_ptr<Impl> impl_;
    HookId hook_ = 0;
};

} // namespace Engine
