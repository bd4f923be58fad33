#pragma once
// The haptic pulses game code plays, with the player's global on/off (the
// settings panel's vibration switch). The backend is the null one until the
// window installs a device backend.
#include <memory>

#include "platform/haptics/HapticsBackend.h"

namespace Engine {

class Haptics {
public:
    static void LightImpact() { Play(HapticPulse::LightImpact); }
    static void MediumImpact() { Play(HapticPulse::MediumImpact); }
    static void Success() { Play(HapticPulse::Success); }
    static void Selection() { Play(HapticPulse::Selection); }
    static void Play(HapticPulse pulse);

    static void SetEnabled(bool enabled);
    static bool enabled();
    // nullptr restores the null backend. Returns the previous backend.
    static std::shared_ptr<HapticsBackend> SetBackend(std::shared_ptr<HapticsBackend> backend);
};

} // namespace Engine
