/*
 * Counts the request, saves the progress and then opens the scene through the popup or directly.
 */
#include "map/SceneSwitcher.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/WorldService.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

SceneSwitcher& SceneSwitcher::Of(Engine::World& world) { return Engine::WorldService<SceneSwitcher>(world); }

void SceneSwitcher::ShowLoadScenePopup(Engine::World& world, SceneToLoadType type) {
    auto& self = Of(world);
    ++self.requests;
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) progress->SaveNow();
    // The popup takes over the whole switch; the scene check and the load below run only without
    // one.
    if (self.showLoadScenePopup) return self.showLoadScenePopup(type);
    const char* name = SceneNameOf(type);
    // A missing scene leaves the player here, after the request was counted and the save made.
    if (!world.scenes().HasScene(name)) {
        Engine::Log::error("Scene '{}' is not in the build; staying here", name);
        return;
    }
    world.scenes().LoadSceneAsync(name, Engine::LoadSceneMode::Single);
}

} // namespace Brindlex::Gameplay
