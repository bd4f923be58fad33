#pragma once
// Headless backend: takes the renderer's lists and draws nothing. It counts what
// it was given, so tests can see what a window would have drawn.
#include "platform/render/RenderBackend.h"

namespace Engine {

class NullRenderBackend : public RenderBackend {
public:
    struct Counts {
        uint64_t frames = 0;
        uint64_t cameras = 0;
        uint64_t opaque = 0, shadows = 0, transparent = 0;
        uint64_t overlayLists = 0, overlayTriangles = 0;
    };
    const char* name() const override { return "null"; }
    void BeginFrame(int, int) override { ++counts.frames; }
    void BeginCamera(const CameraPass&) override { ++counts.cameras; }
    void Draw(const CameraPass&, PassKind kind, std::span<const DrawItem> items) override {
        (kind == PassKind::Opaque ? counts.opaque : kind == PassKind::Shadows ? counts.shadows : counts.transparent) += items.size();
    }
    void DrawOverlay(const DrawList2D& list, int, int) override {
        ++counts.overlayLists;
        counts.overlayTriangles += list.indices.size() / 3;
    }
    void EndFrame() override {}
    Counts counts;
};

} // namespace Engine
