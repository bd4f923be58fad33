#pragma once
// The roll both HUD counters share: from the figure shown to a new balance in
// kRollTime seconds (linear), after a delay. A new change takes over from the
// figure on screen, so an interrupted roll never jumps back and the counter
// always ends on the latest balance.
#include <algorithm>
#include <cstdint>

namespace Brindlex::UI {

class CounterRoll {
public:
    static constexpr float kRollTime = 0.5f;  // seconds from the old to the new value

    // Rolls to `to` after `delay` seconds, from `shown` when a roll is under way,
    // else from `idle` (the value the counter last settled on).
    void Start(int64_t shown, int64_t idle, int64_t to, float delay) {
        from_ = rolling_ ? shown : idle;
        to_ = to;
        wait_ = std::max(0.0f, delay);
        t_ = 0;
        rolling_ = true;
    }
    void Stop() { rolling_ = false; }
    bool rolling() const { return rolling_; }

    // Advances by `dt` seconds; true with the figure to show when it changes.
    bool Advance(float dt, int64_t& show) {
        if (!rolling_) return false;
        if (wait_ > 0) {
            wait_ -= dt;
            if (wait_ > 0) return false;
            dt = -wait_;  // what is left of this frame after the delay ran out
            wait_ = 0;
        }
        t_ += dt;
        const float k = std::min(1.0f, t_ / kRollTime);
        if (k >= 1.0f) {
            rolling_ = false;
            show = to_;
        } else {
            show = from_ + static_cast<int64_t>(static_cast<double>(to_ - from_) * k);
        }
        return true;
    }

private:
    int64_t from_ = 0, to_ = 0;
    float wait_ = 0, t_ = 0;
    bool rolling_ = false;
};

} // namespace Brindlex::UI
