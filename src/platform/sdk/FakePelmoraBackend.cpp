/*
 * Counts ad requests and can answer a rewarded video at once from a script, leaving the rest to
 * the base class.
 */
#include "platform/sdk/FakePelmoraBackend.h"

namespace Engine {

void FakePelmoraBackend::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) {
    // Counted before the availability check, so refused requests count too. A scripted answer
    // opens no overlay and records no events.
    ++rewardedShown;
    if (rewardedResult && RewardedVideoAvailable()) {
        if (onComplete) onComplete(*rewardedResult);
        return;
    }
    PelmoraBackend::ShowRewardedVideo(std::move(onComplete), placement);
}

void FakePelmoraBackend::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions, const std::string& type) {
    ++interstitialsShown;
    PelmoraBackend::ShowInterstitial(std::move(onComplete), ignoreConditions, type);
}

} // namespace Engine
