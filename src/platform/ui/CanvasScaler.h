#pragma once
// How a canvas scales with the screen: constant pixels, or scaled from a
// reference resolution matching the width (0), the height (1) or between; or by
// the smaller side (Expand: the whole reference layout fits on any screen shape,
// so a landscape window keeps the HUD at the edges and off the store) or the
// larger one (Shrink).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 width, 1 height (MatchWidthOrHeight)
    float scaleFactor = 1;         // ConstantPixelSize
    static void Fields(FieldList<CanvasScaler>& f);

    // Screen pixels per canvas unit. Matching blends in log space, so a
    // screen twice as wide and half as tall at 0.5 keeps scale 1.
    float ComputeScaleFactor(Vector2 screen) const;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::ScaleMode, {{"ConstantPixelSize", Engine::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", Engine::ScaleMode::ScaleWithScreenSize}})
BOUTIQUE_ENUM_NAMES(Engine::ScreenMatchMode, {{"MatchWidthOrHeight", Engine::ScreenMatchMode::MatchWidthOrHeight}, {"Expand", Engine::ScreenMatchMode::Expand}, {"Shrink", Engine::ScreenMatchMode::Shrink}})
