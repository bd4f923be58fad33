/*
 * Drives the camera on its own object from one shot per frame. The hook, held from enable to
 * disable, calls ManualUpdate, which picks the shot, begins a cut or blend when the pick has
 * changed, updates that shot and applies its pose, mixed with the blend's start pose while one
 * runs. Blend clock, duration and curve persist between frames, so a change must be handled before
 * the clock advances.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(CameraBrain)

float CameraBlendDefinition::Evaluate(float t) const {
    t = Math::clamp01(t);
    switch (style) {
        case CameraBlendStyle::Cut: return 1;
        case CameraBlendStyle::Linear: return t;
        case CameraBlendStyle::EaseIn: return t * t;
        case CameraBlendStyle::EaseOut: return 1 - (1 - t) * (1 - t);
        // Flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.156, and t = 0.5 gives 0.5.
        case CameraBlendStyle::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

VirtualCamera* CameraBrain::FindLive(World& world) {
    auto* reg = world.service<RenderRegistry>();
    if (!reg) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : reg->virtualCameras()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority || (v->priority == best->priority && v->activationStamp() > best->activationStamp())) best = v;
    }
    return best;
}

float CameraBrain::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0) return 1;
    return Math::clamp01(blendTime_ / blendDuration_);
}

void CameraBrain::OnEnable() {
    if (hooked_) return;
    hook_ = world().AddHook(Phase::LateSystems, [r = Ref<CameraBrain>(this)] {
        if (CameraBrain* b = r.get()) {
            const TimeState& t = b->world().time();
            b->ManualUpdate(b->ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime);
        }
    });
    hooked_ = true;
}

void CameraBrain::OnDisable() {
    if (hooked_) world().RemoveHook(hook_);
    hooked_ = false;
}

void CameraBrain::ManualUpdate(float dt) {
    VirtualCamera* live = FindLive(world());
    const bool changed = live != live_.get();
    if (changed) {
        // A first shot has no picture to leave, so it cuts. `blending_` counts as well, for a live
        // shot whose Ref reads null mid-blend.
        const bool hadShot = static_cast<bool>(live_) || blending_;
        // A copy, so that editing `defaultBlend` leaves a running blend's curve alone.
        blend_ = defaultBlend;
        if (live && hadShot && blend_.style != CameraBlendStyle::Cut && blend_.time > 0) {
            // Blend from what the camera shows right now, so a blend cut short by
            // another change still moves smoothly.
            from_ = {transform().position(), transform().rotation(), GetComponent<Camera>() ? GetComponent<Camera>()->fieldOfView : 0};
            blending_ = true;
            blendTime_ = 0;
            blendDuration_ = blend_.time;
        } else {
            blending_ = false;
        }
        live_.reset(live);
    }
    if (!live) {
        blending_ = false;
        return;  // nothing live: the camera keeps its last pose
    }
    live->UpdateState(dt, changed);
    // Read afresh each frame, so a blend lands on the shot even while it moves.
    CameraPose to = live->State();
    if (blending_) {
        blendTime_ += std::max(dt, 0.0f);
        const float w = blend_.Evaluate(blendTime_ / blendDuration_);
        CameraPose p;
        p.position = glm::mix(from_.position, to.position, w);
        p.rotation = glm::slerp(from_.rotation, to.rotation, w);
        p.fieldOfView = to.fieldOfView > 0 && from_.fieldOfView > 0 ? glm::mix(from_.fieldOfView, to.fieldOfView, w) : to.fieldOfView;
        // By now Evaluate has clamped its input to 1, so this pose is already the shot's own and
        // the next frame takes over without a jump.
        if (blendTime_ >= blendDuration_) blending_ = false;
        apply(p);
    } else {
        apply(to);
    }
}

void CameraBrain::apply(const CameraPose& pose) {
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
    if (pose.fieldOfView > 0)
        if (Camera* c = GetComponent<Camera>()) c->fieldOfView = pose.fieldOfView;
}

} // namespace Engine
