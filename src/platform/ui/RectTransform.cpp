/*
 * Resolves anchors, pivot and size against the parent into a local rectangle and a local-to-canvas
 * transform, then converts points between local and screen space with them. RecalculateFrom stores
 * both, and the queries only read them, so an edited field has no effect on them until the next
 * recalculation. A parent has to be resolved before its children, which build on its rectangle and
 * transform.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Canvas.h"

namespace Engine {

BOUTIQUE_COMPONENT(RectTransform)

void RectTransform::Fields(FieldList<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)("pivot", &RectTransform::pivot)(
        "anchoredPosition", &RectTransform::anchoredPosition)("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* p = parentRect();
    float parentSize = p ? (axis == 0 ? p->rect().width : p->rect().height) : 0;
    // Inverts the size formula in RecalculateFrom. In a parent 400 wide, anchors 0.25 and 0.75
    // already span 200, so a size of 300 needs a delta of 100.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

void RectTransform::FitToSafeArea() {
    Rect safe = Screen::safeArea();
    float w = static_cast<float>(std::max(1, Screen::width())), h = static_cast<float>(std::max(1, Screen::height()));
    // Anchors are fractions of the parent, so this matches the safe area when the parent covers
    // the whole screen. On 1000 pixels with a safe span from 50 to 950 they are 0.05 and 0.95.
    anchorMin = {safe.x / w, safe.y / h};
    anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = gameObject().transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

void RectTransform::RecalculateFrom(const Rect& pr, const Affine2D& parentToCanvas, Canvas* canvas, float scaleFactor) {
    canvas_ = canvas;
    scaleFactor_ = scaleFactor;
    const Vector2 psize{pr.width, pr.height};
    // The anchors give a share of the parent and sizeDelta adds to it: fully stretched in 400 with
    // a delta of -20 gives 380.
    const Vector2 size = psize * (anchorMax - anchorMin) + sizeDelta;
    // The pivot picks the reference point between the two anchors; when they coincide it is simply
    // that anchor.
    const Vector2 anchorRef = Vector2{pr.x, pr.y} + psize * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Vector2 pos = anchorRef + anchoredPosition;
    // The local origin is the pivot, so a width of 100 with pivot 0.5 starts at -50.
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Transform& t = gameObject().transform();
    const Vector3 s = t.localScale();
    const Quaternion& q = t.localRotation();
    const float rz = (q.x == 0 && q.y == 0 && q.z == 0) ? 0.0f : Math::eulerAngles(q).z;  // most UI never turns
    // The order matters: turn and scale about the pivot, move into the parent's frame, then apply
    // the parent's own transform.
    toCanvas_ = parentToCanvas * Affine2D::Translate(pos) * Affine2D::RotateScale(rz, {s.x, s.y});
}

// Refreshes this rectangle only. Children keep their earlier transforms until they are
// recalculated, and without a parent rectangle nothing happens.
void RectTransform::Recalculate() {
    if (RectTransform* p = parentRect()) {
        RecalculateFrom(p->rect(), p->localToCanvas(), p->canvas(), p->scaleFactor());
    }
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    const Rect r = rect_;
    std::array<Vector2, 4> c{Vector2{r.x, r.y}, Vector2{r.x, r.y + r.height}, Vector2{r.x + r.width, r.y + r.height}, Vector2{r.x + r.width, r.y}};
    for (auto& p : c) p = toCanvas_.Apply(p) * scaleFactor_;
    return c;
}

// Axis-aligned bounds of the four corners, so a turned element reports a box larger than itself.
Rect RectTransform::screenRect() const {
    auto c = GetScreenCorners();
    Vector2 lo = c[0], hi = c[0];
    for (auto& p : c) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::canvasRect() const {
    Rect s = screenRect();
    const float k = scaleFactor_ > 0 ? 1.0f / scaleFactor_ : 1.0f;
    return {s.x * k, s.y * k, s.width * k, s.height * k};
}

Vector2 RectTransform::screenPosition() const { return toCanvas_.Apply({0, 0}) * scaleFactor_; }

Vector2 RectTransform::LocalToScreen(Vector2 local) const { return toCanvas_.Apply(local) * scaleFactor_; }

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    Affine2D inv;
    // A transform flattened by zero scale has no inverse; local is then left untouched.
    if (!toCanvas_.Invert(inv) || scaleFactor_ <= 0) return false;
    local = inv.Apply(screen / scaleFactor_);
    return true;
}

// Tests in local space, so it also holds for turned elements; points on the edges count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 l;
    if (!ScreenToLocal(screen, l)) return false;
    return l.x >= rect_.x && l.y >= rect_.y && l.x <= rect_.x + rect_.width && l.y <= rect_.y + rect_.height;
}

void RectTransform::SetScreenPosition(Vector2 screen) {
    // Where the pivot sits now versus where it should: move by the difference in the parent's frame.
    RectTransform* p = parentRect();
    // Taken from the stored transform, so the result is right only if that is up to date.
    Vector2 now = screenPosition();
    if (!p) { anchoredPosition += (screen - now) / std::max(scaleFactor_, 1e-6f); return; }
    Vector2 a, b;
    if (!p->ScreenToLocal(now, a) || !p->ScreenToLocal(screen, b)) return;
    // anchoredPosition is measured in the parent's units, which is why both points are converted
    // before subtracting.
    anchoredPosition += b - a;
    // Lets a caller read the new screen position at once, as the joystick does when it places the
    // knob from the base.
    Recalculate();
}

} // namespace Engine
