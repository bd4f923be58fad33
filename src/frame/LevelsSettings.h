#pragma once
// How many store levels rotate. Loaded once from content/Settings/LevelsSettings.json.
#include <string>

#include "frame/StaticSettingsAsset.h"
#include "platform/core/Registry.h"

namespace Brindlex::Settings {

class LevelsSettings : public Brindlex::Utilities::StaticSettingsAsset<LevelsSettings> {
public:
    int levelsCount = 1;

    int LevelsCount() const { return levelsCount; }

    // The place of a saved level number in the rotation: level mod levelsCount,
    // the number itself when the count is 0 (never negative).
    int IndexInRotation(int level) const;
    // "Levels/" path of a level template, e.g. "Levels/Level _1" or, for the
    // level-goal cohort, "LevelGoalABLevels/LevelGoalABLevel _1".
    std::string LevelPrefabPath(int level, bool levelGoal) const;
    // The template for the saved level number; absent when there is none.
    // Store levels are scenes, so the game does not use it.
    Engine::Prefab GetLevelPrefab() const;

    static void Fields(Engine::FieldList<LevelsSettings>& f) { f("levelsCount", &LevelsSettings::levelsCount); }
};

} // namespace Brindlex::Settings
