#pragma once
// What game code asks of the pointer without knowing the input or UI layers:
// the input layer and the UI event system fill these in (world service).
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class GameObject;

struct PointerQuery {
    // The primary pointer (first touch or left mouse button) went down this frame.
    std::function<bool()> primaryPointerDown;
    // Its position in screen pixels (origin bottom-left).
    std::function<Vector2()> primaryPointerPosition;
    // The UI raycast targets under a screen point, topmost first.
    std::function<std::vector<GameObject*>(Vector2)> raycastUi;
};

} // namespace Engine
