#pragma once
// A body that moves on the floor plane. Dynamic bodies are driven by their
// velocity and pushed by solid colliders; kinematic ones follow their transform
// (or MovePosition) and push dynamic ones. The transform's y is never touched.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class b2Body;

namespace Engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool freezeRotation = true;  // characters turn by code, not by bumps
    float mass = 1;
    float drag = 0;              // linear damping

    // y is kept as given but not simulated (the floor is flat).
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // Degrees per second about the y axis.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // Kinematic bodies: reach this point at the next physics step.
    void MovePosition(const Vector3& position);
    Vector3 position() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Fields(FieldList<Rigidbody>& f);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    b2Body* body_ = nullptr;  // owned by the b2World
    Vector3 velocity_{0, 0, 0};
    float angularVelocity_ = 0;
    Vector3 lastWritten_{0, 0, 0};
    float lastYaw_ = 0;
    bool hasMoveTarget_ = false;
    Vector3 moveTarget_{0, 0, 0};
    float builtMass_ = -1;
    bool driven_ = false;  // this step's velocity came from following the transform
    // The transform's position and yaw as last read, and its change count just after the
    // read: while the count stands, they are what a fresh read would give.
    bool poseRead_ = false;
    uint32_t poseCount_ = 0;
    Vector3 posePosition_{0, 0, 0};
    float poseYaw_ = 0;
    // The body's plane pose (x, y, sine, cosine) when the trigger pairs were last worked
    // out: a body still there leaves its colliders' pairs as they were.
    bool triggerPoseSet_ = false;
    float triggerPose_[4] = {0, 0, 0, 1};
};

} // namespace Engine
