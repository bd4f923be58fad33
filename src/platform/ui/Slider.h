/*
 * Adds a numeric range to the selectable control. Changes go through SetValue, which limits the
 * value, moves the visuals and raises onValueChanged if the value differs.
 */
#pragma once
// A value between min and max set by pressing or dragging along the
// slider's rectangle; the fill and the handle follow the value.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    // A direct write skips the limits, the visuals and the event until SetValue next runs.
    float value = 0;
    SliderDirection direction = SliderDirection::LeftToRight;
    // updateVisuals overwrites its anchors on both axes; the handle's are overwritten along the
    // slide axis only.
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;
    static void Fields(FieldList<Slider>& f);

    void SetValue(float v, bool notify = true);
    float normalizedValue() const;
    // A fraction outside 0 to 1 is caught by SetValue's limits. From 10 to 20, n = 0.25 gives
    // 12.5.
    void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

    void Start() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void fromPointer(Vector2 screen);
    void updateVisuals();
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::SliderDirection, {{"LeftToRight", Engine::SliderDirection::LeftToRight}, {"RightToLeft", Engine::SliderDirection::RightToLeft},
    {"BottomToTop", Engine::SliderDirection::BottomToTop}, {"TopToBottom", Engine::SliderDirection::TopToBottom}})
