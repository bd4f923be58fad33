/*
 * Computes a canvas's scale from the screen size, either as a fixed factor or from the width and
 * height ratios to the reference resolution.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Engine {

BOUTIQUE_COMPONENT(CanvasScaler)

void CanvasScaler::Fields(FieldList<CanvasScaler>& f) {
    f("uiScaleMode", &CanvasScaler::uiScaleMode)("referenceResolution", &CanvasScaler::referenceResolution)(
        "screenMatchMode", &CanvasScaler::screenMatchMode)("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)(
        "scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps the divisions and logarithms below on positive values.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float sw = screen.x / referenceResolution.x, sh = screen.y / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(sw, sh);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(sw, sh);
    // Ratios 1 and 4 have logs 0 and 2, so a match of 0.5 gives 2 to the power 1, which is 2,
    // where a plain average would give 2.5.
    const float lw = std::log2(sw);
    const float lh = std::log2(sh);
    const float m = Math::clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace Engine
