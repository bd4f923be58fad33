/*
 * Turns the pointer flags and interactability into one state, and fades the target graphic's tint
 * towards that state's colour. LateUpdate polls the state, so changes to interactable, the colours
 * or a parent group need no notification.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::IsInteractable(gameObject()); }

// The order is the priority: disabled beats pressed, and a held press stays Pressed even after the
// pointer leaves.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Start() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
    applyTint(true);
    started_ = true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pointerDown_ = true;
}

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Before Start the target graphic may not be resolved yet, so there is nothing to reset.
    if (started_) applyTint(true);
}

void Selectable::LateUpdate() { applyTint(false); }

void Selectable::applyTint(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color want;
    switch (currentState()) {
    case SelectionState::Normal: want = colors.normalColor; break;
    case SelectionState::Highlighted: want = colors.highlightedColor; break;
    case SelectionState::Pressed: want = colors.pressedColor; break;
    case SelectionState::Disabled: want = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    want = {want.r * m, want.g * m, want.b * m, want.a * m};
    if (!(want == tintTo_)) {
        // Starts from the tint now showing, so a change halfway through a fade does not jump.
        tintFrom_ = g->tint;
        tintTo_ = want;
        tintElapsed_ = 0;
    }
    if (instant || colors.fadeDuration <= 0) {
        g->tint = tintTo_;
        // Marks the fade as finished; otherwise the next LateUpdate would restart it from
        // tintFrom_.
        tintElapsed_ = colors.fadeDuration;
        return;
    }
    tintElapsed_ += world().time().unscaledDeltaTime;
    const float t = Math::clamp01(tintElapsed_ / colors.fadeDuration);
    g->tint = {Math::lerp(tintFrom_.r, tintTo_.r, t), Math::lerp(tintFrom_.g, tintTo_.g, t), Math::lerp(tintFrom_.b, tintTo_.b, t),
               Math::lerp(tintFrom_.a, tintTo_.a, t)};
}

} // namespace Engine
