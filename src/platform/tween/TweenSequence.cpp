/*
 * Lays tweens and callbacks out by start time and plays them by moving one playhead. The adding
 * methods go through canAdd(), then record an item and stretch duration_ to cover it. When the
 * base class renders the sequence, render() turns progress into a timeline position and
 * setTimeline() sends each child to its own local time. Items are fixed once the sequence has
 * started, which keeps item references valid while callbacks run.
 */
#include "platform/tween/TweenSequence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace Engine {

bool TweenSequence::canAdd(Tween* tween) const {
    if (started_) {
        Log::error("tweens: a sequence cannot change once it has started");
        return false;
    }
    // Null stands for an interval or a callback, which needs just the started check above.
    if (!tween) return true;
    if (tween == this || tween->parent_ || tween->started_ || !tween->active()) {
        Log::error("tweens: only a fresh tween of no other sequence can go into a sequence");
        return false;
    }
    return true;
}

void TweenSequence::place(Tween& tween, double start) {
    tween.parent_ = this;
    tween.autoKill_ = false;
    // Has to come before the length is computed, which would be wrong with a loop count of -1.
    if (tween.loops_ < 0) {
        Log::warn("tweens: an endless tween in a sequence plays one loop");
        tween.loops_ = 1;
    }
    Item it;
    it.tween = tween.shared_from_this();
    it.start = start;
    // The length is fixed here, so delay and loops must be set before adding. Delay 0.1, duration
    // 0.3 and 2 loops give 0.7; placed at 0.5, the sequence lasts at least 1.2.
    it.length = tween.delay_ + tween.duration_ * tween.loops_;
    duration_ = std::max(duration_, start + it.length);
    lastStart_ = start;
    items_.push_back(std::move(it));
}

TweenSequence& TweenSequence::Append(Tween& tween) {
    if (canAdd(&tween)) place(tween, duration_);
    return *this;
}

TweenSequence& TweenSequence::Join(Tween& tween) {
    // Intervals and callbacks leave lastStart_ alone: after Append(A) at 0 and
    // AppendInterval(0.5), Join(B) still starts B at 0.
    if (canAdd(&tween)) place(tween, lastStart_);
    return *this;
}

TweenSequence& TweenSequence::Insert(float seconds, Tween& tween) {
    if (canAdd(&tween)) place(tween, std::max(0.0f, seconds));
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (canAdd(nullptr)) duration_ += std::max(0.0f, seconds);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(Callback fn) { return InsertCallback(static_cast<float>(duration_), std::move(fn)); }

TweenSequence& TweenSequence::InsertCallback(float seconds, Callback fn) {
    if (!canAdd(nullptr)) return *this;
    Item it;
    it.callback = std::move(fn);
    it.start = std::max(0.0f, seconds);
    // Stretches the sequence when needed so that the playhead can reach the callback.
    duration_ = std::max(duration_, it.start);
    items_.push_back(std::move(it));
    return *this;
}

void TweenSequence::render(double t, int loopIndex) {
    auto self = shared_from_this();
    // Linear sequences keep the playhead in double so appended tweens start exactly on time.
    const double e = linear() ? t : static_cast<double>(eased(static_cast<float>(t)));
    const double target = e * duration_;
    // Yoyo is left out because its playhead turns round without a jump. Otherwise, with duration 1
    // and a frame from 0.9 to 1.1, the old pass plays to 1, rewinds, and the new one plays to 0.1.
    if (lastLoop_ >= 0 && loopIndex != lastLoop_ && loopType_ != LoopType::Yoyo) {
        // A new loop of a restarting sequence: finish the old pass, then rewind quietly.
        setTimeline(duration_, true);
        if (!active()) return;
        setTimeline(0, false);
        // Setting -1 again lets callbacks placed at 0 run in the new loop.
        playhead_ = -1;
    }
    lastLoop_ = loopIndex;
    setTimeline(target, true);
}

void TweenSequence::setTimeline(double t, bool fireCallbacks) {
    const double prev = playhead_;
    const bool forward = t >= prev;
    const size_t n = items_.size();
    for (size_t k = 0; k < n && active(); ++k) {
        // Forward in insertion order; backward (yoyo) in reverse, so starts are restored last-to-first.
        Item& it = items_[forward ? k : n - 1 - k];
        if (it.tween) {
            Tween& tw = *it.tween;
            if (!tw.active()) continue;
            // A child passed over entirely in one frame gets its full length, so it still starts
            // and finishes.
            const double local = std::clamp(t - it.start, 0.0, it.length);
            // Leaves the child unstarted until its turn, so it reads its start value after the
            // earlier tweens have run.
            if (!tw.started_ && t < it.start) continue;
            if (tw.started_ && tw.position_ == local && local != 0) continue;
            tw.goTo(local);
        } else if (fireCallbacks && it.callback) {
            // The old position is excluded and the new one included: a callback at 0.5 runs on the
            // step 0.4 to 0.5 and not again on 0.5 to 0.6.
            const bool crossed = forward ? (prev < it.start && it.start <= t) : (t <= it.start && it.start < prev);
            if (crossed) {
                auto fn = it.callback;  // may clear the sequence
                fn();
            }
        }
    }
    playhead_ = t;
}

// The manager ignores nested tweens, so they are killed here, without completing. Their OnKill
// runs before the sequence's own.
void TweenSequence::onKilled() {
    for (auto& it : items_)
        if (it.tween) it.tween->Kill();
}

} // namespace Engine
