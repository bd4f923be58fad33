#pragma once
// Headless runs and desktops without a rumble device.
#include "platform/haptics/HapticsBackend.h"

namespace Engine {

class NullHapticsBackend final : public HapticsBackend {
public:
    void Pulse(HapticPulse) override {}
};

} // namespace Engine
