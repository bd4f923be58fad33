#pragma once
// How a canvas scales with the screen: constant pixels, or scaled from a
// reference resolution matching the width (0), the height (1) or between.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 width, 1 height
    float scaleFactor = 1;         // ConstantPixelSize
    static void Fields(FieldList<CanvasScaler>& f);

    // Screen pixels per canvas unit. Matching blends in log space, so a
    // screen twice as wide and half as tall at 0.5 keeps scale 1.
    float ComputeScaleFactor(Vector2 screen) const;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::ScaleMode, {{"ConstantPixelSize", Engine::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", Engine::ScaleMode::ScaleWithScreenSize}})
