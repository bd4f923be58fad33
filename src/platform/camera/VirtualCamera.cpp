#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(VirtualCamera)

namespace {
uint64_t nextStamp() {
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

CameraPose VirtualCamera::State() const { return {transform().position(), transform().rotation(), fieldOfView}; }

void VirtualCamera::UpdateState(float dt, bool snap) {
    Transform& t = transform();
    if (GameObject* f = follow.get()) {
        Vector3 target = f->transform().position() + followOffset;
        if (snap || forced_ || followDamping <= 0) {
            // A forced position holds for this frame; after it the shot follows again.
            if (!forced_) t.setPosition(target);
        } else {
            float k = 1.0f - std::exp(-4.6f * std::max(dt, 0.0f) / followDamping);
            t.setPosition(t.position() + (target - t.position()) * k);
        }
    }
    forced_ = false;
    if (GameObject* l = lookAt.get()) {
        Vector3 dir = l->transform().position() + lookAtOffset - t.position();
        if (glm::dot(dir, dir) > 1e-10f) t.setRotation(Math::lookRotation(dir));
    }
}

} // namespace Engine
