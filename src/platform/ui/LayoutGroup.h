#pragma once
// Base of the layout groups: they size themselves from their children
// (bottom-up) and then place the children inside their own rectangle
// (top-down), every layout pass. Children are laid out from the top-left:
// the group sets their anchors and pivot-relative position.
#include <vector>

#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class LayoutGroup : public UiBehaviour {
public:
    Vector4 padding{0, 0, 0, 0};  // left, right, top, bottom
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The layout pass calls these with the active children that take part.
    virtual void CalculateSizes(RectTransform& self, const std::vector<RectTransform*>& children) = 0;
    virtual void SetChildren(RectTransform& self, const std::vector<RectTransform*>& children) = 0;

    // Runs the layout pass for this group's canvas now.
    void ForceRebuild();

    // Size along an axis a child offers when the group does not control it.
    static float CurrentSize(const RectTransform& child, int axis);
    // Places the child at `pos` from the top-left along the axis (x right, y down).
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, bool setSize);

protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
    float paddingStart(int axis) const { return axis == 0 ? padding.x : padding.z; }
    float paddingTotal(int axis) const { return axis == 0 ? padding.x + padding.y : padding.z + padding.w; }
    float alignment(int axis) const { return axis == 0 ? anchorX(childAlignment) : anchorYFromTop(childAlignment); }
};

} // namespace Engine
