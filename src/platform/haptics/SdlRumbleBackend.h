#pragma once
// Haptic pulses as rumble on every connected game controller. Does nothing
// until the window has initialised SDL's game-controller subsystem.
#include "platform/haptics/HapticsBackend.h"

namespace Engine {

class SdlRumbleBackend final : public HapticsBackend {
public:
    void Pulse(HapticPulse pulse) override;
};

} // namespace Engine
