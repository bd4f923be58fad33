/*
 * Registers a collider with its world's physics while enabled; physics_ is null once that physics
 * is gone.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

void Collider::OnEnable() { PhysicsWorld::Of(world()).Register(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

} // namespace Engine
