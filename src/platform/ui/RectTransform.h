#pragma once
// The rectangle of a UI element inside its parent's: anchors (fractions of the
// parent's rectangle), pivot, anchored position and size delta, all in canvas
// units; scale and z rotation come from the object's Transform (so scale and
// rotation tweens work on UI too). The layout pass computes the rectangle and
// its placement on the canvas and on the screen.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/LayoutSizes.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    static void Fields(FieldList<RectTransform>& f);

    // --- authoring helpers ---
    void StretchToParent();  // anchors 0..1, no offsets
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    // Size along the axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The device's safe area as the anchors (sizeDelta and position cleared).
    void FitToSafeArea();

    // --- computed by the layout pass ---
    Rect rect() const { return rect_; }  // local: relative to the pivot
    const Affine2D& localToCanvas() const { return toCanvas_; }
    Rect canvasRect() const;  // bounding box in canvas units
    Rect screenRect() const;  // bounding box in screen pixels
    std::array<Vector2, 4> GetScreenCorners() const;  // bottom-left, top-left, top-right, bottom-right
    Vector2 screenPosition() const;  // the pivot, screen pixels
    bool ContainsScreenPoint(Vector2 screen) const;
    bool ScreenToLocal(Vector2 screen, Vector2& local) const;  // local: relative to the pivot
    Vector2 LocalToScreen(Vector2 local) const;
    // Moves the element (through anchoredPosition) so its pivot sits at the screen point.
    void SetScreenPosition(Vector2 screen);
    Canvas* canvas() const { return canvas_; }
    float scaleFactor() const { return scaleFactor_; }  // screen pixels per canvas unit

    // Places this element from its parent's computed rectangle (the layout
    // pass calls it top-down; call it yourself after moving an element if you
    // need its new rectangle before the next pass).
    void Recalculate();
    void RecalculateFrom(const Rect& parentRect, const Affine2D& parentToCanvas, Canvas* canvas, float scaleFactor);
    RectTransform* parentRect() const;

    // --- parts the object carries (set by the UI components themselves) ---
    Graphic* graphic = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    ContentSizeFitter* sizeFitter = nullptr;
    LayoutElement* layoutElement = nullptr;
    RectMask2D* mask = nullptr;
    LayoutSizes sizes;  // filled by the layout pass

private:
    Rect rect_{-50, -50, 100, 100};
    Affine2D toCanvas_;
    Canvas* canvas_ = nullptr;
    float scaleFactor_ = 1;
};

} // namespace Engine
