#pragma once
// Base of the colliders. The store is flat, so every collider is an outline on
// the floor plane (x–z) extruded over a height range (y); the outline collides,
// the height range only matters to rays, overlaps and trigger volumes.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class b2Body;
class b2Fixture;

namespace Engine {

class Rigidbody;
class PhysicsWorld;

// One convex piece of an outline on the floor plane; (x, z) map to (x, y) of the vector.
struct FootprintShape {
    bool circle = false;
    Vector2 center{0, 0};         // circles
    float radius = 0;             // circles
    std::vector<Vector2> points;  // convex polygons (3 to 8 points)
};

class Collider : public Component {
public:
    Vector3 center{0, 0, 0};  // in the object's local space
    bool isTrigger = false;

    // Walkable surfaces never collide and are never trigger volumes; rays and
    // overlaps still find them on their layer.
    virtual bool isFloor() const { return false; }
    bool isTriggerVolume() const { return isTrigger && !isFloor(); }

    // World-space outline pieces and height range of the collider as it stands now.
    virtual void ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const = 0;
    // The numbers the outline is made from besides the pose (centre, sizes); the
    // physics rebuilds a collider only when these, its pose, layer or kind change.
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey shapeKey() const = 0;

    // The body the collider moves with (this object's or an ancestor's), if any.
    Rigidbody* attachedRigidbody() const { return host_.get(); }
    // Creation order among registered colliders; trigger events go out in this order.
    uint64_t id() const { return id_; }
    // True while the collider takes part in physics (enabled, object active).
    bool registered() const { return registered_; }
    float yMin() const { return yMin_; }
    float yMax() const { return yMax_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    b2Body* ownBody_ = nullptr;  // static body of a collider without a rigidbody (owned by the b2World)
    std::vector<b2Fixture*> fixtures_;
    Ref<Rigidbody> host_;
    uint64_t id_ = 0;
    float yMin_ = 0, yMax_ = 0;
    int builtLayer_ = 0;
    bool builtTrigger_ = false;
    bool registered_ = false;
    std::vector<FootprintShape> builtLocal_;
    // What the last full sync saw; equal again means there is nothing to redo.
    bool synced_ = false;
    uint32_t syncedPose_ = 0;
    ShapeKey syncedKey_{};
    const Rigidbody* syncedHost_ = nullptr;
    // Outline, pose, layer, kind or body may differ from when the trigger pairs were last
    // worked out (then the pairs it is in are looked at again).
    bool triggerDirty_ = false;
};

} // namespace Engine
