#pragma once
// The map's store buildings and statues, in the order of the buildings parent's
// children (child order = building index). Sets them up from the saved progress
// (finished and partly paid buildings) and writes the partly paid ones back when
// the map is left, paused or closed.
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BuildableObject;
class BuildingManager;

class OverworldBuildingsManager : public Brindlex::Utilities::Singleton<OverworldBuildingsManager> {
public:
    Engine::Ref<Engine::GameObject> buildingsParent;

    const std::vector<Engine::Ref<BuildingManager>>& myBuildingManagers() const { return buildings_; }
    const std::vector<Engine::Ref<BuildableObject>>& allBuildableObjectes() const { return buildables_; }

    // Once per map start, after the areas: the swap of stores five and six when
    // its switch is set, each building's set-up, then the saved builds restored.
    void InitiateOverworldBuildingsController(bool swapShops5And6);
    // None when the index is beyond the list.
    BuildingManager* GetBuildingManagerByIndex(int index) const;
    // A store building was paid for.
    void NewShopBaught(BuildingManager& building);
    // GlobalBuildsState := the buildables paid in part, then saved.
    void SaveOverworldProgress();

    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Fields(Engine::FieldList<OverworldBuildingsManager>& f) {
        Singleton<OverworldBuildingsManager>::Fields(f);
        f("buildingsParent", &OverworldBuildingsManager::buildingsParent);
    }

private:
    static void SwapShops5And6(Engine::Transform& parent);
    void RestoreBuilds();
    std::vector<Engine::Ref<BuildingManager>> buildings_;
    std::vector<Engine::Ref<BuildableObject>> buildables_;
    bool initiated_ = false;
};

} // namespace Brindlex::Gameplay
