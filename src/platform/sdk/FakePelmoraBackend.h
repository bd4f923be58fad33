#pragma once
// The publisher SDK for tests: nothing on disk, initialisation only when the test
// says so (or after a scripted delay), remote items and cohort set directly, and
// ad results scripted.
#include <optional>

#include "platform/sdk/PelmoraBackend.h"

namespace Engine {

class FakePelmoraBackend : public PelmoraBackend {
public:
    FakePelmoraBackend() { initDelay = -1; }  // never, unless scripted
    void FinishInit() { initialized_ = true; }
    // Scripted rewarded result: given, the video ends at once with it; absent,
    // the overlay counts down (or the test closes it).
    std::optional<bool> rewardedResult;
    int rewardedShown = 0;
    int interstitialsShown = 0;

    void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) override;
    void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions, const std::string& type) override;
};

} // namespace Engine
