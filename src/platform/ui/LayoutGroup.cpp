/*
 * Gives the concrete groups their link to the rectangle, a rebuild request, and the measuring and
 * placing of one child along one axis.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

void LayoutGroup::attach(RectTransform& r) { r.layoutGroup = this; }
void LayoutGroup::detach(RectTransform& r) { if (r.layoutGroup == this) r.layoutGroup = nullptr; }

void LayoutGroup::ForceRebuild() {
    if (auto* ui = world().service<UiSystem>()) ui->ForceRebuild();
}

float LayoutGroup::CurrentSize(const RectTransform& c, int axis) {
    // With equal anchors sizeDelta is the size itself; a stretched child needs its last computed
    // rectangle.
    return c.anchorMin[axis] == c.anchorMax[axis] ? c.sizeDelta[axis] : (axis == 0 ? c.rect().width : c.rect().height);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& c, int axis, float pos, float size, bool setSize) {
    if (!setSize) size = CurrentSize(c, axis);
    // Anchored to the parent's top-left corner.
    c.anchorMin[axis] = c.anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
    if (setSize) c.sizeDelta[axis] = size;
    // Positions refer to the pivot. Vertically, pos 10, size 40 and pivot 0.5 give -(10 + 20) =
    // -30, as y points up.
    if (axis == 0) c.anchoredPosition.x = pos + size * c.pivot.x;
    else c.anchoredPosition.y = -(pos + size * (1 - c.pivot.y));
}

} // namespace Engine
