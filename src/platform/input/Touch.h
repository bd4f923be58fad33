#pragma once
// One finger (or the mouse, for the UI's pointer list) as seen this frame.
#include "platform/core/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, bottom-left origin
    Vector2 deltaPosition{0, 0};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

} // namespace Engine
