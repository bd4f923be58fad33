/*
 * Wires a world's input, UI, sound and rendering together in one call, then adds a pointer query
 * that answers game code from the input and UI services. The callbacks keep a plain pointer to the
 * world, so they must not be called after it is gone.
 */
#include "platform/PlatformServices.h"

#include "platform/audio/AudioSystem.h"
#include "platform/camera/Camera.h"
#include "platform/core/PointerQuery.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

void PlatformServices::Install(World& world, std::unique_ptr<RenderBackend> backend) {
    InputState::Install(world);
    auto& ui = UiSystem::Install(world);
    World* w = &world;
    ui.setWorldToScreen([w](const Vector3& p, Vector2& screen) {
        Camera* cam = Camera::mainOf(*w);
        if (!cam) return false;
        Vector3 s = cam->WorldToScreenPoint(p);
        screen = {s.x, s.y};
        // A point at or behind the camera plane still yields coordinates, so the sign of its depth
        // decides whether they count.
        return s.z > 0;
    });
    // A world that draws to a window also plays sound; a headless one (no backend given) stays silent.
    AudioSystem::Install(world, /*headless=*/!backend);
    RenderSystem::Install(world, std::move(backend));

    auto query = std::make_shared<PointerQuery>();
    query->primaryPointerDown = [] { return Input::GetMouseButtonDown(0); };
    query->primaryPointerPosition = [] { return Input::primaryPointerPosition(); };
    query->raycastUi = [w](Vector2 screen) {
        std::vector<GameObject*> hits;
        if (auto* ui = w->service<UiSystem>())
            for (auto& h : ui->RaycastAll(screen))
                if (h.gameObject) hits.push_back(h.gameObject);
        return hits;
    };
    world.setService(query);
}

} // namespace Engine
