#include "frame/LevelLoader.h"

#include "platform/core/WorldService.h"

#include <fmt/format.h>

#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerProgressManager.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(LevelLoader)

using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;

std::string LevelLoader::LevelSceneName(int number, bool levelGoal, bool firstOfRotation,
                                        const Quillo::Configs::RemoteSettingsConfig& remote) {
    std::string name = fmt::format("Level {0}", number);
    if (levelGoal) return name + " GoalAB";
    if (firstOfRotation) {
        if (remote.shorterLevelOne) return name + " Shorter";
        if (remote.newOnboarding) return name + " New Onboarding";
    }
    return name;
}

LevelLoader::MetaSource& LevelLoader::MetaSource::Of(Engine::World& world) { return Engine::WorldService<MetaSource>(world); }

void LevelLoader::Awake() {
    if (!RegisterInstance()) return;
    if (!levelsSettings) levelsSettings = Brindlex::Settings::LevelsSettings::Instance();
}

void LevelLoader::Start() { StartSequence(Load()); }

Engine::Sequence LevelLoader::Load() {
    auto* progress = Brindlex::System::Progression::PlayerProgressManager::Instance();
    if (progress && progress->forceSpawnInMap) {
        progress->forceSpawnInMap = false;
        if (auto& popup = MetaSource::Of(world()).showMapLoadPopup; popup && popup()) co_return;
        // Without a loading screen to take the player to the map, a store is
        // better than an empty scene with nowhere to go.
        Engine::Log::warn("The map cannot be opened from here; loading the store instead");
    }
    Engine::Log::info("load level");
    isLoading_ = true;
    int saved = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level);
    // The rotation place comes from the scene's own settings, before the meta loader's replace them.
    int index = levelsSettings ? levelsSettings->IndexInRotation(saved) : saved;
    const auto& source = MetaSource::Of(world());
    if (source.levelsSettings)
        if (auto* meta = source.levelsSettings()) levelsSettings = meta;
    int number = source.levelPrefabNumber ? source.levelPrefabNumber() : index + 1;

    auto* game = Brindlex::Settings::GameSettings::Instance();
    std::string name = LevelSceneName(number, game && game->levelGoal, index == 0,
                                      Brindlex::System::RemoteConfigLoader::RemoteConfigSettings);
    auto& scenes = world().scenes();
    if (!scenes.HasScene(name)) {
        // A variant not built yet: the plain store is better than an empty street.
        std::string plain = fmt::format("Level {0}", number);
        Engine::Log::warn("Level scene '{}' is not in the build; loading '{}'", name, plain);
        name = plain;
    }
    currentLevelScene_ = name;
    if (!scenes.HasScene(name)) {
        Engine::Log::error("Level scene '{}' is not in the build; the store stays empty", name);
        isLoading_ = false;
        co_return;
    }
    auto op = scenes.LoadSceneAsync(name, Engine::LoadSceneMode::Additive);
    // A frame loop rather than WaitUntil: a condition capturing the operation
    // inside the awaited temporary trips the compiler's coroutine frame handling.
    while (!op->isDone) co_await Engine::NextFrame{};
    OnLevelLoad.invoke();
    isLoading_ = false;
}

void LevelLoader::IncrementLevel(bool reloadScene) {
    if (isLoading_ || !levelsSettings) return;
    int level = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level);
    if (level + 1 >= levelsSettings->levelsCount) return;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, level + 1);
    if (reloadScene) StartSequence(Reload());
}

void LevelLoader::DecrementLevel(bool reloadScene) {
    if (isLoading_) return;
    int level = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level);
    if (level - 1 < 0) return;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, level - 1);
    if (reloadScene) StartSequence(Reload());
}

Engine::Sequence LevelLoader::UnloadScene() {
    auto& scenes = world().scenes();
    if (Engine::Scene* level = scenes.GetSceneByName(currentLevelScene_)) {
        auto op = scenes.UnloadSceneAsync(level);
        while (!op->isDone) co_await Engine::NextFrame{};
    }
}

Engine::Sequence LevelLoader::Reload() {
    isLoading_ = true;
    co_await UnloadScene();
    auto& scenes = world().scenes();
    Engine::Scene* active = scenes.GetActiveScene();
    // A full reload: the core scene comes back and this loader (a new one) starts over.
    if (active) scenes.LoadSceneAsync(active->name(), Engine::LoadSceneMode::Single);
}

} // namespace Brindlex::Gameplay
