#include "map/OverworldManager.h"

#include <algorithm>

#include "characters/OverworldVisitors.h"
#include "frame/GameState.h"
#include "map/BuildingManager.h"
#include "map/OverworldAreasManager.h"
#include "map/OverworldBuildingsManager.h"
#include "map/XPLevelSource.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Sequence.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "services/AnalyticsSender.h"
#include "ui/EffectsPanel.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(OverworldManager)

using System::PlayerPrefsKeys::kApplyTemporaryShop5And6Switch;
using System::PlayerPrefsKeys::kMovedOntoMapPending;
using System::PlayerPrefsKeys::kVisitMap;
using System::Progression::MetaLayerHooks;
using System::Progression::PlayerProgressManager;

bool OverworldManager::ApplyTemoraryShop5And6Switch() {
    return Engine::PreferenceStore::Get().GetInt(kApplyTemporaryShop5And6Switch, 0) == 1;
}

void OverworldManager::SetApplyTemoraryShop5And6Switch() {
    Engine::PreferenceStore::Get().SetInt(kApplyTemporaryShop5And6Switch, 1);
    Engine::PreferenceStore::Get().Save();
}

void OverworldManager::Awake() {
    Singleton<OverworldManager>::Awake();
    // Before any Start: the spawners and the VIP visitor read the service in theirs.
    FillVisitors();
}

namespace OverworldManagerPoints {
std::vector<Engine::Vector3> ChildPositions(const Engine::Ref<Engine::GameObject>& parent) {
    std::vector<Engine::Vector3> points;
    if (!parent) return points;
    const auto& t = parent->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* child = t.GetChild(i)) points.push_back(child->position());
    return points;
}
} // namespace OverworldManagerPoints

void OverworldManager::FillVisitors() {
    auto& map = OverworldVisitors::Of(world());
    map.maxSpawnedWanderers = maxSpawnedWanderers;
    map.vipSpawnPoints = OverworldManagerPoints::ChildPositions(vipSpawnPointsParent);
    map.vipExitPoints = OverworldManagerPoints::ChildPositions(vipExitPointsParent);
    if (map.vipSpawnPoints.empty() || map.vipExitPoints.empty())
        Engine::Log::warn("{}: the VIP visitor needs spawn and exit points; it stays where it was placed", gameObject().name());
    Engine::World* w = &world();
    map.experienceLevel = [w] { return XPLevelSource::Of(*w).XP_LEVEL_CURRENT(); };
}

void OverworldManager::ModifyWandererCount(int delta) { OverworldVisitors::Of(world()).ModifyWandererCount(delta); }
bool OverworldManager::GetIsCanCreateWanderer() { return OverworldVisitors::Of(world()).GetIsCanCreateWanderer(); }
int OverworldManager::currentWandererCount() { return OverworldVisitors::Of(world()).wanderersCount; }

void OverworldManager::Start() {
    auto& prefs = Engine::PreferenceStore::Get();
    if (prefs.GetInt(kVisitMap, 0) == 0) System::AnalyticsSender::OverworldFirstVisit();
    // From now on the game opens on the map.
    prefs.SetInt(kVisitMap, 1);
    prefs.Save();

    auto* progress = PlayerProgressManager::Instance();
    int index = (progress ? progress->GetUnlockedShops() : 1) - 1;
    index = MovePlayersFromBuildsWithoutMap(index);

    if (auto* areas = OverworldAreasManager::Instance()) {
        // A closed district speaks through the HUD's message line.
        areas->onClosedMessage += [](const std::string& text) {
            if (auto* effects = UI::EffectsPanel::Instance()) effects->DoTextMessageAnimation(text, UI::MessageStyle::Style1);
        };
        areas->InitiateOverworldAreasManager(isUsingDebugMode);
    }
    if (auto* buildings = OverworldBuildingsManager::Instance()) {
        buildings->InitiateOverworldBuildingsController(ApplyTemoraryShop5And6Switch());
        // The moved player's stores are recorded as bought now: once that is on disk
        // the saves hold them and the move is done (a failed save repeats it next start).
        if (prefs.GetInt(kMovedOntoMapPending, 0) == 1 && progress && progress->SaveNow()) {
            prefs.DeleteKey(kMovedOntoMapPending);
            prefs.Save();
        }
    }
    spawnBuildingIndex_ = index;
    PlacePlayer();

    StartSequence(StartNotifications());
    auto& xp = XPLevelSource::Of(world());
    xp.SaveXP_LEVEL_OLD(xp.XP_LEVEL_CURRENT());
    xp.SetUserWithMeta();
    // Seam "sale event": the store's sale tag, when one is present, hides here.
}

int OverworldManager::MovePlayersFromBuildsWithoutMap(int index) {
    // Only a player whose save the progress manager moved over from a build without
    // the map: a player of this build who merely lacks the experience layer's marks
    // keeps the map's own numbering (else the fifth building would open the sixth store).
    auto* progress = PlayerProgressManager::Instance();
    if (!progress || Engine::PreferenceStore::Get().GetInt(kMovedOntoMapPending, 0) != 1) return index;
    const int n = progress->GetUnlockedShops();
    Engine::Log::info("oldSavedLevel:{}", n);
    if (n == 5 || n == 6) {
        Engine::Log::info("user was at jeans/bags shop, apply temorary prefs switch");
        SetApplyTemoraryShop5And6Switch();
    } else if (n >= 7) {
        index = 5;
    }
    // The builds before the map numbered their fifth and sixth stores the other way round.
    auto* buildings = OverworldBuildingsManager::Instance();
    auto* parent = buildings ? buildings->buildingsParent.get() : nullptr;
    if (!parent) return index;
    for (int i = 0; i < n && i < 6; ++i) {
        const int child = i < 4 ? i : (i == 4 ? 5 : 4);
        if (child >= parent->transform().childCount()) continue;
        if (auto* b = parent->transform().GetChild(child)->gameObject().GetComponent<BuildingManager>()) b->isForceUnlock = true;
    }
    return index;
}

void OverworldManager::PlacePlayer() {
    auto* player = PlayerCharacter::Instance();
    auto* progress = PlayerProgressManager::Instance();
    if (!player || !progress) return;
    Engine::Vector3 saved = progress->LastPositionInOverworld();
    const float height = player->transform().position().y;
    if (saved == Engine::Vector3(0, 0, 0)) {
        Engine::Log::info("Spawn position is saved as zero");
        auto* buildings = OverworldBuildingsManager::Instance();
        auto* building = buildings ? buildings->GetBuildingManagerByIndex(spawnBuildingIndex_) : nullptr;
        if (!building) return;
        saved = building->SpawnPosition(height);
    }
    player->transform().setPosition(Engine::Vector3(saved.x, height, saved.z));
}

void OverworldManager::CheckAnyAreasToUnlock() {
    if (auto* areas = OverworldAreasManager::Instance()) areas->CheckUnlock();
}

Engine::Sequence OverworldManager::StartNotifications() {
    co_await Engine::NextFrame{};
    while (!GameState::Instance()) co_await Engine::NextFrame{};
    if (auto* game = GameState::Instance(); game && game->State() != RoundState::InProgress) game->StartOverworldMap();
    co_await Engine::NextFrame{};
    auto* areas = OverworldAreasManager::Instance();
    if (!areas) co_return;
    if (isUsingDebugMode) areas->CheckUnlock();
    co_await areas->StartUnlockAnimations();
}

} // namespace Brindlex::Gameplay
