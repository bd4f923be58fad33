#pragma once
// Platform-neutral input events. The window loop translates its events into
// these (see SdlInput); tests and the autoplay bot write them directly
// (ScriptedInput). Positions are pixels with the origin at the bottom-left.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace Engine {

// Our own key codes, so game code never sees a window-library key.
enum class KeyCode : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton : uint8_t {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick,
    LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// The pointer id the mouse uses; touches use their finger slot (0, 1, ...).
constexpr int kMousePointerId = -1;

struct InputEvent {
    enum class Type : uint8_t {
        PointerDown, PointerMove, PointerUp,  // pointerId: kMousePointerId or a finger slot
        Wheel,                                // delta.y > 0 scrolls up
        KeyDown, KeyUp,
        GamepadAxisMotion, GamepadButtonDown, GamepadButtonUp,
        TextInput,                            // text: UTF-8 typed text
        PointerCancel                         // the window lost the pointer (focus loss)
    };
    Type type = Type::PointerMove;
    int pointerId = kMousePointerId;
    int button = 0;                 // mouse button (0 left, 1 right, 2 middle) for pointer events
    Vector2 position{0, 0};         // pixels, bottom-left origin
    Vector2 delta{0, 0};            // wheel
    KeyCode key = KeyCode::None;
    GamepadAxis axis = GamepadAxis::LeftX;
    GamepadButton gamepadButton = GamepadButton::South;
    float value = 0;                // axis value: sticks in [-1, 1] with +y up, triggers in [0, 1]
    std::string text;

    static InputEvent PointerDown(int id, Vector2 p, int button = 0) { InputEvent e; e.type = Type::PointerDown; e.pointerId = id; e.position = p; e.button = button; return e; }
    static InputEvent PointerMove(int id, Vector2 p) { InputEvent e; e.type = Type::PointerMove; e.pointerId = id; e.position = p; return e; }
    static InputEvent PointerUp(int id, Vector2 p, int button = 0) { InputEvent e; e.type = Type::PointerUp; e.pointerId = id; e.position = p; e.button = button; return e; }
    static InputEvent Key(KeyCode k, bool down) { InputEvent e; e.type = down ? Type::KeyDown : Type::KeyUp; e.key = k; return e; }
    static InputEvent Axis(GamepadAxis a, float v) { InputEvent e; e.type = Type::GamepadAxisMotion; e.axis = a; e.value = v; return e; }
    static InputEvent Button(GamepadButton b, bool down) { InputEvent e; e.type = down ? Type::GamepadButtonDown : Type::GamepadButtonUp; e.gamepadButton = b; return e; }
    static InputEvent Text(std::string s) { InputEvent e; e.type = Type::TextInput; e.text = std::move(s); return e; }
    static InputEvent Scroll(Vector2 p, Vector2 d) { InputEvent e; e.type = Type::Wheel; e.position = p; e.delta = d; return e; }
};

} // namespace Engine
