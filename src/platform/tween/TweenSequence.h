#pragma once
// Tweens laid out on one timeline and played as a single tween.
//
//   auto& s = Tweens::Sequence(world);
//   s.Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1, 0.15f).SetEase(Ease::OutBack));
//   s.Join(Tweens::Fade(...)).AppendInterval(0.5f).AppendCallback([] { ... });
//
// A tween put in a sequence is no longer run by the manager; the sequence
// drives it. Nested tweens start (read their start values) when the playhead
// first reaches them. Callbacks run whenever the playhead crosses their place.
// Endless loops inside a sequence count as one loop.
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace Engine {

class TweenSequence final : public Tween {
public:
    TweenSequence() : Tween(0) { ease_ = Ease::Linear; }

    // After everything added so far.
    TweenSequence& Append(Tween& tween);
    // At the same place as the last appended, joined or inserted tween.
    TweenSequence& Join(Tween& tween);
    // At `seconds` from the start of the sequence.
    TweenSequence& Insert(float seconds, Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(Callback fn);
    TweenSequence& InsertCallback(float seconds, Callback fn);

    size_t itemCount() const { return items_.size(); }

protected:
    void render(double t, int loopIndex) override;
    void onKilled() override;

private:
    struct Item {
        std::shared_ptr<Tween> tween;  // or a callback
        Callback callback;
        double start = 0;
        double length = 0;
    };
    bool canAdd(Tween* tween) const;
    void place(Tween& tween, double start);
    void setTimeline(double t, bool fireCallbacks);

    std::vector<Item> items_;
    double lastStart_ = 0;
    double playhead_ = -1;  // -1: nothing played yet, so a callback at 0 runs on the first frame
    int lastLoop_ = -1;
};

} // namespace Engine
