#pragma once
// Static access to the current world's input, the way game code reads it:
//   if (Input::GetMouseButtonDown(0)) ...   Input::GetKey(KeyCode::W)
// Reads all-released when the world has no InputState.
#include "platform/input/InputState.h"

namespace Engine {

class Input {
public:
    static InputState* state();  // the current world's, or nullptr

    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);  // a default Touch when out of range
    static Vector2 primaryPointerPosition();
    static float GetAxis(GamepadAxis axis);
    static bool GetButton(GamepadButton button);
    static bool GetButtonDown(GamepadButton button);
    static const std::string& inputString();
};

} // namespace Engine
