/*
 * Maps an ever-growing saved level number onto a fixed set of levels, then builds a template path
 * from that place and loads it.
 */
#include "frame/LevelsSettings.h"

#include <fmt/format.h>

#include "frame/GameSettings.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsHolder.h"

namespace Brindlex::Settings {

int LevelsSettings::IndexInRotation(int level) const {
    if (levelsCount <= 0) return level < 0 ? 0 : level;
    // With a count of 5, level 7 gives 2; C++ keeps the sign of the remainder, so level -1 gives
    // -1, which the next line lifts to 4.
    int r = level % levelsCount;
    return r < 0 ? r + levelsCount : r;
}

std::string LevelsSettings::LevelPrefabPath(int level, bool levelGoal) const {
    int n = levelsCount == 0 ? level + 1 : IndexInRotation(level) + 1;
    std::string prefix = levelGoal ? "LevelGoalAB" : "";
    return prefix + "Levels/" + prefix + fmt::format("Level _{0}", n);
}

Engine::Prefab LevelsSettings::GetLevelPrefab() const {
    Engine::World* world = Engine::World::current();
    if (!world) return {};
    auto* game = GameSettings::Instance();
    int level = Brindlex::System::PlayerPrefsHolder::GetIntKey(Brindlex::System::PlayerPrefsType::Level);
    std::string path = LevelPrefabPath(level, game && game->levelGoal);
    // Probing for the text first turns a missing template into an empty Prefab before the loader
    // is asked.
    if (!Engine::Resources::ReadText("templates/" + path)) return {};
    return Engine::SceneLoader::GetTemplate(*world, path);
}

} // namespace Brindlex::Settings
