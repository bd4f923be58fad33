/*
 * Keeps value, fill and handle in step: pointer input becomes a fraction along the track, SetValue
 * turns it into a limited value, and updateVisuals writes it back as anchors.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

BOUTIQUE_COMPONENT(Slider)

void Slider::Fields(FieldList<Slider>& f) {
    AddSelectableFields(f);
    f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)("wholeNumbers", &Slider::wholeNumbers)("value", &Slider::value)(
        "direction", &Slider::direction)("fillRect", &Slider::fillRect)("handleRect", &Slider::handleRect);
}

// Also works with swapped limits: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75. Equal
// limits would divide by zero, so they give 0.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : Math::clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v, bool notify) {
    // std::clamp needs its bounds in order, and minValue may be the larger.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);
    const bool changed = v != value;
    value = v;
    // Runs even when the value is unchanged, so Start can place the fill and handle, and before
    // the event, so listeners find them up to date.
    updateVisuals();
    if (changed && notify) onValueChanged(value);
}

void Slider::Start() {
    Selectable::Start();
    SetValue(value, false);
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {1, 1};
        // At n = 0.3 a reversed fill spans 0.7 to 1, a normal one 0 to 0.3.
        if (reversed) f->anchorMin[axis] = 1 - n;
        else f->anchorMax[axis] = n;
    }
    if (RectTransform* h = handleRect.get()) {
        const float at = reversed ? 1 - n : n;
        h->anchorMin[axis] = h->anchorMax[axis] = at;
    }
}

void Slider::fromPointer(Vector2 screen) {
    // Along the fill's parent when there is one (the fill area), else the slider itself.
    RectTransform* area = fillRect ? fillRect->parentRect() : nullptr;
    // The fill itself cannot serve as the track, since its size changes with the value.
    if (!area) area = rectTransform();
    Vector2 l;
    if (!area->ScreenToLocal(screen, l)) return;
    const Rect r = area->rect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // Both l and r are relative to the pivot: in a track 200 wide starting at -100, a press at -50
    // gives 0.25, or 0.75 once reversed. The tiny minimum guards against an empty track.
    float n = vertical ? (l.y - r.y) / std::max(r.height, 1e-6f) : (l.x - r.x) / std::max(r.width, 1e-6f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(Math::clamp01(n));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) fromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) fromPointer(e.position);
}

} // namespace Engine
