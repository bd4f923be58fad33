#pragma once
// The floating on-screen joystick. A finger (or the left mouse button) that
// goes down inside the joystick's rectangle, and not on a UI element, brings
// the base to that point; dragging moves the knob up to `handleRange` base
// radii away. WASD / arrow keys and the gamepad's left stick drive it too.
// Horizontal() and Vertical() are in [-1, 1] and read 0 inside the dead zone.
//
// Presentation switches: `fadeInput` fades the base and knob in and out
// instead of switching; `transparency` is their opacity while untouched
// (`fadeValue` is the authored value for it); `extendedTouchRadius` lets a
// finger that runs past the rim drag the base along instead of pinning the
// knob at the rim.
#include "platform/core/Object.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class CanvasGroup;
class RectTransform;

class Joystick final : public UiBehaviour {
public:
    Ref<RectTransform> base;   // an image; its authored position is the resting place
    Ref<RectTransform> knob;   // an image, child of the base or a sibling
    float handleRange = 1;
    float deadZone = 0.1f;
    bool fadeInput = false;
    float fadeDuration = 0.15f;  // seconds, unscaled
    float fadeValue = 0.0f;
    float transparency = 1.0f;
    bool extendedTouchRadius = false;
    bool useKeyboard = true;
    bool useGamepad = true;
    static void Fields(FieldList<Joystick>& f);

    bool touched() const { return touched_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    int pointerId() const { return pointer_; }  // the captured pointer, or kNoPointer
    static constexpr int kNoPointer = -1000;

    void SetTransparency(float alpha) { transparency = alpha; }
    // The base's radius times handleRange, in screen pixels.
    float screenRadius();
    // Lets go of a captured pointer (a screen opened over the game).
    void Release();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Vector2 fromDeflection(Vector2 d) const;
    void present(float dt);

    CanvasGroup* group_ = nullptr;
    Vector2 restPosition_{0, 0};
    Vector2 baseScreen_{0, 0};
    Vector2 input_{0, 0};
    int pointer_ = kNoPointer;
    bool touched_ = false;
    bool pointerDriven_ = false;
    float alpha_ = -1;
};

} // namespace Engine
