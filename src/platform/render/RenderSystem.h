#pragma once
// The renderer, a world service. Each frame (Render phase, hook order 0) it draws
// every enabled camera in depth order: culls the enabled renderers against the
// camera's layers and frustum, sorts opaque draws by state and mesh, adds blob
// shadows, adds one camera-facing quad per live particle of the enabled particle
// systems, sorts blended draws far to near, then draws the UI lists of the
// UiDrawQueue on top and empties the queue. The backend does the API work.
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

class Camera;
class Light;

class RenderSystem {
public:
    struct Stats {
        int cameras = 0;
        int considered = 0;   // renderer (or particle system) x camera pairs looked at
        int layerSkipped = 0; // not on a layer the camera draws
        int culled = 0;       // outside the view (or scaled to nothing)
        int opaque = 0, shadows = 0, transparent = 0;
        int particles = 0;    // particle quads among the transparent draws
        int overlayLists = 0;
    };

    RenderSystem(World& world, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Creates the service on `world` with `backend` (the null one when empty).
    static RenderSystem& Install(World& world, std::unique_ptr<RenderBackend> backend = nullptr);

    // One whole frame; the Render hook calls it.
    void RenderFrame();
    // Headless runs draw nothing, so they skip culling and sorting the scene too.
    bool drawScene = true;
    RenderBackend& backend() { return *backend_; }
    const Stats& stats() const { return stats_; }

private:
    void drawCamera(Camera& camera, const Light* light);
    bool warmed_ = false;  // the backend warmed up at the first drawn frame

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    HookId hook_ = 0;
    Stats stats_;
    // Scratch kept between frames so a steady scene allocates nothing.
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> items_, opaque_, shadows_, transparent_;
    std::vector<std::pair<uint64_t, uint32_t>> keys_;
};

} // namespace Engine
