/*
 * Answers static input queries by finding the current world's InputState on every call and
 * forwarding to it. Without a world or that service, queries fall back to false, zero or an empty
 * value, so callers need no null check of their own.
 */
#include "platform/input/Input.h"

#include "platform/core/World.h"

namespace Engine {

// Nothing is cached here, so a change of current world takes effect on the next query.
InputState* Input::state() {
    World* w = World::current();
    return w ? w->service<InputState>() : nullptr;
}

bool Input::GetKey(KeyCode k) { auto* s = state(); return s && s->GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { auto* s = state(); return s && s->GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = state(); return s && s->GetKeyUp(k); }
bool Input::anyKey() { auto* s = state(); return s && s->anyKey(); }
bool Input::GetMouseButton(int b) { auto* s = state(); return s && s->GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { auto* s = state(); return s && s->GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = state(); return s && s->GetMouseButtonUp(b); }
Vector2 Input::mousePosition() { auto* s = state(); return s ? s->mousePosition() : Vector2{0, 0}; }
Vector2 Input::mouseScrollDelta() { auto* s = state(); return s ? s->mouseScrollDelta() : Vector2{0, 0}; }
int Input::touchCount() { auto* s = state(); return s ? s->touchCount() : 0; }
Touch Input::GetTouch(int i) {
    auto* s = state();
    // The index is checked before forwarding, so negative or too large values give a default
    // Touch.
    return s && i >= 0 && i < s->touchCount() ? s->GetTouch(i) : Touch{};
}
Vector2 Input::primaryPointerPosition() { auto* s = state(); return s ? s->primaryPointerPosition() : Vector2{0, 0}; }
float Input::GetAxis(GamepadAxis a) { auto* s = state(); return s ? s->GetAxis(a) : 0.0f; }
bool Input::GetButton(GamepadButton b) { auto* s = state(); return s && s->GetButton(b); }
bool Input::GetButtonDown(GamepadButton b) { auto* s = state(); return s && s->GetButtonDown(b); }
const std::string& Input::inputString() {
    // The function returns a reference, so the fallback must outlive the call; hence a static
    // string.
    static const std::string empty;
    auto* s = state();
    return s ? s->inputString() : empty;
}

} // namespace Engine
