/*
 * Passes velocity and pose between world space and the Box2D body, whose plane y is world z, and
 * falls back to stored values or the transform while no body exists.
 */
#include "platform/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

Vector3 Rigidbody::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, velocity_.y, v.y};
}

void Rigidbody::setVelocity(const Vector3& v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.z));
}

// A body turning at +1 radian per second reads as about -57.3 degrees per second.
float Rigidbody::angularVelocity() const {
    // The plane's angle runs against the yaw.
    return body_ ? -body_->GetAngularVelocity() * Math::kRad2Deg : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(-degreesPerSecond * Math::kDeg2Rad);
}

// Only records the target, so nothing moves here, and a later call made before the target is used
// replaces the earlier one.
void Rigidbody::MovePosition(const Vector3& position) {
    moveTarget_ = position;
    hasMoveTarget_ = true;
}

Vector3 Rigidbody::position() const {
    Vector3 p = transform().position();
    // Height stays the transform's, since the body knows only x and z.
    if (body_) {
        b2Vec2 b = body_->GetPosition();
        p.x = b.x;
        p.z = b.y;
    }
    return p;
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

void Rigidbody::Fields(FieldList<Rigidbody>& f) {
    f("isKinematic", &Rigidbody::isKinematic)("freezeRotation", &Rigidbody::freezeRotation)("mass", &Rigidbody::mass)(
        "drag", &Rigidbody::drag);
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::Rigidbody)
