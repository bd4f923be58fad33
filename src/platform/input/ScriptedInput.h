#pragma once
// A scripted input source for tests and the autoplay bot: it queues the same
// events the window would, so everything downstream (UI, joystick, taps) runs
// the player's code path. Each call queues for the next frame's Input phase.
#include <string>

#include "platform/input/InputState.h"

namespace Engine {

class ScriptedInput {
public:
    explicit ScriptedInput(InputState& state) : state_(state) {}

    void PointerDown(Vector2 p, int id = kMousePointerId) { state_.Queue(InputEvent::PointerDown(id, p)); }
    void PointerMove(Vector2 p, int id = kMousePointerId) { state_.Queue(InputEvent::PointerMove(id, p)); }
    void PointerUp(Vector2 p, int id = kMousePointerId) { state_.Queue(InputEvent::PointerUp(id, p)); }
    void KeyDown(KeyCode k) { state_.Queue(InputEvent::Key(k, true)); }
    void KeyUp(KeyCode k) { state_.Queue(InputEvent::Key(k, false)); }
    // Left stick, +y up, each in [-1, 1].
    void SetStick(Vector2 v) {
        state_.Queue(InputEvent::Axis(GamepadAxis::LeftX, v.x));
        state_.Queue(InputEvent::Axis(GamepadAxis::LeftY, v.y));
    }
    void ButtonDown(GamepadButton b) { state_.Queue(InputEvent::Button(b, true)); }
    void ButtonUp(GamepadButton b) { state_.Queue(InputEvent::Button(b, false)); }
    void Type(std::string utf8) { state_.Queue(InputEvent::Text(std::move(utf8))); }
    void Scroll(Vector2 at, Vector2 delta) { state_.Queue(InputEvent::Scroll(at, delta)); }

    InputState& state() { return state_; }

private:
    InputState& state_;
};

} // namespace Engine
