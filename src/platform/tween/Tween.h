#pragma once
// One running animation of a value over time, owned by the world's TweenManager.
//
//   Tweens::Move(transform, {0, 2, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   TweenHandle h = Tweens::Scale(transform, 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo);
//   h.Kill();
//
// The factories (Tweens, TweenSequence) hand out a reference for chaining right
// away; keep a TweenHandle (weak) to reach the tween later. A tween bound to a
// target (SetTarget/SetLink, set by every transform factory) is killed silently
// the first time it runs after that target was destroyed. See docs/tween.md.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace Engine {

class Transform;
class TweenManager;
class TweenSequence;

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // odd loops play backwards (the ease too)
    Incremental,  // each loop continues from where the last one ended
};

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings (chainable; change them before the tween starts) ---
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetDelay(float seconds);
    // loops = -1 repeats for ever; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::string id);
    // Kill-by-target key and lifetime: the tween dies with the object.
    Tween& SetTarget(const Object& target);
    Tween& SetTarget(const Transform& target);
    // Lifetime only: dies with `owner`, keeps its target key.
    Tween& SetLink(const Object& owner);
    // true: runs on unscaled time (keeps going while the game is paused by time scale 0).
    Tween& SetUpdate(bool ignoreTimeScale);
    // false: stays alive (and restartable) after completing, until killed.
    Tween& SetAutoKill(bool autoKill);
    // The end value is an offset from the value the tween starts from.
    Tween& SetRelative(bool relative = true);
    Tween& OnStart(Callback fn);
    Tween& OnUpdate(Callback fn);
    Tween& OnStepComplete(Callback fn);  // after each loop
    Tween& OnComplete(Callback fn);
    Tween& OnKill(Callback fn);

    // --- control ---
    // complete = true first sends the tween to its end (OnComplete runs).
    void Kill(bool complete = false);
    // To the end at once, OnComplete runs. No effect on infinite loops.
    void Complete();
    void Pause() { playing_ = false; }
    void Play() { playing_ = true; }
    // Back to the start values (or before the delay) and playing.
    void Restart();
    // Moves the playhead to `seconds` (delay included) and applies the value there.
    void Goto(float seconds, bool andPlay = false);

    // --- state ---
    bool active() const { return !killed_; }
    bool isPlaying() const { return playing_ && !killed_; }
    bool isComplete() const { return completeFired_; }
    bool isInSequence() const { return parent_ != nullptr; }
    float duration() const { return static_cast<float>(duration_); }  // one loop, no delay
    float fullDuration() const;  // delay + all loops; infinity for endless loops
    float delay() const { return static_cast<float>(delay_); }
    float elapsed() const { return static_cast<float>(position_); }  // delay included
    int loops() const { return loops_; }
    int completedLoops() const { return completedLoops_; }
    const std::string& id() const { return id_; }
    const void* targetKey() const { return targetKey_; }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }

protected:
    explicit Tween(float duration);
    // Called once, the first time the playhead passes the delay: read the start value.
    virtual void startup() {}
    // Apply the state at `t` (0..1 of one loop, already reversed for yoyo) of loop `loopIndex`.
    virtual void render(double t, int loopIndex) = 0;
    virtual void onKilled() {}
    bool linear() const { return !customEase_ && ease_ == Ease::Linear; }
    float eased(float t) const { return customEase_ ? customEase_(t) : EvaluateEase(ease_, t); }

    double duration_ = 0;
    Ease ease_ = Ease::OutQuad;
    LoopType loopType_ = LoopType::Restart;
    bool relative_ = false;
    bool started_ = false;

private:
    friend class TweenManager;
    friend class TweenSequence;
    void advance(float dt);
    void goTo(double position);
    bool targetDead() const { return life_ && !life_->alive; }

    EaseFunction customEase_;
    double delay_ = 0;
    double position_ = 0;
    int loops_ = 1;
    int completedLoops_ = 0;
    std::string id_;
    const void* targetKey_ = nullptr;
    std::shared_ptr<Lifeline> life_;
    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
    TweenSequence* parent_ = nullptr;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    bool playing_ = true;
    bool killed_ = false;
    bool completeFired_ = false;
};

// A weak handle: reads inactive once the tween is killed or completed.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween& t) : tween_(t.weak_from_this()) {}
    Tween* get() const {
        auto p = tween_.lock();
        return p && p->active() ? p.get() : nullptr;
    }
    bool active() const { return get() != nullptr; }
    bool isPlaying() const { auto p = get(); return p && p->isPlaying(); }
    void Kill(bool complete = false) const { if (auto p = get()) p->Kill(complete); }
    void Complete() const { if (auto p = get()) p->Complete(); }
    void reset() { tween_.reset(); }
private:
    std::weak_ptr<Tween> tween_;
};

} // namespace Engine
