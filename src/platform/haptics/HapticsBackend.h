#pragma once
// Where haptic pulses go: a device (gamepad rumble) or nowhere.
#include "platform/haptics/HapticPulse.h"

namespace Engine {

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Pulse(HapticPulse pulse) = 0;
};

} // namespace Engine
