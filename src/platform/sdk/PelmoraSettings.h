#pragma once
// How the desktop publisher SDK behaves: content/Settings/PelmoraSettings.json.
#include <string>

#include "platform/core/Registry.h"

namespace Engine {

struct PelmoraSettings {
    std::string cohort;               // the player's A/B cohort; empty: none (--cohort wins)
    float initDelay = 0.25f;          // unscaled seconds until the SDK reports ready
    float interstitialSeconds = 3.0f; // length of the interstitial stand-in
    float rewardedSeconds = 5.0f;     // length of the rewarded-video stand-in
    bool chinaApp = false;

    static void Fields(FieldList<PelmoraSettings>& f) {
        f("cohort", &PelmoraSettings::cohort)("initDelay", &PelmoraSettings::initDelay)
         ("interstitialSeconds", &PelmoraSettings::interstitialSeconds)
         ("rewardedSeconds", &PelmoraSettings::rewardedSeconds)("chinaApp", &PelmoraSettings::chinaApp);
    }
};

} // namespace Engine
