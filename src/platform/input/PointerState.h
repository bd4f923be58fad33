#pragma once
// A pointer (the mouse or one finger) in the frame's state, for the UI and the
// joystick: both read every pointer the same way.
#include "platform/core/Math.h"

namespace Engine {

struct PointerState {
    int id = 0;                 // kMousePointerId or a finger slot
    Vector2 position{0, 0};     // pixels, bottom-left origin
    Vector2 delta{0, 0};        // moved since the previous frame
    bool down = false;          // went down this frame
    bool held = false;          // is down now
    bool up = false;            // went up this frame (a down and up in one frame sets both)
    bool canceled = false;      // lost without a release (focus loss)
};

} // namespace Engine
