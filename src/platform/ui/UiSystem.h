#pragma once
// The world's UI service: runs the layout pass, the UI ray cast, the pointer
// event dispatch (Phase::Input, after the input edges) and fills the
// UiDrawQueue (Phase::Render, order -100): world labels first, then the
// canvases by sort order. Installed by the first Canvas or EventSystem.
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

class Canvas;
class EventSystem;
class Graphic;
class RectTransform;
class UiMeshBuilder;
class World;
class WorldLabel;

class UiSystem {
public:
    static constexpr int kInputHookOrder = 0;     // after InputState (-1000)
    static constexpr int kRenderHookOrder = -100;  // before the renderer (0)
    static UiSystem& Install(World& world);
    explicit UiSystem(World& world) : world_(world) {}

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(WorldLabel* l);
    void Unregister(WorldLabel* l);
    EventSystem* eventSystem() const { return eventSystem_.get(); }
    void setEventSystem(EventSystem* es);

    // --- layout ---
    // Lays out every canvas now (twice, so texts that wrap settle).
    void ForceRebuild();

    // --- ray cast ---
    // UI elements under a screen point, topmost first: ray-cast targets only,
    // active, not under a group that stops ray casts, inside their clips.
    std::vector<RaycastResult> RaycastAll(Vector2 screen);
    bool IsPointerOverUI(Vector2 screen) { return !RaycastAll(screen).empty(); }
    // At the primary pointer (first finger, else the mouse).
    bool IsPointerOverUI();

    // --- events ---
    void ProcessInput();
    GameObject* selected() const { return selected_.get(); }
    void SetSelected(GameObject* object);
    // The UI's record of a pointer (pressed object, dragging), or nullptr.
    const PointerEventData* pointerData(int pointerId) const;
    // True while the pointer's current press started on a UI element.
    bool IsPointerPressOnUI(int pointerId) const;

    // --- drawing ---
    void BuildDrawLists(std::vector<DrawList2D>& out);
    // Headless runs draw nothing and lay the canvases out only for hit tests (and rebuilds).
    bool buildDrawLists = true;
    size_t lastVertexCount() const { return lastVertices_; }

    // --- world-space labels ---
    // Maps a world point to screen pixels; false when behind the camera. The
    // window hooks the main camera here (see docs/ui.md).
    using Projector = std::function<bool(const Vector3& world, Vector2& screen)>;
    void setWorldToScreen(Projector p) { projector_ = std::move(p); }
    bool WorldToScreen(const Vector3& world, Vector2& screen) const { return projector_ && projector_(world, screen); }

private:
    struct Target {
        // Weak: a ray cast between frames must not touch an element freed since the pass.
        Ref<RectTransform> rect;
        Ref<Graphic> graphic;
        int depth;
        bool clip;
        Rect clipRect;
    };
    struct CanvasData {
        Canvas* canvas;
        std::vector<Target> targets;
    };
    struct PointerRecord {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
        bool pressOnUi = false;
    };

    void runLayout(bool draw, std::vector<DrawList2D>* out);
    void ensureLayout();
    void computeSizes(RectTransform& rt);
    void place(RectTransform& rt);
    void collect(RectTransform& rt, CanvasData& cd, float alpha, bool blocks, bool clip, Rect clipRect, int& depth, UiMeshBuilder* mesh);
    void drawLabels(DrawList2D& list);
    void updateHover(PointerRecord& r, GameObject* target);
    void press(PointerRecord& r, GameObject* hit);
    void drag(PointerRecord& r);
    void release(PointerRecord& r, GameObject* hit, bool canceled);

    World& world_;
    std::vector<CanvasData> canvases_;
    std::vector<WorldLabel*> labels_;
    Ref<EventSystem> eventSystem_;
    Ref<GameObject> selected_;
    std::map<int, PointerRecord> pointers_;
    Projector projector_;
    uint64_t layoutFrame_ = ~0ull;
    size_t lastVertices_ = 0;
    std::vector<RectTransform*> scratch_;
};

} // namespace Engine
