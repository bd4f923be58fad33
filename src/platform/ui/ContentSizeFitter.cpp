/*
 * Resizes an element to its own measured size, one axis at a time. Apply reads the sizes stored on
 * the RectTransform, so they must be computed before it runs.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

BOUTIQUE_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::Fields(FieldList<ContentSizeFitter>& f) {
    f("horizontalFit", &ContentSizeFitter::horizontalFit)("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::attach(RectTransform& r) { r.sizeFitter = this; }
void ContentSizeFitter::detach(RectTransform& r) { if (r.sizeFitter == this) r.sizeFitter = nullptr; }

void ContentSizeFitter::Apply(RectTransform& r) const {
    // Indexed like the sizes below: 0 is horizontal, 1 vertical. An unconstrained axis keeps its
    // size.
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        float size = modes[axis] == FitMode::MinSize ? r.sizes.min[axis] : r.sizes.preferred[axis];
        r.SetSizeWithCurrentAnchors(axis, size);
    }
}

} // namespace Engine
