// The shipped map with its visitors and its way in: the map manager fills the
// visitor service from the scene, passers-by and the VIP visitor walk, the VIP
// visitor's offer pays with coins flying to the counter, and the store's map
// button takes the player out, where the districts of the level reached open.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "../frame/FrameTestWorld.h"
#include "characters/CustomerSpawner.h"
#include "characters/OverworldVisitors.h"
#include "characters/OverworldWanderCharacter.h"
#include "characters/VIP_OverworldWanderer.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "map/AreaManager.h"
#include "map/OverworldAreasManager.h"
#include "map/OverworldBuildingsManager.h"
#include "map/OverworldManager.h"
#include "map/SceneSwitcher.h"
#include "money/PlayerMoney.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "player/PlayerCharacter.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "progression/PurchaseServices.h"
#include "ui/CanvasMetaManager.h"
#include "ui/EffectsPanel.h"
#include "ui/VIPWandererPopup.h"

namespace MapVisitorsTestHelpers {

using Brindlex::Gameplay::OverworldVisitors;

// Experience is switched off and the visited-map preference set before the boot, because the
// start-up reads that preference to choose between store and map. The wait gives up after 120
// steps without reporting it, so a map that did not come up shows in the caller's first assertion.
void BootOnTheMap(FrameTestWorld& t) {
    Brindlex::System::Progression::MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !Brindlex::Gameplay::OverworldBuildingsManager::Instance(); ++i) t.Step();
    t.Step(3);
}

// The world positions of a scene object's children, in child order.
std::vector<Engine::Vector3> ChildPoints(Engine::World& w, const char* path) {
    // A path that does not resolve gives an empty list, not a failure. Callers therefore have to
    // check for emptiness before comparing, as two empty lists would count as equal.
    std::vector<Engine::Vector3> out;
    auto* parent = w.Find(path);
    if (!parent) return out;
    for (int i = 0; i < parent->transform().childCount(); ++i) out.push_back(parent->transform().GetChild(i)->position());
    return out;
}

// Measured on the ground plane: the height difference is left out, so a pivot set higher or lower
// does not count as distance. Needs a living player character.
float PlayerDistanceTo(const Engine::Transform& t) {
    auto p = Brindlex::Gameplay::PlayerCharacter::Instance()->transform().position();
    auto q = t.position();
    return std::hypot(p.x - q.x, p.z - q.z);
}

} // namespace MapVisitorsTestHelpers

using namespace MapVisitorsTestHelpers;
using Brindlex::Gameplay::CustomerSpawner;
using Brindlex::Gameplay::OverworldManager;
using Brindlex::Gameplay::OverworldWanderCharacter;
using Brindlex::Gameplay::PlayerCharacter;
using Brindlex::Gameplay::VIP_OverworldWanderer;
using Brindlex::UI::EffectsPanel;
using Brindlex::UI::VIPWandererPopup;

TEST(MapVisitors, TheMapFillsItsVisitorServiceAndThePassersByWalkWithinItsLimit) {
    FrameTestWorld t;
    BootOnTheMap(t);
    auto* manager = OverworldManager::Instance();
    ASSERT_TRUE(manager);
    auto& map = OverworldVisitors::Of(*t.world);
    EXPECT_EQ(map.maxSpawnedWanderers, manager->maxSpawnedWanderers);
    // Both lists are read from the scene itself and compared as whole vectors, so a missing point,
    // an extra one or a changed child order fails the test.
    const auto spawns = ChildPoints(*t.world, "/Overworld/VIP Spawn Points");
    const auto exits = ChildPoints(*t.world, "/Overworld/VIP Exit Points");
    ASSERT_FALSE(spawns.empty());
    ASSERT_FALSE(exits.empty());
    EXPECT_EQ(map.vipSpawnPoints, spawns);
    EXPECT_EQ(map.vipExitPoints, exits);
    EXPECT_EQ(map.ExperienceLevel(), 1);

    // Splits the spawners at experience level 1, the level just checked. One that unlocks at 1 or
    // below may send out walkers now; one that unlocks higher must still have spawned nobody at
    // the end.
    std::vector<CustomerSpawner*> open, locked;
    for (auto* s : t.world->FindObjectsOfType<CustomerSpawner>()) (s->unlocksAtXP_LEVEL <= 1 ? open : locked).push_back(s);
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(locked.empty()) << "a spawner further up the street waits for the experience level";

    t.StepSeconds(3);
    auto walkers = t.world->FindObjectsOfType<OverworldWanderCharacter>();
    ASSERT_FALSE(walkers.empty());
    // Positions are copied before the long wait and compared by index afterwards. Each walker more
    // than half a unit away from its old place adds one to the sum, and a single one is enough,
    // since others may be standing at that moment.
    std::vector<Engine::Vector3> before;
    for (auto* w : walkers) before.push_back(w->transform().position());
    t.StepSeconds(20);
    int moved = 0;
    for (size_t i = 0; i < walkers.size(); ++i) moved += glm::length(walkers[i]->transform().position() - before[i]) > 0.5f;
    EXPECT_GT(moved, 0) << "the passers-by walk";
    for (auto* s : locked) EXPECT_EQ(s->Spawned(), 0);
    // Counted afresh, because the number of walkers may have changed during the twenty seconds.
    // With 5 walking and 2 locked spawners, for example, the service's count has to be 7.
    const int walking = static_cast<int>(t.world->FindObjectsOfType<OverworldWanderCharacter>().size());
    // A locked spawner holds one place of the limit.
    EXPECT_EQ(map.wanderersCount, walking + static_cast<int>(locked.size()));
    EXPECT_LE(map.wanderersCount, map.maxSpawnedWanderers);
    EXPECT_EQ(manager->currentWandererCount(), map.wanderersCount) << "one count for the manager and the spawners";
}

TEST(MapVisitors, TheVipVisitorFollowsAndItsWatchedOfferPaysWithCoinsFlyingToTheCounter) {
    FrameTestWorld t;
    BootOnTheMap(t);
    auto* vip = t.world->FindObjectOfType<VIP_OverworldWanderer>();
    ASSERT_TRUE(vip) << "the map has its VIP visitor";
    auto& map = OverworldVisitors::Of(*t.world);
    // It appears at the spawn point nearest the player.
    const auto at = OverworldVisitors::Nearest(map.vipSpawnPoints, PlayerCharacter::Instance()->transform().position());
    EXPECT_LT(glm::length(vip->transform().position() - at), 0.3f);

    // The hook keeps the callback and plays nothing, so the test itself decides when the video
    // ends and whether it was watched to the end (true) or closed early (false).
    std::function<void(bool)> pendingVideo;
    Brindlex::System::Progression::PurchaseServices::Of(*t.world).showRewardedVideo =
        [&pendingVideo](std::function<void(bool)> done, const std::string&) { pendingVideo = std::move(done); };

    // The player walks up the street; the visitor follows and offers.
    auto* player = PlayerCharacter::Instance();
    player->transform().setPosition({2, player->transform().position().y, 8});
    // Taken after the player was moved. A visitor that later stands closer than this has covered
    // ground towards the player, which is the proof that it follows.
    const float start = PlayerDistanceTo(vip->transform());
    VIPWandererPopup* popup = nullptr;
    // Runs for at most 2400 steps. Once the visitor has stopped closer than at the start, the
    // player is put 0.4 units beside it so that the two touch; this repeats each step until the
    // popup exists.
    for (int i = 0; i < 60 * 40 && !popup; ++i) {
        t.Step();
        popup = t.world->FindObjectOfType<VIPWandererPopup>();
        if (!popup && !vip->isWalking && PlayerDistanceTo(vip->transform()) < start)
            player->transform().setPosition(vip->transform().position() + Engine::Vector3(0.4f, 0, 0));
    }
    ASSERT_TRUE(popup) << "walking into the visitor opens its offer";
    t.Step();  // the offer is worked out as the popup starts
    // With an offer of zero the wallet checks below would pass without any payment.
    ASSERT_GT(popup->moneyCount, 0);

    // Closed early: the offer stays and nothing is paid.
    auto* wallet = player->Money();
    const int64_t before = wallet->Money();
    popup->OnClickVIPWandererReward();
    ASSERT_TRUE(pendingVideo);
    // The exchange empties the stored callback before running it. The later check for a pending
    // video can then be met only by a new request from the second click, not by this one left
    // over.
    std::exchange(pendingVideo, nullptr)(false);
    t.Step(2);
    EXPECT_EQ(t.world->FindObjectOfType<VIPWandererPopup>(), popup);
    EXPECT_EQ(wallet->Money(), before);

    // Watched: paid once, the coins fly to the counter and land.
    auto* effects = EffectsPanel::Instance();
    ASSERT_TRUE(effects) << "the map's HUD has its effects panel";
    // Copied now, because paying closes the popup and its fields can't be read after that.
    const int64_t offer = popup->moneyCount;
    popup->OnClickVIPWandererReward();
    ASSERT_TRUE(pendingVideo);
    std::exchange(pendingVideo, nullptr)(true);
    t.Step(2);
    EXPECT_EQ(t.world->FindObjectOfType<VIPWandererPopup>(), nullptr);
    // The full sum is in the wallet while the icons are still in the air. The same comparison
    // after they have landed shows that the landing does not pay a second time.
    EXPECT_EQ(wallet->Money(), before + offer);
    EXPECT_EQ(effects->elementsInFlight(), VIPWandererPopup::kFlyIcons);
    t.StepSeconds(4);
    EXPECT_EQ(effects->elementsInFlight(), 0);
    EXPECT_EQ(wallet->Money(), before + offer);
    EXPECT_TRUE(vip->IsLeaving());
}

// The visited-map preference is left unset, so the boot goes to the store although the save
// already holds level 5. Of the two districts, the one at 4 has been reached and the one at 8 has
// not, so exactly one may sink on the map.
TEST(MapButton, OneTapLeavesTheStoreForTheMapWhereTheDistrictOfTheLevelReachedOpens) {
    FrameTestWorld t;
    Brindlex::System::Progression::PlayerProgress saved;
    saved.XP_LEVEL_CURRENT = 5;  // reached in the store: the first district opens at 4, the next at 8
    saved.XP_LEVEL_OLD = 1;
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary)
        << Brindlex::System::Progression::ProgressSerializer::ToText(saved);
    Brindlex::System::Progression::MetaLayerHooks::Of(*t.world).isMetaOn = [] { return true; };
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !Brindlex::Gameplay::Level::Instance(); ++i) t.Step();
    ASSERT_TRUE(Brindlex::Gameplay::Level::Instance());
    auto* canvas = Brindlex::UI::CanvasMetaManager::Instance();
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->mapButton);
    EXPECT_FALSE(canvas->mapButton->activeInHierarchy()) << "no map button before the map was visited";
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    // The button is expected to show even though the argument is false: what changed since the
    // check above is the preference, and this call makes the canvas look at it again.
    canvas->ToggleMapButtonVisibility(false);
    ASSERT_TRUE(canvas->mapButton->activeInHierarchy());

    auto& switches = Brindlex::Gameplay::SceneSwitcher::Of(*t.world);
    // The later check compares against this count, so requests made during the start-up do not
    // matter.
    const int requests = switches.requests;
    auto* button = canvas->mapButton->GetComponent<Engine::Button>();
    ASSERT_TRUE(button);
    button->onClick.invoke();
    button->onClick.invoke();  // a second tap while the map loads
    EXPECT_EQ(switches.requests, requests + 1);
    // Waits for the list to be filled, not just for the manager to exist, as the test goes on to
    // index into it.
    const auto mapUp = [] {
        auto* a = Brindlex::Gameplay::OverworldAreasManager::Instance();
        return a && !a->areasList().empty();
    };
    for (int i = 0; i < 240 && !mapUp(); ++i) t.Step();
    ASSERT_TRUE(sceneLoaded(*t.world, "Overworld"));
    auto* areas = Brindlex::Gameplay::OverworldAreasManager::Instance();
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->areasList().size(), 2u);
    auto* reached = areas->areasList()[0].get();
    auto* further = areas->areasList()[1].get();
    ASSERT_TRUE(reached && further);
    EXPECT_EQ(reached->unlocksAtXP_LEVEL, 4);
    EXPECT_EQ(further->unlocksAtXP_LEVEL, 8);
    Engine::Ref<Engine::GameObject> shot = reached->myUnlockVCam;
    // Latched with |= over the steps, because the camera shot may be active for just part of the
    // show and be off again by the time the district is hidden. A missing shot leaves it false and
    // fails the test.
    bool shown = false;
    for (int i = 0; i < 60 * 10 && !reached->IsHidden(); ++i) {
        t.Step();
        shown |= shot && shot->activeSelf();
    }
    EXPECT_TRUE(reached->IsHidden()) << "the district of the level reached sinks";
    EXPECT_TRUE(shown) << "under its own camera shot";
    // Leaves time for the further district to start sinking by mistake. The old level must by then
    // have caught up from 1 to 5, which marks the reached level as shown.
    t.StepSeconds(3);
    EXPECT_FALSE(further->IsHidden());
    EXPECT_EQ(Brindlex::System::Progression::PlayerProgressManager::Instance()->XP_LEVEL_OLD(), 5);
}
