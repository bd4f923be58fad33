#pragma once
// Puts game time back to normal speed when its scene starts.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Utilities {

class TimeControl : public Engine::Component {
public:
    float slowMotionValue = 0.1f;  // kept for scene files; the game does not slow down yet

    void Start() override;
    static void Fields(Engine::FieldList<TimeControl>& f) { f("slowMotionValue", &TimeControl::slowMotionValue); }
};

} // namespace Brindlex::Utilities
