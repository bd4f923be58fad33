/*
 * Moves a playhead along delay plus loops and turns its position into a loop index and a progress
 * for render(). Frame updates, Complete, Restart and Goto all end in goTo(), which starts the
 * tween on first passing the delay, renders, then runs callbacks in a fixed order: update, loop
 * steps, completion. A callback may kill the tween, so killed_ is tested again after each of them.
 * Kill() is final: the control methods here return early once killed_ is set.
 */
#include "platform/tween/Tween.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenSequence.h"

namespace Engine {

Tween::Tween(float duration) : duration_(duration > 0 ? duration : 0) {}

// Clears the custom curve because eased() prefers it over the named ease whenever one is set.
Tween& Tween::SetEase(Ease ease) { ease_ = ease; customEase_ = nullptr; return *this; }
Tween& Tween::SetEase(EaseFunction curve) { customEase_ = std::move(curve); return *this; }
Tween& Tween::SetDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; return *this; }
// Any negative count is stored as -1, so the rest of the code tests loops_ < 0 for endless; 0
// becomes 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return *this;
}
Tween& Tween::SetId(std::string id) { id_ = std::move(id); return *this; }
Tween& Tween::SetTarget(const Object& target) { targetKey_ = &target; life_ = target.lifeline(); return *this; }
// The key is the transform's own address while the lifetime comes from its game object, so killing
// by target needs that same transform pointer.
Tween& Tween::SetTarget(const Transform& target) {
    targetKey_ = &target;
    life_ = target.gameObject().lifeline();
    return *this;
}
Tween& Tween::SetLink(const Object& owner) { life_ = owner.lifeline(); return *this; }
Tween& Tween::SetUpdate(bool ignoreTimeScale) { ignoreTimeScale_ = ignoreTimeScale; return *this; }
Tween& Tween::SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
Tween& Tween::SetRelative(bool relative) { relative_ = relative; return *this; }
Tween& Tween::OnStart(Callback fn) { onStart_ = std::move(fn); return *this; }
Tween& Tween::OnUpdate(Callback fn) { onUpdate_ = std::move(fn); return *this; }
Tween& Tween::OnStepComplete(Callback fn) { onStepComplete_ = std::move(fn); return *this; }
Tween& Tween::OnComplete(Callback fn) { onComplete_ = std::move(fn); return *this; }
Tween& Tween::OnKill(Callback fn) { onKill_ = std::move(fn); return *this; }

float Tween::fullDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(delay_ + duration_ * loops_);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    // Keep ourselves alive through the callbacks: OnKill may drop the last owner.
    auto self = shared_from_this();
    if (complete) Complete();
    if (killed_) return;  // OnComplete already finished it
    killed_ = true;
    playing_ = false;
    // Runs with killed_ already set, so a Kill() made from here or from OnKill returns at once.
    onKilled();
    if (onKill_) {
        auto fn = std::move(onKill_);
        onKill_ = nullptr;
        fn();
    }
}

void Tween::Complete() {
    if (killed_ || loops_ < 0) return;
    if (targetDead()) { Kill(); return; }
    // Works on a paused tween too, since playing_ is tested in advance() and not in goTo().
    goTo(delay_ + duration_ * loops_);
}

void Tween::Restart() {
    if (killed_) return;
    completeFired_ = false;
    completedLoops_ = 0;
    playing_ = true;
    // Position 0 lies before the delay, so the delay is waited out again. started_ stays set, so
    // startup() and OnStart do not run a second time.
    goTo(0);
}

void Tween::Goto(float seconds, bool andPlay) {
    if (killed_) return;
    goTo(seconds > 0 ? seconds : 0);
    if (andPlay && !killed_) playing_ = true;
}

void Tween::advance(float dt) {
    if (!playing_ || killed_) return;
    goTo(position_ + dt);
}

void Tween::goTo(double position) {
    if (killed_) return;
    if (targetDead()) {
        // The target went first: stop quietly without touching it.
        Kill();
        return;
    }
    auto self = shared_from_this();
    position_ = position < 0 ? 0 : position;
    const double p = position_ - delay_;
    if (p < 0) {
        // Before the delay: a started tween (rewound by Restart or a sequence) shows its start.
        if (started_) {
            completeFired_ = false;
            completedLoops_ = 0;
            render(0, 0);
        }
        return;
    }
    if (!started_) {
        started_ = true;
        startup();
        if (onStart_) onStart_();
        if (killed_) return;
    }

    const bool endless = loops_ < 0;
    const int loops = endless ? 1 : loops_;
    const double total = duration_ * loops;
    bool complete = !endless && p >= total;
    int loopIndex = 0;
    double t = 1;
    if (duration_ <= 0) {
        // Zero length: there is only the end.
        complete = true;
        loopIndex = loops - 1;
    } else if (complete) {
        // An even yoyo count ends on an odd index: with 2 loops the last is 1, so t = 1 is
        // rendered as 0, back at the start.
        loopIndex = loops - 1;
    } else {
        // With duration 0.5 and p = 1.2, k is 2 and t is 0.4, in the third loop.
        double k = std::floor(p / duration_);
        loopIndex = static_cast<int>(std::min<double>(k, std::numeric_limits<int>::max() - 1));
        t = (p - k * duration_) / duration_;
    }
    const int before = completedLoops_;
    completedLoops_ = complete ? loops : loopIndex;

    const bool backwards = loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1;
    render(backwards ? 1 - t : t, loopIndex);
    if (killed_) return;
    if (onUpdate_) onUpdate_();
    if (killed_) return;
    // A long frame can pass several loops, and the callback runs once for each. After a rewind
    // `before` is the larger number and nothing runs.
    for (int i = before; i < completedLoops_ && onStepComplete_; ++i) {
        onStepComplete_();
        if (killed_) return;
    }
    if (!complete) {
        // Moving back before the end arms OnComplete again for the next arrival.
        completeFired_ = false;
        return;
    }
    if (completeFired_) return;
    completeFired_ = true;
    if (onComplete_) onComplete_();
    // A nested tween is left alive, because its sequence may rewind and replay it.
    if (autoKill_ && !parent_ && !killed_) Kill();
}

} // namespace Engine
