#pragma once
// What the UI knows about one pointer while it is pressed and dragged; handed
// to every pointer handler.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortOrder = 0;   // the canvas's
    int depth = 0;       // draw order inside the canvas; higher is on top
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};       // screen pixels
    Vector2 delta{0, 0};          // this frame
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    RaycastResult pointerCurrentRaycast;
    Ref<GameObject> pointerEnter;      // hovered
    Ref<GameObject> pointerPress;      // took the press (down/click handler)
    Ref<GameObject> rawPointerPress;   // hit on press, handler or not
    Ref<GameObject> pointerDrag;       // takes drag events
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;      // handlers may clear it in OnInitializePotentialDrag
    int clickCount = 0;
};

} // namespace Engine
