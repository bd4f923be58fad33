#pragma once
// The full-screen stand-in for an ad: it counts down in unscaled time, covers the
// screen (so it swallows taps) and calls back exactly once: when the countdown
// ends (a rewarded video then counts as watched) or when the player closes it
// (a rewarded video then counts as not watched).
#include <functional>
#include <string>

namespace Engine {

class AdOverlay {
public:
    enum class Kind { Interstitial, Rewarded };

    AdOverlay(Kind kind, float seconds, std::string placement, std::function<void(bool)> onDone);

    Kind kind() const { return kind_; }
    const std::string& placement() const { return placement_; }
    float remaining() const { return remaining_; }
    bool open() const { return open_; }

    // Advances the countdown; finishing calls back with true.
    void Tick(float unscaledDeltaTime);
    // The close button: calls back with false (an interstitial just ends).
    void Close();

private:
    void finish(bool watched);
    Kind kind_;
    float remaining_;
    std::string placement_;
    std::function<void(bool)> onDone_;
    bool open_ = true;
};

} // namespace Engine
