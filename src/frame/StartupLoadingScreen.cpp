/*
 * Waits for the remote settings flag, picks the map or the store scene from the saved visit mark,
 * and replaces the start-up scene with it while publishing load progress.
 */
#include "frame/StartupLoadingScreen.h"

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsKeys.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(StartupLoadingScreen)

SceneToLoadType StartupLoadingScreen::SceneToOpen() {
    // A missing key reads as 0, so a new player goes to GAME.
    bool visited = Engine::PreferenceStore::Get().GetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 0) != 0;
    return visited ? SceneToLoadType::MAP : SceneToLoadType::GAME;
}

void StartupLoadingScreen::Start() { StartSequence(Open()); }

Engine::Sequence StartupLoadingScreen::Open() {
    // There is no timeout: until the flag turns true, this screen stays up and progress_ remains
    // 0.
    co_await Engine::WaitUntil{[] { return Brindlex::System::RemoteConfigLoader::IsPelmoraInitialized; }};
    const char* name = SceneNameOf(SceneToOpen());
    Engine::Log::info("Start-up: opening {}", name);
    auto op = world().scenes().LoadSceneAsync(name, Engine::LoadSceneMode::Single);
    // This object goes with the start-up scene once the new one is built.
    while (!op->isDone) {
        progress_ = op->progress;
        co_await Engine::NextFrame{};
    }
}

} // namespace Brindlex::Gameplay
