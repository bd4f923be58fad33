#pragma once
// A text that floats over a point of the 3D world (cost labels, name tags),
// drawn under the screen canvases. Needs the UI system's world-to-screen
// projector; without one nothing is drawn.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/text/TextLayout.h"

namespace Engine {

class UiMeshBuilder;
class UiSystem;

class WorldLabel final : public Component {
public:
    std::string text;
    float fontSize = 24;      // screen pixels, when worldHeight is 0
    // Letter height in the object's own units (its scale and distance apply): the
    // label then grows and shrinks with its object. 0 = a fixed fontSize.
    float worldHeight = 0;
    Color color{1, 1, 1, 1};
    Vector3 offset{0, 0, 0};  // world units from the object's position
    static void Fields(FieldList<WorldLabel>& f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Populate(UiMeshBuilder& mesh, const UiSystem& ui);
    // Where the label's centre is on screen this frame; false when not shown.
    bool ScreenPoint(const UiSystem& ui, Vector2& out) const;
    // The pixel size it is drawn at this frame; 0 when too small to read (not drawn).
    float PixelSize(const UiSystem& ui) const;

private:
    TextLayout layout_;
    std::string shapedText_;
    float shapedSize_ = -1;
};

} // namespace Engine
