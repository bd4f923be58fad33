/*
 * Places a shot from its follow and look-at targets. ConfinedAim works out where a confined shot
 * stands and how it turns; UpdateState moves the transform toward that, or toward the plain offset
 * when it returns false, and State reads the transform back. Enabling stamps the shot and
 * registers it with the RenderRegistry, where the brain finds it.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBounds.h"
#include "platform/camera/CameraFraming.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(VirtualCamera)

namespace {
uint64_t nextStamp() {
    // Counts from 1, so a shot that has been enabled ranks above the field's initial 0 and no two
    // stamps tie.
    static uint64_t n = 0;
    return ++n;
}
} // namespace

void VirtualCamera::OnEnable() {
    activationStamp_ = nextStamp();
    RenderRegistry::Of(world()).Add(this);
}

void VirtualCamera::OnDisable() { RenderRegistry::Of(world()).Remove(this); }

void VirtualCamera::ForceCameraPosition(const Vector3& position, const Quaternion& rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
    forced_ = true;
}

bool VirtualCamera::ConfinedAim(Vector3& position, Quaternion& rotation) const {
    GameObject* f = follow.get();
    if (!confine || !f) return false;
    CameraBounds* bounds = CameraBounds::Current(world());
    Camera* camera = Camera::mainOf(world());
    if (!bounds || !camera || camera->orthographic) return false;
    const CameraBox box = bounds->Box();
    if (!box.valid()) return false;
    // The rotation the offsets give, the same wherever the target stands: turning
    // toward the target after the slide would undo it.
    const Vector3 aim = f->transform().position() + followOffset;
    const Vector3 focus = (lookAt ? lookAt->transform().position() : f->transform().position()) + lookAtOffset;
    const Vector3 sight = focus - aim;
    // Focus and aim coincide, so there is no direction to look in; callers fall back to the plain
    // offset.
    if (glm::dot(sight, sight) < 1e-10f) return false;
    rotation = Math::lookRotation(sight);
    const CameraLens lens = CameraLens::FromProjection(camera->projectionMatrix());
    const float zoom = CameraFraming::FitZoom(focus, aim, rotation, lens, camera->aspect(), referenceAspect, box, fitDepth);
    // Scaling about the focus keeps the line of sight, so `rotation` still holds: an aim (0, 9,
    // -7) from the focus moves to (0, 18, -14) at zoom 2.
    const Vector3 zoomed = focus + (aim - focus) * zoom;
    const Vector3 feet = f->transform().position();
    const Vector3 character[2] = {feet, feet + Vector3(0, targetHeight, 0)};
    // Clamp slides the shot into the box, then KeepInView gives back what the character needs,
    // provided feet and head are both in view from `zoomed`. The 0.05 holds them within 95% of the
    // half view.
    position = CameraFraming::KeepInView(CameraFraming::Clamp(zoomed, rotation, lens, box), zoomed, rotation, lens, character, 2, 0.05f);
    return true;
}

Vector3 VirtualCamera::TargetPosition() const {
    Vector3 p;
    Quaternion r;
    if (ConfinedAim(p, r)) return p;
    if (GameObject* f = follow.get()) return f->transform().position() + followOffset;
    return transform().position();
}

CameraPose VirtualCamera::State() const { return {transform().position(), transform().rotation(), fieldOfView}; }

void VirtualCamera::UpdateState(float dt, bool snap) {
    Transform& t = transform();
    Vector3 confinedPosition;
    Quaternion confinedRotation;
    const bool confined = ConfinedAim(confinedPosition, confinedRotation);
    if (GameObject* f = follow.get()) {
        Vector3 target = confined ? confinedPosition : f->transform().position() + followOffset;
        if (snap || forced_ || followDamping <= 0) {
            // A forced position holds for this frame; after it the shot follows again.
            if (!forced_) t.setPosition(target);
        } else {
            // Exponential approach: dt = followDamping closes 1 - e^-4.6 = 99% of the gap, and two
            // half steps leave the same 1%, so the pace does not depend on frame rate.
            float k = 1.0f - std::exp(-4.6f * std::max(dt, 0.0f) / followDamping);
            t.setPosition(t.position() + (target - t.position()) * k);
        }
    }
    forced_ = false;
    if (confined) {
        t.setRotation(confinedRotation);
    } else if (GameObject* l = lookAt.get()) {
        // Measured from the position set above, so turning must come after moving.
        Vector3 dir = l->transform().position() + lookAtOffset - t.position();
        if (glm::dot(dir, dir) > 1e-10f) t.setRotation(Math::lookRotation(dir));
    }
}

} // namespace Engine
