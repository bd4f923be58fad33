#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace Engine {

BOUTIQUE_COMPONENT(CanvasScaler)

void CanvasScaler::Fields(FieldList<CanvasScaler>& f) {
    f("uiScaleMode", &CanvasScaler::uiScaleMode)("referenceResolution", &CanvasScaler::referenceResolution)(
        "matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    const float m = Math::clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace Engine
