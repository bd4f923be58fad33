#pragma once
// The map scene's start-up: the first-visit mark, the move of players from
// builds without the map onto it, the districts and the buildings from the saved
// progress, the player placed where they left the map (or in front of the newest
// store), and the round of the map. It fills the map's visitor service
// (OverworldVisitors) from its own fields, so the passers-by share its limit and
// the VIP visitor appears and leaves at its points.
#include <cstdint>
#include <string>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class OverworldManager : public Brindlex::Utilities::Singleton<OverworldManager> {
public:
    int32_t maxSpawnedWanderers = 20;
    Engine::Ref<Engine::GameObject> vipSpawnPointsParent;
    Engine::Ref<Engine::GameObject> vipExitPointsParent;
    bool isUsingDebugMode = true;  // districts open by a button count instead of experience
    std::string unlockByButtonStr = "uAreaBtn";

    // The building index the player is placed at when no position was saved.
    int spawnBuildingIndex() const { return spawnBuildingIndex_; }

    static bool ApplyTemoraryShop5And6Switch();
    static void SetApplyTemoraryShop5And6Switch();
    void CheckAnyAreasToUnlock();
    // The passers-by count lives in the visitor service, where the spawners count.
    void ModifyWandererCount(int delta);
    bool GetIsCanCreateWanderer();
    int currentWandererCount();

    // The visitor service from this manager: the passer-by limit, the VIP
    // visitor's spawn and exit points (the children of their parents, in world
    // space) and the experience level the spawners unlock by.
    void FillVisitors();

    void Awake() override;
    void Start() override;

    static void Fields(Engine::FieldList<OverworldManager>& f) {
        Singleton<OverworldManager>::Fields(f);
        f("maxSpawnedWanderers", &OverworldManager::maxSpawnedWanderers)
         ("vipSpawnPointsParent", &OverworldManager::vipSpawnPointsParent)
         ("vipExitPointsParent", &OverworldManager::vipExitPointsParent)
         ("isUsingDebugMode", &OverworldManager::isUsingDebugMode)("unlockByButtonStr", &OverworldManager::unlockByButtonStr);
    }

private:
    // Returns the building index to place the player at.
    int MovePlayersFromBuildsWithoutMap(int index);
    void PlacePlayer();
    Engine::Sequence StartNotifications();
    int spawnBuildingIndex_ = 0;
};

} // namespace Brindlex::Gameplay
