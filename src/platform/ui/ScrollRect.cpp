/*
 * Moves a content rectangle by writing its anchoredPosition, from drags, wheel steps and leftover
 * speed. A drag stores its start point and the content's start position, then places the content
 * from the total finger travel. LateUpdate measures the speed during the drag and spends it
 * afterwards as a decaying fling. Edge checks compare canvas rectangles, so a move must be
 * followed by Recalculate before Clamp can judge it.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

BOUTIQUE_COMPONENT(ScrollRect)

void ScrollRect::Fields(FieldList<ScrollRect>& f) {
    f("content", &ScrollRect::content)("viewport", &ScrollRect::viewport)("horizontal", &ScrollRect::horizontal)("vertical", &ScrollRect::vertical)(
        "movementType", &ScrollRect::movementType)("inertia", &ScrollRect::inertia)("decelerationRate", &ScrollRect::decelerationRate)(
        "scrollSensitivity", &ScrollRect::scrollSensitivity);
}

RectTransform* ScrollRect::view() { return viewport ? viewport.get() : rectTransform(); }

void ScrollRect::Start() {
    // The viewport clips what scrolls out of it.
    RectTransform* v = view();
    // A mask already on the viewport is kept, so its own settings survive.
    if (!v->gameObject().GetComponent<RectMask2D>()) v->gameObject().AddComponent<RectMask2D>();
}

// Points are measured in the content's parent, which stays put while the content moves; false
// without content, a parent or a usable conversion.
bool ScrollRect::local(Vector2 screen, Vector2& out) {
    RectTransform* c = content.get();
    RectTransform* parent = c ? c->parentRect() : nullptr;
    return parent && parent->ScreenToLocal(screen, out);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    // From where the finger went down, so the list stays under it once past the threshold.
    if (!c || !local(e.pressPosition, startPointer_)) return;
    startContent_ = c->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    Vector2 p;
    // dragging_ is still false when OnBeginDrag found no content or could not convert the press
    // point, so stale start values go unused.
    if (!dragging_ || !c || !local(e.position, p)) return;
    // Taken from the start rather than added up per event: a finger 50 units past a clamped edge
    // must come back those 50 before the content moves.
    Vector2 pos = startContent_ + (p - startPointer_);
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    c->anchoredPosition = pos;
    c->Recalculate();
    if (movementType == MovementType::Clamped) Clamp();
}

// velocity_ is left as last measured, which is what LateUpdate continues as the fling.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // wheel up moves the content down: shows what is above
    // A horizontal-only list takes the vertical wheel too: a delta of (0, 1) becomes (-1, 0), so
    // 20 units to the left at sensitivity 20. This must come before the horizontal test, which
    // clears x when both axes are off.
    if (!vertical) { d.x += d.y; d.y = 0; }
    if (!horizontal) d.x = 0;
    c->anchoredPosition += d * scrollSensitivity;
    c->Recalculate();
    if (movementType == MovementType::Clamped) Clamp();
}

Vector2 ScrollRect::overshoot() {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    const Rect v = view()->canvasRect(), r = c->canvasRect();
    Vector2 off{0, 0};
    // With a view spanning 0 to 100 and content 300 high, content starting at 20 gives -20, and
    // content ending at 70 gives +30. Content 40 high starting at 10 ends at 50 and gives +50, up
    // to the top.
    for (int axis = 0; axis < 2; ++axis) {
        const float vMin = axis ? v.y : v.x, vSize = axis ? v.height : v.width;
        const float cMin = axis ? r.y : r.x, cSize = axis ? r.height : r.width;
        if (cSize <= vSize) {
            // Smaller than the view: it sits at the top (left).
            off[axis] = axis ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
        } else if (cMin > vMin) {
            off[axis] = vMin - cMin;
        } else if (cMin + cSize < vMin + vSize) {
            off[axis] = (vMin + vSize) - (cMin + cSize);
        }
    }
    if (!horizontal) off.x = 0;
    if (!vertical) off.y = 0;
    return off;
}

void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 off = overshoot();
    if (off == Vector2{0, 0}) return;
    c->anchoredPosition += off;
    c->Recalculate();
    // Stop the fling against the edge.
    if (off.x != 0) velocity_.x = 0;
    if (off.y != 0) velocity_.y = 0;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = world().time().unscaledDeltaTime;
    if (dragging_) {
        // A zero time step keeps the previous speed instead of dividing by it.
        if (dt > 0) velocity_ = (c->anchoredPosition - prevContent_) / dt;
    } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
        // The power makes the decay independent of frame rate: at 0.135, half a second keeps about
        // 0.37 of the speed and a full second 0.135.
        velocity_ *= std::pow(decelerationRate, dt);
        // Decay alone would not reach zero, so speeds below one unit per second are cut off.
        if (glm::length(velocity_) < 1) velocity_ = {0, 0};
        c->anchoredPosition += velocity_ * dt;
        c->Recalculate();
    } else {
        velocity_ = {0, 0};
    }
    if (movementType == MovementType::Clamped && !dragging_) Clamp();
    // Stored after clamping, so the next measured speed covers only movement that really happened.
    prevContent_ = c->anchoredPosition;
}

float ScrollRect::verticalNormalizedPosition() {
    RectTransform* c = content.get();
    if (!c) return 0;
    const Rect v = view()->canvasRect(), r = c->canvasRect();
    const float range = r.height - v.height;
    // Content that fits the view counts as being at the top.
    if (range <= 0) return 1;
    return Math::clamp01((v.y - r.y) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float n) {
    RectTransform* c = content.get();
    if (!c) return;
    const Rect v = view()->canvasRect(), r = c->canvasRect();
    const float range = r.height - v.height;
    if (range <= 0) return;
    // n = 1 puts the content's bottom a full range below the view's bottom, which lines up the
    // tops; n = 0 lines up the bottoms.
    const float wantY = v.y - Math::clamp01(n) * range;
    c->anchoredPosition.y += wantY - r.y;
    c->Recalculate();
}

} // namespace Engine
