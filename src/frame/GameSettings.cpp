/*
 * Answers lookups on the loaded settings and sets the cohort switches. The two lookups leave the
 * record unchanged, while ApplyCohort rewrites nine switches through one table of names and member
 * pointers.
 */
#include "frame/GameSettings.h"

#include <utility>

#include "platform/core/Content.h"
#include "platform/core/World.h"

namespace Brindlex::Settings {

std::optional<std::string> GameSettings::GetRollerSpriteByLevel(int level) const {
    // With three sprites, levels 0 to 2 return a copy of the name, while -1 and 3 return nothing.
    if (level < 0 || static_cast<size_t>(level) >= rollerSprites.size()) return std::nullopt;
    return rollerSprites[static_cast<size_t>(level)];
}

void GameSettings::ApplyCohort(const std::optional<std::string>& cohort) {
    std::pair<const char*, bool GameSettings::*> table[] = {
        {"ShorterProgression", &GameSettings::shorterProgression},
        {"RVPaycheck", &GameSettings::rvPaycheck},
        {"LevelGoal", &GameSettings::levelGoal},
        {"RollerMobility", &GameSettings::rollerMobility},
        {"CashierCamera", &GameSettings::cashierCamera},
        {"RVMobility", &GameSettings::rvMobility},
        {"Robber", &GameSettings::robber},
        {"FS30_80", &GameSettings::fs30_80},
        {"CounterVersion", &GameSettings::counterVersion},
    };
    // Clearing first also drops switches that the file had turned on, so an absent cohort leaves
    // all nine off.
    for (auto& [name, flag] : table) this->*flag = false;
    if (!cohort) return;
    for (auto& [name, flag] : table)
        if (*cohort == name) this->*flag = true;
}

Engine::Prefab GameSettings::TemplateNamed(const std::string& name) {
    Engine::World* world = Engine::World::current();
    if (name.empty() || !world) return {};
    return Engine::SceneLoader::GetTemplate(*world, name);
}

} // namespace Brindlex::Settings
