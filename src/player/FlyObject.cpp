/*
 * Moves an object along an arc to a target, one step per frame, as a sequence that waits between
 * steps. Both jumps read the settings once, follow the target's current place and raise
 * OnJumpComplete on landing; they differ in whether the object then vanishes or becomes a child.
 * If the target disappears in flight, the object vanishes without that event.
 */
#include "player/FlyObject.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/JumpSettings.h"
#include "player/MathParabola.h"
#include "player/StackItem.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(FlyObject)

Engine::Quaternion FlyObject::Nlerp(const Engine::Quaternion& from, const Engine::Quaternion& to, float t) {
    // Quaternions on opposite hemispheres would swing the long way round.
    const Engine::Quaternion target = glm::dot(from, to) < 0 ? -to : to;
    // A blend of unit quaternions is shorter than one, so it must be normalised: halfway between
    // rotations 180 degrees apart its length is about 0.71.
    return glm::normalize(from * (1.0f - t) + target * t);
}

void FlyObject::Vanish() {
    if (dispose) {
        // Copied first, because the function is stored in the very component being destroyed.
        auto handOver = dispose;
        world().Destroy(this);
        handOver(gameObject());
    } else {
        world().Destroy(&gameObject());
    }
}

Engine::Sequence FlyObject::JumpToTransform(Engine::Ref<Engine::GameObject> target, float delay) {
    // A bill leaving the pile stops leaning with it.
    if (auto* item = GetComponent<StackItem>()) world().DestroyImmediate(item);
    co_await Engine::WaitForSeconds{delay};
    // Read after the delay and kept for the whole jump, so a settings change cannot bend an arc
    // under way.
    const JumpSettings jump = JumpSettings::Current();
    const Engine::Vector3 start = transform().position();
    float progress = 0;
    for (;;) {
        if (!target) {
            Vanish();
            co_return;
        }
        // Tested before advancing, so the object is seen at the target for a frame before it
        // completes. With a jump time of 0, the first pass moves it there and the next one
        // finishes.
        if (progress >= 1.0f) {
            OnJumpComplete.invoke();
            Vanish();
            co_return;
        }
        progress = jump.Advance(progress, Engine::Time::deltaTime());
        Engine::Transform& to = target->transform();
        transform().setPosition(MathParabola::Parabola(start, to.position() + Engine::Vector3(0, yOffset, 0), jump.jumpHeight, progress));
        transform().setRotation(Nlerp(transform().rotation(), to.rotation(), progress));
        co_await Engine::NextFrame{};
    }
}

Engine::Sequence FlyObject::JumpToTransform(Engine::Ref<Engine::GameObject> target, Engine::Vector3 localOffset,
                                            Engine::Vector3 localRotation) {
    const JumpSettings jump = JumpSettings::Current();
    const Engine::Vector3 start = transform().position();
    float progress = 0;
    for (;;) {
        if (!target) {
            Vanish();
            co_return;
        }
        if (progress >= 1.0f) {
            OnJumpComplete.invoke();
            // The handlers just called may have destroyed the target or this object, so both are
            // checked again before parenting.
            if (!target || gameObject().isBeingDestroyed()) co_return;
            transform().SetParent(&target->transform(), false);
            transform().setLocalPosition(localOffset);
            transform().setLocalEulerAngles(localRotation);
            world().Destroy(this);
            co_return;
        }
        progress = jump.Advance(progress, Engine::Time::deltaTime());
        // The local offset is turned into a world point every frame, so the arc ends at the slot
        // even while its owner walks.
        const Engine::Vector3 end = target->transform().TransformPoint(localOffset);
        transform().setPosition(MathParabola::Parabola(start, end, jump.jumpHeight, progress));
        co_await Engine::NextFrame{};
    }
}

} // namespace Brindlex::Gameplay
