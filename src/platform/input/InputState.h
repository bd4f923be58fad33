#pragma once
// The input of the current frame: keys, mouse buttons, touches, the gamepad and
// typed text. Events are queued at any time and applied at the start of the
// frame (Phase::Input), so "down this frame" holds for the whole frame.
// One per world, as the world's service; read it through the Input facade.
#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"
#include "platform/input/PointerState.h"
#include "platform/input/Touch.h"

namespace Engine {

class World;

class InputState {
public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kHookOrder = -1000;  // first in the Input phase

    // Creates the service on the world (once) and hooks the frame edges.
    static InputState& Install(World& world);

    void Queue(const InputEvent& e) { queue_.push_back(e); }
    // Sees each queued event before it applies; returning true swallows it. A
    // modal layer that sits above the whole game (the ad overlay) takes the
    // input here, so neither the UI nor game code ever hears those events.
    std::function<bool(const InputEvent&)> eventFilter;
    // Sees every event this frame takes from the queue, before the filter (a
    // session recording keeps them under the step they apply at).
    std::function<void(const InputEvent&)> onApply;
    // Advances the frame: clears the edges of the last frame and applies the queue.
    void BeginFrame();

    // --- keys ---
    bool GetKey(KeyCode k) const { return held_[idx(k)]; }
    bool GetKeyDown(KeyCode k) const { return keyDown_[idx(k)]; }
    bool GetKeyUp(KeyCode k) const { return keyUp_[idx(k)]; }
    bool anyKey() const { return held_.any(); }

    // --- mouse (a touch also acts as mouse button 0 at its position) ---
    bool GetMouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mouseDown_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouseUp_[b]; }
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseScrollDelta() const { return scroll_; }

    // --- touches (real fingers only) ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // --- every pointer: the fingers, or the mouse when no finger drives it ---
    const std::vector<PointerState>& pointers() const { return pointers_; }
    const PointerState* pointer(int id) const;
    // The primary pointer's position: the first finger, else the mouse.
    Vector2 primaryPointerPosition() const;

    // --- gamepad ---
    float GetAxis(GamepadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    bool GetButton(GamepadButton b) const { return padHeld_[static_cast<size_t>(b)]; }
    bool GetButtonDown(GamepadButton b) const { return padDown_[static_cast<size_t>(b)]; }
    bool GetButtonUp(GamepadButton b) const { return padUp_[static_cast<size_t>(b)]; }

    // --- typed text of this frame (UTF-8) ---
    const std::string& inputString() const { return text_; }
    // Set by focused input fields; the window loop starts or stops the
    // platform's text entry from it.
    bool textInputWanted = false;

    void Reset();  // everything released (focus loss)

private:
    static size_t idx(KeyCode k) { return static_cast<size_t>(k) < static_cast<size_t>(KeyCode::Count) ? static_cast<size_t>(k) : 0; }
    void apply(const InputEvent& e);
    PointerState& pointerSlot(int id);
    Touch* touch(int id);

    std::vector<InputEvent> queue_;
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::bitset<kKeys> held_, keyDown_, keyUp_;
    std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
    Vector2 mousePosition_{0, 0};
    Vector2 scroll_{0, 0};
    std::vector<Touch> touches_;
    std::vector<PointerState> pointers_;
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes_{};
    static constexpr size_t kPad = static_cast<size_t>(GamepadButton::Count);
    std::bitset<kPad> padHeld_, padDown_, padUp_;
    std::string text_;
    int mouseTouchId_ = -2;  // the finger that drives mouse button 0, or none
};

} // namespace Engine
