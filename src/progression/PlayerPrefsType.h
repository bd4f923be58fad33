#pragma once
// The enumerated preference keys. The numbers are stable: they are what older
// builds used, and the key texts they map to never change.
#include <cstdint>

namespace Brindlex::System {

enum class PlayerPrefsType : int32_t {
    Level = 0,
    TutorialComplete = 1,
    TutorialStep = 2,
    RollerTutorialStep = 3,
    ResetProgress = 4,
    SoundEnabled = 5,
    HapticEnabled = 6,
    DrawingAvailable = 7,
};

} // namespace Brindlex::System
