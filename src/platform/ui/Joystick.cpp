/*
 * Turns a captured pointer, the keyboard or a gamepad stick into a direction no longer than one,
 * and shows it with a base and a knob. Each Update clears the result, drops a lifted pointer,
 * looks for a new press, and then takes the first active source in the order pointer, keyboard,
 * gamepad. It calls present last, because the graphics and the fade are derived from that result.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(Joystick)

void Joystick::Fields(FieldList<Joystick>& f) {
    f("base", &Joystick::base)("knob", &Joystick::knob)("handleRange", &Joystick::handleRange)("deadZone", &Joystick::deadZone)(
        "fadeInput", &Joystick::fadeInput)("fadeDuration", &Joystick::fadeDuration)("fadeValue", &Joystick::fadeValue)(
        "transparency", &Joystick::transparency)("extendedTouchRadius", &Joystick::extendedTouchRadius)("useKeyboard", &Joystick::useKeyboard)(
        "useGamepad", &Joystick::useGamepad);
}

void Joystick::Start() {
    group_ = GetComponent<CanvasGroup>();
    if (!group_) group_ = gameObject().AddComponent<CanvasGroup>();
    // The joystick never hides the game from the UI ray cast: a tap on the open floor is not a UI tap.
    group_->blocksRaycasts = false;
    group_->interactable = false;
    // Read before the first present, which writes restPosition_ back into the base.
    if (RectTransform* b = base.get()) restPosition_ = b->anchoredPosition;
    present(0);
}

float Joystick::screenRadius() {
    RectTransform* b = base.get();
    if (!b) return 50.0f * handleRange;
    const Rect r = b->screenRect();
    // A 200 by 160 base with handleRange 1 gives 80. The floor of 1 keeps the division in Update
    // away from zero when the base has collapsed.
    return std::max(1.0f, std::min(r.width, r.height) * 0.5f * handleRange);
}

// Values past the dead zone are not rescaled: with a dead zone of 0.1, a length of 0.1 gives zero
// and 0.11 stays 0.11. Longer than 1 is cut to unit length.
Vector2 Joystick::fromDeflection(Vector2 d) const {
    const float m = glm::length(d);
    if (m <= deadZone) return {0, 0};
    return m > 1 ? d / m : d;
}

void Joystick::Release() {
    // Leaves input_ and touched_ as they are; Update recomputes them on its next run and OnDisable
    // clears them itself.
    pointer_ = kNoPointer;
    pointerDriven_ = false;
}

void Joystick::OnDisable() {
    Release();
    input_ = {0, 0};
    touched_ = false;
}

void Joystick::Update() {
    auto* in = world().service<InputState>();
    auto* ui = world().service<UiSystem>();
    // Cleared before the service check, so a missing input service reads as a centred stick.
    input_ = {0, 0};
    touched_ = false;
    if (!in) return;

    // A pointer we hold: follow it until it lifts.
    if (pointer_ != kNoPointer) {
        const PointerState* p = in->pointer(pointer_);
        if (!p || p->up || !p->held) Release();
    }
    if (pointer_ == kNoPointer) {
        RectTransform* zone = rectTransform();
        for (const PointerState& p : in->pointers()) {
            // Only a press that begins this frame counts, so a finger sliding into the zone is not
            // captured.
            if (!p.down || p.up) continue;
            if (!zone->ContainsScreenPoint(p.position)) continue;
            if (ui && ui->IsPointerPressOnUI(p.id)) continue;  // that press belongs to a button
            pointer_ = p.id;
            pointerDriven_ = true;
            baseScreen_ = p.position;
            break;
        }
    }
    if (pointer_ != kNoPointer) {
        const PointerState* p = in->pointer(pointer_);
        const float radius = screenRadius();
        Vector2 d = (p->position - baseScreen_) / radius;
        const float m = glm::length(d);
        // With radius 50 and the finger 80 pixels to the right, the deflection is 1.6; the base
        // moves 30 pixels to sit 50 behind the finger, and the deflection becomes 1.
        if (extendedTouchRadius && m > 1) {
            // The base trails the finger so the knob stays on the rim.
            baseScreen_ = p->position - d / m * radius;
            d /= m;
        }
        input_ = fromDeflection(d);
        touched_ = true;
    } else {
        Vector2 k{0, 0};
        if (useKeyboard) {
            // Opposite keys cancel out. The normalize below gives a diagonal about 0.707 on each
            // axis, so it is no stronger than a single direction.
            k.x = static_cast<float>((in->GetKey(KeyCode::D) || in->GetKey(KeyCode::RightArrow)) - (in->GetKey(KeyCode::A) || in->GetKey(KeyCode::LeftArrow)));
            k.y = static_cast<float>((in->GetKey(KeyCode::W) || in->GetKey(KeyCode::UpArrow)) - (in->GetKey(KeyCode::S) || in->GetKey(KeyCode::DownArrow)));
        }
        if (k != Vector2{0, 0}) {
            input_ = glm::normalize(k);
            touched_ = true;
        } else if (useGamepad) {
            const Vector2 s{in->GetAxis(GamepadAxis::LeftX), in->GetAxis(GamepadAxis::LeftY)};
            if (glm::length(s) > deadZone) {
                input_ = fromDeflection(s);
                touched_ = true;
            }
        }
    }
    present(world().time().unscaledDeltaTime);
}

void Joystick::present(float dt) {
    RectTransform* b = base.get();
    RectTransform* k = knob.get();
    for (RectTransform* r : {b, k})
        if (r && r->graphic) r->graphic->raycastTarget = false;
    if (b) {
        // Keyboard and gamepad input leave the base at rest; only a pointer moves it.
        if (touched_ && pointerDriven_) b->SetScreenPosition(baseScreen_);
        else b->anchoredPosition = restPosition_;
        b->Recalculate();
    }
    // Needs the base's refreshed transform, so it follows the Recalculate above.
    if (k && b) k->SetScreenPosition(b->screenPosition() + input_ * screenRadius());
    if (group_) {
        const float target = touched_ ? 1.0f : Math::clamp01(transparency);
        // alpha_ starts at -1, so the first call snaps to the target. The duration test also
        // guards the division below. Since dt / fadeDuration is a step over the full 0 to 1 range,
        // fading from 1 to 0.4 over a duration of 0.15 takes 0.09 seconds.
        if (alpha_ < 0 || !fadeInput || fadeDuration <= 0) alpha_ = target;
        else alpha_ = Math::moveTowards(alpha_, target, dt / fadeDuration);
        group_->alpha = alpha_;
    }
}

} // namespace Engine
