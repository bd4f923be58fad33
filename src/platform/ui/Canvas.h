#pragma once
// A root of screen-space UI, drawn over the 3D scene. Canvases draw in
// ascending sortOrder (higher is on top) and ray casts try higher ones first.
// Its rectangle is the screen divided by the scale factor (see CanvasScaler).
#include "platform/core/Registry.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas final : public UiBehaviour {
public:
    int sortOrder = 0;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    static void Fields(FieldList<Canvas>& f);

    float scaleFactor() const { return scaleFactor_; }
    void Awake() override;
    void OnDestroy() override;

    // Refreshes the scale factor and the root rectangle from the screen size.
    void UpdateRoot();

private:
    float scaleFactor_ = 1;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::RenderMode, {{"ScreenSpaceOverlay", Engine::RenderMode::ScreenSpaceOverlay}})
