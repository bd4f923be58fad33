/*
 * Lays children out one after another along a main axis and side by side over the same span on the
 * other. CalculateSizes folds the children's sizes into the group's own minimum, preferred and
 * flexible size; SetChildren divides the group's actual rectangle among them. Both read a child
 * through childSizes, so the control and expand switches act alike in the two steps. Axis 0 is x
 * and axis 1 is y.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace Engine {

void HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform& c, int axis, float& min, float& pref, float& flex) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        min = c.sizes.min[axis];
        pref = std::max(c.sizes.preferred[axis], min);
        flex = c.sizes.flexible[axis];
    } else {
        // With minimum equal to preferred, the shrink step in SetChildren cannot change a child
        // that keeps its own size.
        min = pref = CurrentSize(c, axis);
        flex = 0;
    }
    if (expand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalculateSizes(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int main = vertical_ ? 1 : 0;
    for (int axis = 0; axis < 2; ++axis) {
        float tMin = 0, tPref = 0, tFlex = 0;
        for (auto* c : children) {
            float mn, pf, fx;
            childSizes(*c, axis, mn, pf, fx);
            if (axis == main) { tMin += mn; tPref += pf; tFlex += fx; }
            else { tMin = std::max(tMin, mn); tPref = std::max(tPref, pf); tFlex = std::max(tFlex, fx); }
        }
        // n children have n - 1 gaps. The empty test matters because size() is unsigned and 0 - 1
        // would wrap.
        if (axis == main && !children.empty()) {
            const float gaps = spacing * static_cast<float>(children.size() - 1);
            tMin += gaps;
            tPref += gaps;
        }
        self.sizes.min[axis] = tMin + paddingTotal(axis);
        self.sizes.preferred[axis] = std::max(tPref, tMin) + paddingTotal(axis);
        self.sizes.flexible[axis] = tFlex;
    }
}

void HorizontalOrVerticalLayoutGroup::SetChildren(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int main = vertical_ ? 1 : 0;
    std::vector<RectTransform*> order = children;
    if (reverseArrangement) std::reverse(order.begin(), order.end());
    for (int axis = 0; axis < 2; ++axis) {
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const float full = axis == 0 ? self.rect().width : self.rect().height;
        const float inner = full - paddingTotal(axis);
        if (axis != main) {
            for (auto* c : order) {
                float mn, pf, fx;
                childSizes(*c, axis, mn, pf, fx);
                // A flexible child fills the inner size, others stop at preferred, and neither
                // goes below its minimum. With inner 100, minimum 20 and preferred 60 the size is
                // 60, or 100 if flexible.
                float size = std::clamp(inner, mn, fx > 0 ? std::max(inner, mn) : pf);
                float off = paddingStart(axis) + (inner - size) * alignment(axis);
                SetChildAlongAxis(*c, axis, off, size, control);
            }
            continue;
        }
        float sMin = 0, sPref = 0, sFlex = 0;
        for (auto* c : order) {
            float mn, pf, fx;
            childSizes(*c, axis, mn, pf, fx);
            sMin += mn; sPref += pf; sFlex += fx;
        }
        const float gaps = order.empty() ? 0 : spacing * static_cast<float>(order.size() - 1);
        const float avail = inner - gaps;
        // Between min and preferred when short of room; spare room to the flexible ones.
        float minToPref = sPref > sMin ? Math::clamp01((avail - sMin) / (sPref - sMin)) : 1.0f;
        float spare = std::max(0.0f, avail - sPref);
        float used = 0;
        std::vector<float> sizes;
        for (auto* c : order) {
            float mn, pf, fx;
            childSizes(*c, axis, mn, pf, fx);
            // Two children with minimum 20 and preferred 60 in 80 units give a factor of 0.5, so
            // 40 each. In 200 units both reach 60, and the spare 80 splits by flexible weight.
            float s = Math::lerp(mn, pf, minToPref);
            if (sFlex > 0) s += spare * fx / sFlex;
            sizes.push_back(s);
            used += s;
        }
        float pos = paddingStart(axis);
        // The max pins an overflowing row to the start padding instead of shifting it to a
        // negative offset.
        if (sFlex <= 0 || !control) pos += std::max(0.0f, avail - used) * alignment(axis);
        for (size_t i = 0; i < order.size(); ++i) {
            SetChildAlongAxis(*order[i], axis, pos, sizes[i], control);
            pos += (control ? sizes[i] : CurrentSize(*order[i], axis)) + spacing;
        }
    }
}

} // namespace Engine
