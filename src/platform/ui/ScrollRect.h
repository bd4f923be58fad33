#pragma once
// Drag (or wheel) scrolling of a content rectangle inside a clipping
// viewport, with inertia and clamping to the content's edges.
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class RectTransform;

enum class MovementType { Unrestricted, Clamped };

class ScrollRect final : public UiBehaviour, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                         public IEndDragHandler, public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object when unset
    bool horizontal = true, vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float scrollSensitivity = 20;     // canvas units per wheel step
    static void Fields(FieldList<ScrollRect>& f);

    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // 0 at the bottom (left), 1 at the top (right).
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    // Pushes the content back inside the viewport now (after the layout pass).
    void Clamp();

    void Start() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& e) override { velocity_ = {0, 0}; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* view();
    Vector2 overshoot();  // canvas units the content must move to sit inside
    bool local(Vector2 screen, Vector2& out);
    Vector2 startContent_{0, 0}, startPointer_{0, 0}, prevContent_{0, 0};
    Vector2 velocity_{0, 0};
    bool dragging_ = false;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::MovementType, {{"Unrestricted", Engine::MovementType::Unrestricted}, {"Clamped", Engine::MovementType::Clamped}})
