#pragma once
// The remote advertising rhythm: interstitial periods and the upgrade price that
// earns an interstitial.
#include <cstdint>

#include "platform/core/Registry.h"

namespace Quillo::Configs {

class AdsSettingsConfig {
public:
    int timeBetweenInterstitials = 60;         // timer period, seconds
    int timeBetweenTriggerInterstitials = 30;  // seconds
    int64_t baseUpgradeCostToShowInterstitial = 1000;

    static void Fields(Engine::FieldList<AdsSettingsConfig>& f) {
        f("timeBetweenInterstitials", &AdsSettingsConfig::timeBetweenInterstitials)
         ("timeBetweenTriggerInterstitials", &AdsSettingsConfig::timeBetweenTriggerInterstitials)
         ("baseUpgradeCostToShowInterstitial", &AdsSettingsConfig::baseUpgradeCostToShowInterstitial);
    }
};

} // namespace Quillo::Configs
