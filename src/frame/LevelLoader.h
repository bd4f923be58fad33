#pragma once
// Adds the current store's level scene on top of the core gameplay scene and
// announces when it is in place.
#include <functional>
#include <string>

#include "frame/LevelsSettings.h"
#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "services/RemoteSettingsConfig.h"

namespace Brindlex::Gameplay {

class LevelLoader : public Brindlex::Utilities::Singleton<LevelLoader> {
public:
    // The settings in force; the overworld's meta loader hands over its own.
    Brindlex::Settings::LevelsSettings* levelsSettings = nullptr;
    // Raised once the level scene has finished loading.
    Engine::Event<> OnLevelLoad;

    bool IsLoading() const { return isLoading_; }
    const std::string& currentLevelScene() const { return currentLevelScene_; }

    // "Level N" plus at most one variant suffix: " GoalAB" for the level-goal
    // cohort, else on the first level of the rotation " Shorter" or " New Onboarding".
    static std::string LevelSceneName(int levelPrefabNumber, bool levelGoal, bool firstOfRotation,
                                      const Quillo::Configs::RemoteSettingsConfig& remote);

    // Where the overworld's meta loader plugs in: the store building the player
    // is in. Without one, the store follows the saved level number.
    // One per world, as is the popup below.
    struct MetaSource {
        std::function<int()> levelPrefabNumber;
        std::function<Brindlex::Settings::LevelsSettings*()> levelsSettings;
        // The loading screen's scene-loading popup for the map, where the game must
        // show the map instead of a store (a player moved onto it from a build
        // before the map): true when it took over. Without one, the store loads.
        std::function<bool()> showMapLoadPopup;
        static MetaSource& Of(Engine::World& world);
    };

    void IncrementLevel(bool reloadScene);
    void DecrementLevel(bool reloadScene);
    Engine::Sequence UnloadScene();
    void ChangeLevelSettings(Brindlex::Settings::LevelsSettings* newLevelSettings) { levelsSettings = newLevelSettings; }

    void Awake() override;
    void Start() override;

    static void Fields(Engine::FieldList<LevelLoader>& f) { Singleton<LevelLoader>::Fields(f); }

private:
    Engine::Sequence Load();
    Engine::Sequence Reload();
    bool isLoading_ = false;
    std::string currentLevelScene_;
};

} // namespace Brindlex::Gameplay
