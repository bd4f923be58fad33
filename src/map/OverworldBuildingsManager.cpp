/*
 * Lists the map's buildings and their buildables, puts saved builds back on them and writes partly
 * paid ones to the progress. InitiateOverworldBuildingsController does the optional swap, fills
 * both lists and ends with RestoreBuilds, which looks names up in the filled list. The destroy,
 * pause and quit handlers lead to SaveOverworldProgress, which does nothing until initiated_ is
 * set.
 */
#include "map/OverworldBuildingsManager.h"

#include <algorithm>

#include "map/BuildingManager.h"
#include "platform/core/Log.h"
#include "progression/PlayerProgressManager.h"
#include "store/BuildableObject.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(OverworldBuildingsManager)

using System::Progression::BuildState;
using System::Progression::PlayerProgressManager;

void OverworldBuildingsManager::SwapShops5And6(Engine::Transform& parent) {
    if (parent.childCount() < 6) {
        Engine::Log::warn("The map has {} buildings; stores five and six cannot trade places", parent.childCount());
        return;
    }
    // Both pointers are taken before the reorder; afterwards GetChild(4) would give b.
    Engine::Transform* a = parent.GetChild(4);
    Engine::Transform* b = parent.GetChild(5);
    const Engine::Vector3 pa = a->localPosition();
    const Engine::Quaternion ra = a->localRotation();
    a->setLocalPosition(b->localPosition());
    a->setLocalRotation(b->localRotation());
    b->setLocalPosition(pa);
    b->setLocalRotation(ra);
    b->SetSiblingIndex(4);  // a is now at 5
    auto* ma = a->gameObject().GetComponent<BuildingManager>();
    auto* mb = b->gameObject().GetComponent<BuildingManager>();
    if (!ma || !mb) return;
    ma->playerPrefLevelIndex = 5;
    mb->playerPrefLevelIndex = 4;
    // The bill value stays with the position in the order: b, now at index 4, takes the amount a
    // had there.
    std::swap(ma->ActualMoneyAmountPerObject, mb->ActualMoneyAmountPerObject);
}

void OverworldBuildingsManager::InitiateOverworldBuildingsController(bool swapShops5And6) {
    if (initiated_) return;
    initiated_ = true;
    auto* parent = buildingsParent.get();
    if (!parent) {
        Engine::Log::error("The map's buildings manager has no buildings parent; no store can be entered");
        return;
    }
    // Has to come before the children are copied, since buildings_ takes its indices from their
    // order.
    if (swapShops5And6) SwapShops5And6(parent->transform());
    const std::vector<Engine::Transform*> children = parent->transform().children();
    for (auto* child : children) {
        auto* building = child->gameObject().GetComponent<BuildingManager>();
        // A child without a BuildingManager takes up no building index.
        if (!building) continue;
        buildings_.emplace_back(building);
        building->Initiatlize();
        for (auto& b : building->unlockableObjects)
            if (b) buildables_.push_back(b);
    }
    RestoreBuilds();
}

void OverworldBuildingsManager::RestoreBuilds() {
    auto* progress = PlayerProgressManager::Instance();
    if (!progress) return;
    // Saved records are matched by object name and the first match wins, so renaming a buildable
    // makes its saved build unknown.
    auto find = [this](const std::string& name) -> BuildableObject* {
        for (auto& b : buildables_)
            if (b && b->gameObject().name() == name) return b.get();
        return nullptr;
    };
    // A saved name the map no longer has is dropped, so the file holds only what can be restored.
    std::vector<std::string> built = progress->GetBuiltObjectsNameArrayMetaCheck(false);
    std::vector<std::string> kept;
    for (const auto& name : built) {
        auto* b = find(name);
        if (!b) continue;
        b->CompleteBuild(true);
        kept.push_back(name);
    }
    // The kept list can only be a subset, so comparing sizes is enough: 5 saved names with 1
    // unknown leave 4, and the shorter list is written.
    if (kept.size() != built.size()) progress->ReplaceBuiltObjectsArray(kept, false);

    std::vector<BuildState> states = progress->GetBuildsStateArrayMetaCheck(false);
    std::vector<BuildState> keptStates;
    for (const auto& state : states) {
        auto* b = find(state.BuildableName);
        // A finished build keeps no partial state, which would otherwise put a remaining cost back
        // on it.
        if (!b || std::find(kept.begin(), kept.end(), state.BuildableName) != kept.end()) continue;
        b->SetResidualCost(state.MoneyToComplete);
        keptStates.push_back(state);
    }
    if (keptStates.size() != states.size()) progress->ReplaceBuildsStateArray(keptStates, false);
}

BuildingManager* OverworldBuildingsManager::GetBuildingManagerByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(buildings_.size())) return nullptr;
    return buildings_[static_cast<size_t>(index)].get();
}

void OverworldBuildingsManager::NewShopBaught(BuildingManager& building) { building.UpdateUnlockOrder(); }

void OverworldBuildingsManager::SaveOverworldProgress() {
    auto* progress = PlayerProgressManager::Instance();
    // Before the set-up buildables_ is empty, and saving then would wipe the stored states.
    if (!progress || !initiated_) return;
    std::vector<BuildState> states;
    for (auto& ref : buildables_) {
        auto* b = ref.get();
        // Cost is what is still owed. With a default of 500, a remaining 200 is saved, while 500
        // (untouched) and 0 (fully paid) are not.
        if (b && b->Cost() > 0 && b->Cost() < b->DefaultCost()) states.push_back(BuildState{b->gameObject().name(), b->Cost()});
    }
    progress->ReplaceBuildsStateArray(std::move(states), false);
}

void OverworldBuildingsManager::OnDestroy() { SaveOverworldProgress(); }
void OverworldBuildingsManager::OnApplicationPause(bool paused) {
    if (paused) SaveOverworldProgress();
}
void OverworldBuildingsManager::OnApplicationQuit() { SaveOverworldProgress(); }

} // namespace Brindlex::Gameplay
