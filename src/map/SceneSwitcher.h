#pragma once
// Switches between the two top-level scenes (the store's core scene and the
// map). The loading popup that covers the switch plugs in here; without it the
// scene loads at once. Either way the progress is written first, so nothing the
// player did in the scene being left is lost if the next one fails to load.
//
// Seam "popup screens": OverlayCanvasManager.ShowLoadScenePopup(type).
#include <functional>

#include "frame/SceneToLoadType.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

struct SceneSwitcher {
    std::function<void(SceneToLoadType)> showLoadScenePopup;

    // How many switches were asked for in this world (the trigger tests count them).
    int requests = 0;

    static SceneSwitcher& Of(Engine::World& world);
    // Saves the progress and opens the scene (through the popup when one is plugged in).
    static void ShowLoadScenePopup(Engine::World& world, SceneToLoadType type);
};

} // namespace Brindlex::Gameplay
