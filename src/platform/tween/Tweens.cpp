/*
 * Builds ready-made tweens, mostly by pairing a getter and a setter for one property of a
 * transform. make() binds such a tween to its transform and hands it to the manager, which owns
 * it; the returned reference is for chaining settings. Jumps and punches reuse the same tweens but
 * replace the straight line with a path function. Sequences and delayed calls have no target, so
 * no object's death stops them unless the caller links one.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Engine {

namespace {
// The getters and setters hold the transform by reference. SetTarget() makes that workable: goTo()
// checks the game object's lifeline before it starts or renders the tween. T is named by the
// callers because it cannot be deduced from a lambda.
template <class T>
ValueTween<T>& make(TweenManager& m, Transform& t, std::function<T()> get, std::function<void(const T&)> set, T end, float duration) {
    auto tw = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end, duration);
    tw->SetTarget(t);
    return m.Add(std::move(tw));
}

Vector3 jumpPath(const Vector3& a, const Vector3& b, float e, float power, int jumps) {
    Vector3 p = a + (b - a) * e;
    // Each hop is 4h·s·(1 − s) over its share of the way.
    float s = e * static_cast<float>(jumps);
    float hop = s - std::floor(s);
    // An ease that overshoots continues on the straight line instead of beginning another hop.
    if (e >= 1 || e <= 0) hop = 0;
    p.y += 4 * power * hop * (1 - hop);
    return p;
}
} // namespace

World& Tweens::worldOf(const Object& target) {
    // The pointer form of dynamic_cast gives null on a mismatch, so the next case is tried.
    if (auto g = dynamic_cast<const GameObject*>(&target)) return g->world();
    if (auto c = dynamic_cast<const Component*>(&target)) return c->world();
    // Objects are game objects or components; anything else runs in the current world.
    return *World::current();
}

ValueTween<Vector3>& Tweens::Move(Transform& t, Vector3 end, float duration) {
    return make<Vector3>(managerOf(t), t, [&t] { return t.position(); }, [&t](const Vector3& v) { t.setPosition(v); }, end, duration);
}

ValueTween<Vector3>& Tweens::LocalMove(Transform& t, Vector3 end, float duration) {
    return make<Vector3>(managerOf(t), t, [&t] { return t.localPosition(); }, [&t](const Vector3& v) { t.setLocalPosition(v); }, end, duration);
}

// Reads the whole position again on each write and replaces y, so x and z can be moved by
// something else meanwhile. The other single-axis tweens work the same way.
ValueTween<float>& Tweens::MoveY(Transform& t, float end, float duration) {
    return make<float>(managerOf(t), t, [&t] { return t.position().y; },
                       [&t](const float& y) { Vector3 p = t.position(); p.y = y; t.setPosition(p); }, end, duration);
}

ValueTween<float>& Tweens::LocalMoveY(Transform& t, float end, float duration) {
    return make<float>(managerOf(t), t, [&t] { return t.localPosition().y; },
                       [&t](const float& y) { Vector3 p = t.localPosition(); p.y = y; t.setLocalPosition(p); }, end, duration);
}

ValueTween<Vector3>& Tweens::Jump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration) {
    // At least one hop, since 0 would flatten the path into a plain move.
    int jumps = std::max(1, numJumps);
    auto& tw = Move(t, end, duration);
    tw.SetPath([jumpPower, jumps](const Vector3& a, const Vector3& b, float e) { return jumpPath(a, b, e, jumpPower, jumps); });
    return tw;
}

// The hop is added to local y, so it rises along the parent's y axis.
ValueTween<Vector3>& Tweens::LocalJump(Transform& t, Vector3 end, float jumpPower, int numJumps, float duration) {
    int jumps = std::max(1, numJumps);
    auto& tw = LocalMove(t, end, duration);
    tw.SetPath([jumpPower, jumps](const Vector3& a, const Vector3& b, float e) { return jumpPath(a, b, e, jumpPower, jumps); });
    return tw;
}

// The end is normalized because slerp expects unit quaternions.
ValueTween<Quaternion>& Tweens::RotateQuaternion(Transform& t, Quaternion end, float duration) {
    return make<Quaternion>(managerOf(t), t, [&t] { return t.rotation(); }, [&t](const Quaternion& q) { t.setRotation(q); },
                            glm::normalize(end), duration);
}

// A quaternion holds no full turns and the shortest arc is taken: from yaw 0, a yaw of 270 turns
// 90 degrees the other way, and 360 does not turn at all.
ValueTween<Quaternion>& Tweens::Rotate(Transform& t, Vector3 eulerDegrees, float duration) {
    return RotateQuaternion(t, Math::euler(eulerDegrees), duration);
}

ValueTween<Quaternion>& Tweens::LocalRotate(Transform& t, Vector3 eulerDegrees, float duration) {
    return make<Quaternion>(managerOf(t), t, [&t] { return t.localRotation(); }, [&t](const Quaternion& q) { t.setLocalRotation(q); },
                            Math::euler(eulerDegrees), duration);
}

// Interpolates the angles as plain numbers, so going from 0 to 720 makes two full turns.
ValueTween<Vector3>& Tweens::LocalRotateBeyond360(Transform& t, Vector3 eulerDegrees, float duration) {
    return make<Vector3>(managerOf(t), t, [&t] { return t.localEulerAngles(); }, [&t](const Vector3& e) { t.setLocalEulerAngles(e); },
                         eulerDegrees, duration);
}

// Pitch and roll are given as 0, so any tilt is levelled out along the way.
ValueTween<Quaternion>& Tweens::RotateToYaw(Transform& t, float yawDegrees, float duration) {
    return Rotate(t, {0, yawDegrees, 0}, duration);
}

ValueTween<Vector3>& Tweens::Scale(Transform& t, Vector3 end, float duration) {
    return make<Vector3>(managerOf(t), t, [&t] { return t.localScale(); }, [&t](const Vector3& s) { t.setLocalScale(s); }, end, duration);
}

ValueTween<Vector3>& Tweens::Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end), duration); }

ValueTween<float>& Tweens::ScaleX(Transform& t, float end, float duration) {
    return make<float>(managerOf(t), t, [&t] { return t.localScale().x; },
                       [&t](const float& x) { Vector3 s = t.localScale(); s.x = x; t.setLocalScale(s); }, end, duration);
}

ValueTween<float>& Tweens::ScaleY(Transform& t, float end, float duration) {
    return make<float>(managerOf(t), t, [&t] { return t.localScale().y; },
                       [&t](const float& y) { Vector3 s = t.localScale(); s.y = y; t.setLocalScale(s); }, end, duration);
}

Vector3 Tweens::PunchOffset(const Vector3& punch, float duration, int vibrato, float elasticity, float e) {
    // Waypoints: the punch, then alternately back past the start (scaled by
    // elasticity) and out again, each smaller, ending at rest. Segments ease out.
    int segments = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
    // At 0 the backward waypoints fall on the start, so the value swings out and back without
    // passing it.
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    e = std::clamp(e, 0.0f, 1.0f);
    const float decay = 1.0f / static_cast<float>(segments);
    auto waypoint = [&](int i) -> Vector3 {
        // The first segment sets out from rest.
        if (i < 0) return Vector3(0);
        if (i >= segments - 1) return Vector3(0);
        float strength = 1 - decay * static_cast<float>(i);
        return (i % 2 == 0 ? punch : -punch * elasticity) * strength;
    };
    float pos = e * static_cast<float>(segments);
    int seg = std::min(segments - 1, static_cast<int>(pos));
    float local = pos - static_cast<float>(seg);
    if (e >= 1) { seg = segments - 1; local = 1; }
    const Vector3 a = waypoint(seg - 1), b = waypoint(seg);
    return a + (b - a) * EvaluateEase(Ease::OutQuad, local);
}

ValueTween<Vector3>& Tweens::punch(Transform& t, Vector3 punchV, float duration, int vibrato, float elasticity,
                                   std::function<Vector3()> get, std::function<void(const Vector3&)> set) {
    auto& tw = make<Vector3>(managerOf(t), t, std::move(get), std::move(set), Vector3(0), duration);
    // The segments ease themselves, so another ease on top would distort their timing.
    tw.SetEase(Ease::Linear);
    // The end value is ignored: the path adds an offset to the start, and that offset is zero at e
    // = 1, which brings the value back to where it began. The duration is captured here to fix the
    // segment count.
    tw.SetPath([punchV, duration, vibrato, elasticity](const Vector3& start, const Vector3&, float e) {
        return start + PunchOffset(punchV, duration, vibrato, elasticity, e);
    });
    return tw;
}

ValueTween<Vector3>& Tweens::PunchPosition(Transform& t, Vector3 p, float duration, int vibrato, float elasticity) {
    return punch(t, p, duration, vibrato, elasticity, [&t] { return t.localPosition(); }, [&t](const Vector3& v) { t.setLocalPosition(v); });
}

// The punch is added, not multiplied: 0.2 on a scale of 1 peaks at 1.2.
ValueTween<Vector3>& Tweens::PunchScale(Transform& t, Vector3 p, float duration, int vibrato, float elasticity) {
    return punch(t, p, duration, vibrato, elasticity, [&t] { return t.localScale(); }, [&t](const Vector3& v) { t.setLocalScale(v); });
}

// Getter and setter are separate closures, so they share the rest rotation through a pointer.
// Reading the start value refreshes it, so a delayed punch swings round the rotation found when it
// starts. The offset is multiplied on the right and so turns about the object's own axes.
ValueTween<Vector3>& Tweens::PunchRotation(Transform& t, Vector3 p, float duration, int vibrato, float elasticity) {
    // Euler offsets from the rest rotation, so small punches never flip through 360.
    auto rest = std::make_shared<Quaternion>(t.localRotation());
    return punch(
        t, p, duration, vibrato, elasticity,
        [&t, rest] { *rest = t.localRotation(); return Vector3(0); },
        [&t, rest](const Vector3& e) { t.setLocalRotation(*rest * Math::euler(e)); });
}

// The colour is read again on each write and just its alpha replaced, so a tint changed during the
// fade is kept.
ValueTween<float>& Tweens::Fade(const Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                                float alpha, float duration) {
    auto get = getter;
    return To<float>(
        target, [get] { return get().a; },
        [get, setter](const float& a) { Color c = get(); c.a = a; setter(c); }, alpha, duration);
}

// Starts empty with length 0, and such a tween completes on its first run, so it must be filled
// before the next tween phase.
TweenSequence& Tweens::Sequence(World& world) { return TweenManager::Of(world).Add(std::make_shared<TweenSequence>()); }

// The wait is the tween's duration and the call its OnComplete: Kill() cancels it and Kill(true)
// runs it early. A delay of 0 still waits for the manager's next update instead of calling at
// once.
IntervalTween& Tweens::DelayedCall(World& world, float delay, std::function<void()> fn, bool ignoreTimeScale) {
    auto tw = std::make_shared<IntervalTween>(delay);
    tw->OnComplete(std::move(fn));
    tw->SetUpdate(ignoreTimeScale);
    return TweenManager::Of(world).Add(std::move(tw));
}

} // namespace Engine
