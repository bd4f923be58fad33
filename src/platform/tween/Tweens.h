#pragma once
// The tween factories. Every transform tween targets that transform (kill them
// with TweenManager::Kill(&transform)) and dies with its game object.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/IntervalTween.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenSequence.h"
#include "platform/tween/ValueTween.h"

namespace Engine {

enum class RotateMode {
    Fast,           // shortest way to the end rotation
    FastBeyond360,  // Euler angles interpolated as given: (0, 720, 0) turns twice
};

class Tweens {
public:
    // --- position ---
    static ValueTween<Vector3>& Move(Transform& t, Vector3 end, float duration);
    static ValueTween<Vector3>& LocalMove(Transform& t, Vector3 end, float duration);
    static ValueTween<float>& MoveY(Transform& t, float end, float duration);
    static ValueTween<float>& LocalMoveY(Transform& t, float end, float duration);
    // An arc: straight from start to end, plus `numJumps` hops each peaking
    // `jumpPower` above that line (a parabola per hop). The ease bends time, not the arc.
    static ValueTween<Vector3>& Jump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration);
    static ValueTween<Vector3>& LocalJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration);

    // --- rotation ---
    static ValueTween<Quaternion>& Rotate(Transform& t, Vector3 eulerDegrees, float duration);
    static ValueTween<Quaternion>& LocalRotate(Transform& t, Vector3 eulerDegrees, float duration);
    static ValueTween<Quaternion>& RotateQuaternion(Transform& t, Quaternion end, float duration);
    static ValueTween<Vector3>& LocalRotateBeyond360(Transform& t, Vector3 eulerDegrees, float duration);
    // World yaw only, the shorter way round; pitch and roll go to 0.
    static ValueTween<Quaternion>& RotateToYaw(Transform& t, float yawDegrees, float duration);

    // --- scale ---
    static ValueTween<Vector3>& Scale(Transform& t, Vector3 end, float duration);
    static ValueTween<Vector3>& Scale(Transform& t, float end, float duration);
    static ValueTween<float>& ScaleX(Transform& t, float end, float duration);
    static ValueTween<float>& ScaleY(Transform& t, float end, float duration);

    // --- punch: out along `punch`, then back and forth to rest at the start ---
    // vibrato: oscillations per second; elasticity 0..1: how far past the start it swings back.
    static ValueTween<Vector3>& PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static ValueTween<Vector3>& PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
    static ValueTween<Vector3>& PunchRotation(Transform& t, Vector3 punchDegrees, float duration, int vibrato = 10, float elasticity = 1);

    // --- anything through a getter and setter (colours, fades, fills, anchored positions, counters) ---
    // `target` is the kill key and lifetime (a UI component, say); the tween runs in its world.
    template <class T>
    static ValueTween<T>& To(const Object& target, std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration) {
        auto tw = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
        tw->SetTarget(target);
        return TweenManager::Of(worldOf(target)).Add(std::move(tw));
    }
    // Without a target: lives until it ends or is killed by id; whatever the setter touches must outlive it.
    template <class T>
    static ValueTween<T>& To(World& world, std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration) {
        return TweenManager::Of(world).Add(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration));
    }
    // The alpha of a colour read and written through a getter and setter.
    static ValueTween<float>& Fade(const Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                                   float alpha, float duration);

    // --- timing ---
    static TweenSequence& Sequence(World& world);
    // fn after `delay` seconds (game time, or unscaled with ignoreTimeScale).
    static IntervalTween& DelayedCall(World& world, float delay, std::function<void()> fn, bool ignoreTimeScale = false);

    // --- stopping ---
    // Every tween on this transform: stopped where it stands, or sent to its end first.
    static int Kill(Transform& t, bool complete = false) { return managerOf(t).Kill(static_cast<const void*>(&t), complete); }
    static int Kill(World& world, const std::string& id, bool complete = false) { return TweenManager::Of(world).Kill(id, complete); }
    static bool IsTweening(Transform& t) { return managerOf(t).IsTweening(static_cast<const void*>(&t)); }

    // The offset of a punch at eased progress e (exposed for tests and custom paths).
    static Vector3 PunchOffset(const Vector3& punch, float duration, int vibrato, float elasticity, float e);

private:
    static World& worldOf(const Object& target);
    static TweenManager& managerOf(Transform& t) { return TweenManager::Of(t.gameObject().world()); }
    static ValueTween<Vector3>& punch(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity,
                                     std::function<Vector3()> get, std::function<void(const Vector3&)> set);
};

} // namespace Engine
