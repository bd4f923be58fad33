/*
 * Checks the map: which district blockers open, how their show takes the camera and the player's
 * movement, and what paying for a store or a statue changes. The first test wires a bare district
 * by hand and feeds it numbers; the others boot the whole map. For those, the hooks, the saved
 * progress and the visit-map preference come before Boot, then FinishInit lets the map open and
 * frames are stepped until its buildings are registered. RemoteConfigSettings is static and
 * outlives a world, so the tests that set its switches put it back to defaults at the end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../frame/FrameTestWorld.h"
#include "frame/CameraController.h"
#include "frame/GameBoot.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "map/AreaManager.h"
#include "map/BuildingManager.h"
#include "map/OverworldAreasManager.h"
#include "map/OverworldBuildingsManager.h"
#include "map/XPLevelSource.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "money/PlayerMoney.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "services/RemoteConfigLoader.h"
#include "store/BuildableObject.h"

using Brindlex::Gameplay::AreaManager;
using Brindlex::Gameplay::OverworldAreasManager;
using Brindlex::Gameplay::OverworldBuildingsManager;
using Brindlex::Gameplay::PlayerCharacter;
using Brindlex::Gameplay::XPLevelSource;
using Brindlex::System::RemoteConfigLoader;
using Brindlex::System::Progression::MetaLayerHooks;
using Brindlex::System::Progression::PlayerProgress;
using Brindlex::System::Progression::PlayerProgressManager;
using Brindlex::System::Progression::ProgressSerializer;

namespace AreaBlockersTestHelpers {

// Three blockers in child order, opening at experience levels 3, 5, 8 or at 2, 4, 6 stores.
struct District {
    // The world owns these objects; the pointers are valid only as long as the world passed to the
    // constructor.
    OverworldAreasManager* areas;
    AreaManager* blockers[3];
    PlayerProgressManager* progress;
    explicit District(Engine::World& w) {
        progress = w.CreateGameObject("Progress")->AddComponent<PlayerProgressManager>();
        auto* root = w.CreateGameObject("Areas");
        areas = w.CreateGameObject("Overworld")->AddComponent<OverworldAreasManager>();
        // The manager finds its blockers as children of this object, so it has to be set before
        // InitiateOverworldAreasManager is called.
        areas->areasParent = Engine::Ref<Engine::GameObject>(root);
        const int levels[] = {3, 5, 8}, shops[] = {2, 4, 6};
        for (int i = 0; i < 3; ++i) {
            blockers[i] = w.CreateGameObject("Blocker " + std::to_string(i + 1), &root->transform())->AddComponent<AreaManager>();
            blockers[i]->unlocksAtXP_LEVEL = levels[i];
            blockers[i]->unlocksAfterShopCount = shops[i];
        }
    }
    bool Queued(int i) const {
        for (auto& q : areas->areasAnimationList())
            if (q.get() == blockers[i]) return true;
        return false;
    }
};

// Opens the map for a player at level xpCurrent whose last shown level is xpOld. Once the game
// records a newer shown level it lands in *savedOld and is answered from then on, as a real save
// would; a *savedOld of 0 means nothing has been recorded.
void BootToMapWithExperience(FrameTestWorld& t, int xpCurrent, int xpOld, int* savedOld) {
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return true; };
    auto& xp = XPLevelSource::Of(*t.world);
    xp.xpLevelCurrent = [xpCurrent] { return xpCurrent; };
    xp.xpLevelOld = [xpOld, savedOld] { return *savedOld > 0 ? *savedOld : xpOld; };
    xp.saveXpLevelOld = [savedOld](int level) { *savedOld = level; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    // The first building manager is the sign that the map is up. After 120 frames the loop gives
    // up without a report, so it is the caller's checks that fail.
    for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)); ++i)
        t.Step();
}

} // namespace AreaBlockersTestHelpers

using namespace AreaBlockersTestHelpers;

TEST(AreaBlockers, OpenByExperienceOrStoresAsTheSwitchesSay) {
    struct Case {
        const char* name;
        bool meta, metaNoGoldBars;
        int xp, xpOld, shops;
        // Indexed by blocker in child order. A queued blocker is not hidden yet, because it still
        // has to sink in the show.
        bool hidden[3], queued[3], speaks[3];
        const char* message;  // the first blocker's locked message
    };
    // The thresholds are levels 3, 5, 8 or 2, 4, 6 stores. In the first case level 4 passes only
    // 3, although six stores would pass all three. In the second, four stores pass 2 and 4. In the
    // third, level 5 passes 3 and 5, but the last shown level was 3, so the first is simply hidden
    // and the second is queued. The blocker that speaks is the first one neither hidden nor
    // queued.
    const Case cases[] = {
        {"Meta on: only the level opens, six stores or not", true, false, 4, 4, 6,
         {true, false, false}, {false, false, false}, {false, true, false}, "Reach XP level 3 to unlock!"},
        {"both switches off: the store count opens at once, without a shot", false, false, 1, 1, 4,
         {true, true, false}, {false, false, false}, {false, false, true}, "Open 2 shops to unlock!"},
        {"experience without Meta: a level not yet shown sinks with a show", false, true, 5, 3, 1,
         {true, false, false}, {false, true, false}, {false, false, true}, "Reach XP level 3 to unlock!"},
        {"nothing reached: three closed, only the nearest speaks", true, false, 1, 1, 6,
         {false, false, false}, {false, false, false}, {true, false, false}, "Reach XP level 3 to unlock!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTestWorld t;
        auto& remote = RemoteConfigLoader::RemoteConfigSettings;
        remote.Meta = c.meta;
        remote.MetaNoGoldBars = c.metaNoGoldBars;
        auto& xp = XPLevelSource::Of(*t.world);
        xp.xpLevelCurrent = [v = c.xp] { return v; };
        xp.xpLevelOld = [v = c.xpOld] { return v; };
        District d(*t.world);
        t.Step();
        // The store count has to be in place before the call below, which decides what is open.
        d.progress->SetUnlockedShops(c.shops);
        std::vector<std::string> heard;
        d.areas->onClosedMessage += [&heard](const std::string& text) { heard.push_back(text); };
        d.areas->InitiateOverworldAreasManager(false);
        EXPECT_EQ(d.blockers[0]->textToShowIfLocked, c.message);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.blockers[i]->IsHidden(), c.hidden[i]) << "blocker " << i;
            EXPECT_EQ(d.Queued(i), c.queued[i]) << "blocker " << i;
            EXPECT_EQ(d.blockers[i]->isCanShowClosedMessage, c.speaks[i]) << "blocker " << i;
            // Each blocker is asked, but only the one allowed to speak may raise the message; a
            // second voice would make the count below too high.
            d.blockers[i]->ShowClosedMessage();  // the player walks into each
        }
        // The bools add up as integers; each of the four cases comes to 1.
        const int speakers = c.speaks[0] + c.speaks[1] + c.speaks[2];
        EXPECT_EQ(static_cast<int>(heard.size()), speakers);
        // remote is a reference, so this resets the shared settings themselves and the next case
        // starts from defaults.
        remote = {};
    }
}

TEST(AreaBlockers, NewlyOpenedDistrictsSinkOneAfterAnotherUnderTheirOwnShot) {
    FrameTestWorld t;
    int savedOld = 0;
    // The shipped districts open at levels 4 and 8. Going from 1 to 9 passes both, so both are
    // queued.
    BootToMapWithExperience(t, 9, 1, &savedOld);
    auto* areas = OverworldAreasManager::Instance();
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->areasList().size(), 2u);
    AreaManager* first = areas->areasList()[0].get();
    AreaManager* second = areas->areasList()[1].get();
    ASSERT_EQ(areas->areasAnimationList().size(), 2u);
    auto* mover = PlayerCharacter::Instance()->Mover();
    // The height before anything has moved; the loop below compares against it to catch the second
    // district sinking too soon.
    const float secondStart = second->transform().localPosition().y;
    t.StepSeconds(0.6f);
    EXPECT_TRUE(areas->IsAnimating());
    EXPECT_FALSE(mover->CanMove()) << "the player waits while the districts open";
    EXPECT_TRUE(first->myUnlockVCam->activeSelf());
    EXPECT_FALSE(second->myUnlockVCam->activeSelf());
    EXPECT_EQ(savedOld, 9) << "the level is recorded as shown before the show";
    // The shot is the map's camera controller's current camera, and the real
    // camera blends to it from the street camera rather than jumping.
    auto* controller = Brindlex::Gameplay::CameraController::Instance();
    ASSERT_TRUE(controller);
    Engine::VirtualCamera* street = controller->defaultVCam.get();
    ASSERT_TRUE(street);
    EXPECT_EQ(controller->CurrentCamera(), first->myUnlockVCam->GetComponent<Engine::VirtualCamera>());
    EXPECT_FALSE(street->enabled());
    auto* brain = t.world->FindObjectOfType<Engine::CameraBrain>();
    ASSERT_TRUE(brain);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), controller->CurrentCamera());
    bool secondMovedWhileFirstShown = false;
    for (int i = 0; i < 600 && !first->IsHidden(); ++i) {
        t.Step();
        // Gathered with |= so that a movement in a single frame is kept. The exact comparison is
        // sound here, as a district left alone keeps the very same value.
        secondMovedWhileFirstShown |= second->transform().localPosition().y != secondStart;
    }
    EXPECT_TRUE(first->IsHidden());
    EXPECT_FALSE(secondMovedWhileFirstShown) << "one after another";
    EXPECT_FALSE(second->IsHidden());
    t.StepSeconds(8);
    EXPECT_TRUE(second->IsHidden());
    EXPECT_FALSE(first->myUnlockVCam->activeSelf());
    EXPECT_FALSE(second->myUnlockVCam->activeSelf());
    EXPECT_FALSE(areas->IsAnimating());
    EXPECT_TRUE(areas->areasAnimationList().empty());
    EXPECT_TRUE(mover->CanMove());
    EXPECT_EQ(controller->CurrentCamera(), street) << "back on the street camera";
    EXPECT_TRUE(street->enabled());
    EXPECT_EQ(brain->ActiveVirtualCamera(), street);
    RemoteConfigLoader::RemoteConfigSettings = {};
}

TEST(AreaBlockers, AnEmptyQueueLeavesThePlayersMovementAlone) {
    FrameTestWorld t;
    int savedOld = 0;
    // Level 1 is below both district thresholds, 4 and 8, so the boot queues nothing.
    BootToMapWithExperience(t, 1, 1, &savedOld);
    auto* mover = PlayerCharacter::Instance()->Mover();
    ASSERT_TRUE(mover);
    t.StepSeconds(1);  // the map's round is under way, nothing was queued
    auto* areas = OverworldAreasManager::Instance();
    ASSERT_TRUE(areas->areasAnimationList().empty());
    EXPECT_TRUE(mover->CanMove());
    mover->StopMovement();  // someone else holds the player (a popup)
    // Runs the show directly, as a sequence over the empty queue, to see that it leaves the lock
    // taken above as it is.
    areas->StartSequence(areas->StartUnlockAnimations());
    t.Step(3);
    EXPECT_FALSE(areas->IsAnimating());
    EXPECT_FALSE(mover->CanMove()) << "the empty show must not release a lock it did not take";
    // Movement locks are counted: one call here undoes one StopMovement. Had the show added a
    // lock, the player would still be held afterwards.
    mover->TryToEnableMovement();
    EXPECT_TRUE(mover->CanMove()) << "and must not have taken one of its own";
}

TEST(MapShopBuilding, PayingAtItsZoneBuysTheNextStore) {
    FrameTestWorld t;
    PlayerProgress p;
    p.Money = 15000;
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the boot reads it.
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary) << ProgressSerializer::ToText(p);
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)); ++i)
        t.Step();
    // Index 0 is the store the player already has; index 1 is the next one for sale.
    auto* building = OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(1);
    ASSERT_TRUE(building);
    auto* gate = building->FirstBuildable();
    EXPECT_EQ(gate->Cost(), 10000);
    EXPECT_TRUE(building->IsGrey());
    t.Step(30);  // the map's round is under way
    // Puts the player straight on the zone. Payment needs him to stand there, and the four seconds
    // leave time for the full price to go over: 15000 - 10000 = 5000.
    PlayerCharacter::Instance()->transform().setPosition(gate->transform().position());
    t.StepSeconds(4);
    EXPECT_TRUE(gate->completed());
    EXPECT_FALSE(building->IsGrey());
    auto* progress = PlayerProgressManager::Instance();
    EXPECT_EQ(progress->GetUnlockedShops(), 2);
    EXPECT_EQ(progress->Money(), 5000);
    const auto& built = progress->GetBuiltObjectsNameArrayMetaCheck(false);
    EXPECT_NE(std::find(built.begin(), built.end(), "ShopGate 2"), built.end());
    EXPECT_EQ(OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(2)->FirstBuildable()->Cost(), 10000)
        << "the price of the next one was fixed when the map opened";
}

TEST(MapStatue, PayingForItAwardsItsExperienceAndRaisesTheFigure) {
    FrameTestWorld t;
    PlayerProgress p;
    p.Money = 1000;
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary) << ProgressSerializer::ToText(p);
    // A list rather than a sum, so that the check below sees both the amount and that it was
    // awarded only once.
    std::vector<int> awards;
    XPLevelSource::Of(*t.world).statueBuildComplete = [&awards](int xp) { awards.push_back(xp); };
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)); ++i)
        t.Step();
    Brindlex::Gameplay::BuildingManager* statue = nullptr;
    // Found by name, because its place among the buildings is not fixed by this test; empty
    // references in the list are skipped.
    for (auto& b : OverworldBuildingsManager::Instance()->myBuildingManagers())
        if (b && b->gameObject().name() == "Statue Square") statue = b.get();
    ASSERT_TRUE(statue);
    auto* gate = statue->FirstBuildable();
    ASSERT_EQ(gate->myBuildableType, Brindlex::Gameplay::BuildableType::Statue);
    // The figure stays inactive until it is paid for, which makes the check after the payment
    // meaningful.
    EXPECT_FALSE(gate->BuildObject()->activeSelf());
    t.Step(30);
    PlayerCharacter::Instance()->transform().setPosition(gate->transform().position());
    t.StepSeconds(4);
    EXPECT_TRUE(gate->completed());
    EXPECT_TRUE(gate->BuildObject()->activeSelf());
    EXPECT_EQ(awards, std::vector<int>{statue->XPCount});
    EXPECT_EQ(PlayerProgressManager::Instance()->Money(), 1000 - 300);
    EXPECT_NEAR(statue->transform().localScale().x, 1.0f, 1e-3f) << "grown back to full size";
    EXPECT_EQ(PlayerProgressManager::Instance()->GetUnlockedShops(), 1) << "a statue is not a store";
}

TEST(AreaBlockers, ALevelReachedOnTheMapOpensItsDistrictWithTheShowAndTheWayThrough) {
    // The shipped districts open at levels 4 and 8. The player arrives at level 3,
    // reaches 4 on the map (a statue), later 8 while the first show still runs.
    FrameTestWorld t;
    // The hooks hold references to these, so raising level later in the test is seen by the map at
    // its next question, without a new boot.
    int level = 3, savedOld = 0;
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return true; };
    auto& xp = XPLevelSource::Of(*t.world);
    xp.xpLevelCurrent = [&level] { return level; };
    xp.xpLevelOld = [&savedOld] { return savedOld > 0 ? savedOld : 3; };
    xp.saveXpLevelOld = [&savedOld](int l) { savedOld = l; };
    RemoteConfigLoader::RemoteConfigSettings.Meta = true;
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)); ++i)
        t.Step();
    t.StepSeconds(1);
    auto* areas = OverworldAreasManager::Instance();
    ASSERT_TRUE(areas);
    AreaManager* hats = areas->areasList()[0].get();
    AreaManager* jewels = areas->areasList()[1].get();
    ASSERT_FALSE(hats->IsHidden());
    // Compared as a difference further down, since opening the map may already have rebuilt the
    // navigation.
    const int rebuilds = areas->navigationRebuilds();
    auto* mover = PlayerCharacter::Instance()->Mover();
    auto* controller = Brindlex::Gameplay::CameraController::Instance();

    areas->OpenReachedAreas();  // nothing new: no show, the player walks on
    t.Step(3);
    EXPECT_FALSE(areas->IsAnimating());
    EXPECT_TRUE(mover->CanMove());

    // Reaches the first district's threshold of 4 but not the second's 8, so the show starts with
    // a single district.
    level = 4;
    areas->OpenReachedAreas();
    t.StepSeconds(0.5f);
    EXPECT_TRUE(areas->IsAnimating());
    EXPECT_FALSE(mover->CanMove());
    EXPECT_EQ(controller->CurrentCamera(), hats->myUnlockVCam->GetComponent<Engine::VirtualCamera>());
    level = 8;
    areas->OpenReachedAreas();  // joins the running show instead of starting a second
    // Waits for the show to end, but for 1200 frames at most, so a show that never stops fails the
    // checks below instead of hanging the test.
    for (int i = 0; i < 60 * 20 && areas->IsAnimating(); ++i) t.Step();
    EXPECT_TRUE(hats->IsHidden());
    EXPECT_TRUE(jewels->IsHidden()) << "the district queued during the show sank after it";
    EXPECT_EQ(savedOld, 8);
    EXPECT_EQ(areas->navigationRebuilds(), rebuilds + 2) << "the way is opened after each";
    EXPECT_TRUE(mover->CanMove());
    // CanMove alone would not reveal a lock given back twice. One fresh lock must hold the player;
    // with a surplus release it would not.
    mover->StopMovement();
    EXPECT_FALSE(mover->CanMove()) << "the show gave back exactly the one lock it took";
    mover->TryToEnableMovement();
    EXPECT_EQ(controller->CurrentCamera(), controller->defaultVCam.get());
    RemoteConfigLoader::RemoteConfigSettings = {};
}
