/*
 * Checks the street of stores from the player's side: which buildings are owned and coloured,
 * where the player stands, what a building hands over to the store it opens, and the way back. The
 * tests that boot the game share one order: preferences and progress.json are written first, the
 * boot reads them, and frames are stepped until the singleton of the awaited scene exists. Results
 * are then read from those singletons, the preference store or the saved file. The price, exit
 * trigger and sale tag tests do without a boot and work on a bare function or a few hand-made
 * objects.
 */
#include <gtest/gtest.h>

#include "frame/CameraController.h"

#include <climits>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "../frame/FrameTestWorld.h"
#include "characters/ShopperServices.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "map/BuildingManager.h"
#include "map/LevelsSwitchTrigger.h"
#include "map/MetaLevelLoader.h"
#include "map/OverworldBuildingsManager.h"
#include "map/SceneSwitcher.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/AtomicFile.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerCharacter.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "store/BuildableObject.h"

using Brindlex::Gameplay::BuildableObject;
using Brindlex::Gameplay::BuildingManager;
using Brindlex::Gameplay::Level;
using Brindlex::Gameplay::LevelLoader;
using Brindlex::Gameplay::MetaLevelLoader;
using Brindlex::Gameplay::OverworldBuildingsManager;
using Brindlex::Gameplay::PlayerCharacter;
using Brindlex::Gameplay::SceneSwitcher;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using Brindlex::System::Progression::MetaLayerHooks;
using Brindlex::System::Progression::PlayerProgress;
using Brindlex::System::Progression::PlayerProgressManager;
using Brindlex::System::Progression::ProgressSerializer;

namespace OverworldTestHelpers {

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before a following boot reads it; binary mode keeps the line ends as they are.
void WriteProgress(const std::string& text) {
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary) << text;
}

// A save of a build from before the map: none of the map's members.
std::string SaveFromBeforeTheMap() {
    // Starts from a default save of the present serializer and removes the map's members, so that
    // the rest of the file stays valid when other members are added. A new member that belongs to
    // the map has to be added to this list.
    auto tree = nlohmann::json::parse(ProgressSerializer::ToText(PlayerProgress{}));
    for (const char* member : {"UnlockedShops", "LastPositionInOverworld", "GlobalBuiltObjects", "GlobalBuildsState"}) tree.erase(member);
    return tree.dump(1);
}

// Boots the game as a player who has seen the map, so the start-up opens it.
void BootToMap(FrameTestWorld& t, bool metaOn) {
    // Hook and preference have to be in place before the boot, which acts on them. A map that is
    // not up after 120 steps is not reported here; the caller finds the manager missing.
    MetaLayerHooks::Of(*t.world).isMetaOn = [metaOn] { return metaOn; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !OverworldBuildingsManager::Instance(); ++i) t.Step();
    t.Step(3);
}

// The horizontal distance from the player to a building's spawn point.
float DistanceToSpawn(const BuildingManager& b) {
    // SpawnPosition takes the height to use. The player's own is passed, though it has no effect
    // on the result, which is made from x and z.
    auto p = PlayerCharacter::Instance()->transform().position();
    auto s = b.SpawnPosition(p.y);
    return std::hypot(p.x - s.x, p.z - s.z);
}

} // namespace OverworldTestHelpers

using namespace OverworldTestHelpers;

// The price is the base times ten for each store owned beyond the first. From 10000, 15 stores
// give 10^4 * 10^14 = 10^18, which still fits in 64 bits; 16 would give 10^19, above the maximum
// of about 9.22 * 10^18, and so stay at that maximum. A base of zero or less, or a hugely negative
// store count, costs 0, and a zero base must win over saturation even at INT_MAX stores.
TEST(StoreBuildingPrice, TenTimesPerOwnedStoreSaturatingInsteadOfOverflowing) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case { int64_t base; int shops; int64_t price; };
    const Case cases[] = {
        {10000, 1, 10000},       {10000, 2, 100000},    {10000, 3, 1000000}, {10000, 15, 1000000000000000000},
        {10000, 16, kMax},       {10000, 400, kMax},    {10000, INT_MAX, kMax},
        {10000, INT_MIN, 0},     {0, INT_MAX, 0},       {-5, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildableObject::StoreBuildingPrice(c.base, c.shops), c.price) << c.base << " " << c.shops;
}

TEST(LevelsSwitchTrigger, SteppingOnItTwiceOpensTheMapOnce) {
    FrameTestWorld t;
    int opened = 0;
    // Takes the place of the loading popup, so a request for the map is counted and checked for
    // its type without a scene being loaded.
    SceneSwitcher::Of(*t.world).showLoadScenePopup = [&](Brindlex::Gameplay::SceneToLoadType type) {
        EXPECT_EQ(type, Brindlex::Gameplay::SceneToLoadType::MAP);
        ++opened;
    };
    auto* exit = t.world->CreateGameObject("Exit");
    auto* volume = exit->AddComponent<Engine::BoxCollider>();
    volume->isTrigger = true;
    auto* trigger = exit->AddComponent<Brindlex::Gameplay::LevelsSwitchTrigger>();
    auto* player = t.world->CreateGameObject("Player");
    player->AddComponent<PlayerCharacter>();
    auto* body = player->AddComponent<Engine::BoxCollider>();
    // This collider sits on a child object that has no PlayerCharacter itself, while the body's
    // collider shares its object with one. The shopper's has no tie to a player.
    auto* feet = t.world->CreateGameObject("Feet", &player->transform())->AddComponent<Engine::BoxCollider>();
    auto* stranger = t.world->CreateGameObject("Shopper")->AddComponent<Engine::BoxCollider>();
    t.Step();

    // The callbacks are called by hand, so positions and physics play no part. It also means that
    // the last call gets through whether or not the volume is still enabled: opening once can't
    // rest on the disabled collider alone.
    trigger->OnTriggerEnter(*stranger);
    EXPECT_EQ(opened, 0) << "only the player leaves through it";
    trigger->OnTriggerEnter(*body);
    trigger->OnTriggerEnter(*feet);  // the player's second collider in the same step
    t.Step();
    trigger->OnTriggerEnter(*body);  // stepping off and on again while the map loads
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(trigger->Triggered());
    EXPECT_FALSE(volume->enabled());
}

// Each case prepares a save, boots onto the map and compares all six store buildings with it.
// Store indices count from 0 while gate names count from 1, so building 2 belongs to "ShopGate 3".
TEST(OverworldStart, OwnershipAndPlayerPlaceFollowTheSavedProgress) {
    struct Case {
        const char* name;
        int level;             // the saved Level preference
        bool beforeMap;        // a save of a build without the map
        int shops;             // UnlockedShops in a save of this build
        std::vector<std::string> built;
        Engine::Vector3 lastPosition;
        int owned;             // buildings 0..owned-1 in colour, the rest grey
        int spawnAt;           // the building the player stands at; -1: at lastPosition
    };
    // In the second case three stores are owned: buildings 0 to 2 are in colour, building 3 is
    // grey with its paying zone showing, and 4 and 5 are grey without one. A last position of all
    // zeros counts as none saved, so the player is put at the building of the Level preference. In
    // the last case the file knows nothing of the map, and ownership comes from Level alone: 3
    // means four stores.
    const Case cases[] = {
        {"fresh start", 0, false, 1, {}, {0, 0, 0}, 1, 0},
        {"mid-game, no position saved", 2, false, 3, {"ShopGate 2", "ShopGate 3"}, {0, 0, 0}, 3, 2},
        {"mid-game, left the map by the road", 2, false, 3, {"ShopGate 2", "ShopGate 3"}, {1.5f, 0, 10}, 3, -1},
        {"a build without the map, in the fourth store", 3, true, 0, {}, {0, 0, 0}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTestWorld t;
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, c.level);
        // A fresh start writes no progress file at all, so the game's own defaults are tested
        // there. In a save from before the map, the case's shops and built values go unused.
        if (c.beforeMap) {
            WriteProgress(SaveFromBeforeTheMap());
        } else if (c.level > 0) {
            PlayerProgress p;
            p.UnlockedShops = c.shops;
            p.GlobalBuiltObjects = c.built;
            p.LastPositionInOverworld = c.lastPosition;
            WriteProgress(ProgressSerializer::ToText(p));
        }
        BootToMap(t, false);
        auto* buildings = OverworldBuildingsManager::Instance();
        ASSERT_TRUE(buildings);
        for (int i = 0; i < 6; ++i) {
            auto* b = buildings->GetBuildingManagerByIndex(i);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->IsGrey(), i >= c.owned) << "building " << i;
            EXPECT_EQ(b->FirstBuildable()->completed(), i < c.owned) << "building " << i;
            // Stores are bought in order: only the next one shows its paying zone.
            if (i >= c.owned) EXPECT_EQ(b->FirstBuildable()->gameObject().activeSelf(), i == c.owned) << "building " << i;
        }
        // The street has fewer entries than that; an index past the end must give null and not
        // fail.
        EXPECT_FALSE(buildings->GetBuildingManagerByIndex(8)) << "beyond the list there is none";
        if (c.spawnAt >= 0) {
            EXPECT_LT(DistanceToSpawn(*buildings->GetBuildingManagerByIndex(c.spawnAt)), 0.01f);
        } else {
            auto p = PlayerCharacter::Instance()->transform().position();
            EXPECT_FLOAT_EQ(p.x, c.lastPosition.x);
            EXPECT_FLOAT_EQ(p.z, c.lastPosition.z);
        }
        auto* progress = PlayerProgressManager::Instance();
        EXPECT_EQ(progress->GetUnlockedShops(), c.owned);
        // What is owned is in the file: the moved player's stores were recorded as bought.
        const auto& recorded = progress->GetBuiltObjectsNameArrayMetaCheck(false);
        // Begins at 2 because the first store is owned from the start and needs no purchase on
        // record. With four owned, gates 2, 3 and 4 must be listed.
        for (int i = 2; i <= c.owned; ++i)
            EXPECT_NE(std::find(recorded.begin(), recorded.end(), "ShopGate " + std::to_string(i)), recorded.end()) << i;
    }
}

TEST(OverworldStart, ASavedBuildTheMapNoLongerHasIsDroppedFromTheFile) {
    FrameTestWorld t;
    PlayerProgress p;
    p.UnlockedShops = 2;
    p.GlobalBuiltObjects = {"ShopGate 2", "Demolished Kiosk"};
    WriteProgress(ProgressSerializer::ToText(p));
    BootToMap(t, false);
    // Read back from disk after the boot, so that the clean-up is checked in the written file as
    // well as in memory. Dropping the name from memory alone would bring it back at the next
    // launch.
    auto saved = ProgressSerializer::Parse(*Engine::AtomicFile::Read(Engine::DataFolder::Path() / "progress.json"));
    for (const auto* names : {&PlayerProgressManager::Instance()->GetBuiltObjectsNameArrayMetaCheck(false), &saved.GlobalBuiltObjects}) {
        EXPECT_EQ(std::count(names->begin(), names->end(), "Demolished Kiosk"), 0);
        // Exactly one: the entry that is still valid must neither go with the stale one nor be
        // recorded again.
        EXPECT_EQ(std::count(names->begin(), names->end(), "ShopGate 2"), 1);
    }
    EXPECT_FALSE(OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(1)->IsGrey());
}

// Runs the same entry for both cohorts, because the bill value handed over comes from a different
// field in each: MoneyAmountPerObject with experience, ActualMoneyAmountPerObject without it.
TEST(EnteringAStore, HandsOverExactlyThatBuildingsEconomy) {
    for (bool meta : {false, true}) {
        SCOPED_TRACE(meta ? "experience cohorts" : "without experience");
        FrameTestWorld t;
        PlayerProgress p;
        p.UnlockedShops = 3;
        p.GlobalBuiltObjects = {"ShopGate 2", "ShopGate 3"};
        WriteProgress(ProgressSerializer::ToText(p));
        BootToMap(t, meta);
        auto* building = OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(2);
        ASSERT_TRUE(building);
        // Copied before entering, since the building belongs to the map scene and can't be relied
        // on once the store has replaced it.
        const int64_t money = building->MoneyAmountPerObject, actual = building->ActualMoneyAmountPerObject;
        const double price = building->PriceIncreaseFactor, income = building->incomeDecreasefactor;
        building->EnterBuilding();
        // A living Level is not enough here: the loader must exist too and have finished, or the
        // values below could be read halfway through the hand-over.
        for (int i = 0; i < 240 && !(Level::Instance() && LevelLoader::Instance() && !LevelLoader::Instance()->IsLoading()); ++i) t.Step();
        t.Step(2);
        ASSERT_TRUE(LevelLoader::Instance());
        // The third store is index 2 on the street and in the Level preference, but its scene is
        // numbered from 1, hence "Level 3".
        EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), "Level 3");
        EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), 2);
        ASSERT_TRUE(Level::Instance());
        EXPECT_EQ(Level::Instance()->MoneyAmountPerObject(), meta ? money : actual);
        EXPECT_NE(money, actual) << "the two cohorts' bill values must differ for this to tell them apart";
        auto* loader = MetaLevelLoader::Instance();
        ASSERT_TRUE(loader);
        EXPECT_DOUBLE_EQ(loader->PriceIncreaseFactor, price);
        EXPECT_DOUBLE_EQ(MetaLayerHooks::Of(*t.world).PriceIncreaseFactor(), price);
        EXPECT_DOUBLE_EQ(Brindlex::Gameplay::ShopperServices::Of(*t.world).incomeDecreaseFactor(), income);
        // The store's upgrade table is the building's in the experience cohorts, the scene's own otherwise: here both name Level3.
        ASSERT_TRUE(PlayerProgressManager::Instance()->LevelUpgrades());
        auto own = Brindlex::Settings::LevelUpgrades::Load("Settings/LevelUpgrades/Level3");
        EXPECT_EQ(PlayerProgressManager::Instance()->LevelUpgrades()->CashierPrice(), own->CashierPrice());
    }
}

TEST(EnteringAStore, ASaveTakenInTheThirdStoreLoadsBackIntoTheThirdStore) {
    BoutiqueTest::TestEnvironment outer;  // one data folder and preference store for both launches
    Engine::Vector3 door;
    {
        FrameTestWorld t;
        PlayerProgress p;
        p.UnlockedShops = 3;
        p.GlobalBuiltObjects = {"ShopGate 2", "ShopGate 3"};
        WriteProgress(ProgressSerializer::ToText(p));
        BootToMap(t, false);
        auto* building = OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(2);
        // Kept by value outside the block, because the last launch compares with it after this
        // world and its building are gone.
        door = building->SpawnPosition(0);
        building->EnterBuilding();
        for (int i = 0; i < 240 && !Level::Instance(); ++i) t.Step();
        ASSERT_TRUE(Level::Instance());
        // Added while the store is open, so the name goes to that store's own list and not to the
        // map's. SaveNow puts it on disk before the world is torn down.
        PlayerProgressManager::Instance()->AddBuiltObjectName("Rack Of The Third Store");
        PlayerProgressManager::Instance()->SaveNow();
    }
    // Relaunch straight into the store scene: the saved level picks the third store.
    {
        FrameTestWorld t;
        // The first launch left this preference at 1 in the shared store, which would open the map
        // again. The Level preference is left as entering the building set it, and that is what
        // must pick the scene.
        Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 0);
        Brindlex::Utilities::GameBoot::Boot(*t.world);
        t.sdk->FinishInit();
        for (int i = 0; i < 240 && !Level::Instance(); ++i) t.Step();
        ASSERT_TRUE(LevelLoader::Instance());
        EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), "Level 3");
        // This getter reads the list of the store being played; the map's purchases are read
        // elsewhere in these tests through GetBuiltObjectsNameArrayMetaCheck(false).
        const auto& built = PlayerProgressManager::Instance()->GetBuiltObjectsNameArray();
        EXPECT_NE(std::find(built.begin(), built.end(), "Rack Of The Third Store"), built.end());
    }
    // Relaunch onto the map: the player stands at the third store's door. Without
    // experience the player still counts as new to the map layer, and the owned
    // stores must not be bought over again (an error and the purchase's show).
    {
        FrameTestWorld t;
        // Has to be in place before the boot, since a repeated purchase would log its error during
        // the start of the map.
        Engine::ScopedLogCapture log;
        BootToMap(t, false);
        EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
        auto p = PlayerCharacter::Instance()->transform().position();
        EXPECT_NEAR(p.x, door.x, 0.01f);
        EXPECT_NEAR(p.z, door.z, 0.01f);
    }
}

// Level 5 in a save without the map's members means six owned stores. That makes the boot swap the
// last two entries of the street and record this in a preference.
TEST(OverworldStart, AMovedPlayerWithSixStoresOwnsAllSixWithTheFifthAndSixthSwapped) {
    FrameTestWorld t;
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 5);
    WriteProgress(SaveFromBeforeTheMap());
    BootToMap(t, false);
    auto* buildings = OverworldBuildingsManager::Instance();
    ASSERT_TRUE(buildings);
    EXPECT_EQ(Engine::PreferenceStore::Get().GetInt(Brindlex::System::PlayerPrefsKeys::kApplyTemporaryShop5And6Switch, 0), 1);
    auto* fifth = buildings->GetBuildingManagerByIndex(4);
    auto* sixth = buildings->GetBuildingManagerByIndex(5);
    ASSERT_TRUE(fifth && sixth);
    // The builds before the map had their fifth and sixth stores the other way round.
    EXPECT_EQ(fifth->gameObject().name(), "Store 6");
    // The objects change places in the list, but the level index stays with the position: entry 4
    // is now "Store 6" and still opens level index 4. Were the index to move along, the player's
    // progress would turn up in the wrong store.
    EXPECT_EQ(fifth->playerPrefLevelIndex, 4);
    EXPECT_EQ(sixth->gameObject().name(), "Store 5");
    EXPECT_EQ(sixth->playerPrefLevelIndex, 5);
    EXPECT_EQ(fifth->ActualMoneyAmountPerObject, 100000) << "the bill values trade places with them";
    EXPECT_EQ(sixth->ActualMoneyAmountPerObject, 1000000);
    EXPECT_LT(fifth->transform().position().x, 0) << "and so do their places on the street";
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(buildings->GetBuildingManagerByIndex(i)->IsGrey()) << "building " << i;
    // Level 5 is the sixth entry, so after the swap the player stands in front of the object named
    // "Store 5".
    EXPECT_LT(DistanceToSpawn(*sixth), 0.01f);
}

TEST(OverworldStart, TheFirstVisitIsReportedOnce) {
    FrameTestWorld t;
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !Level::Instance(); ++i) t.Step();
    ASSERT_TRUE(Level::Instance()) << "a new player starts in the store";
    // Goes to the map and back into the store twice. The event count must be 1 after the first
    // visit and still 1 after the second.
    for (int visit = 0; visit < 2; ++visit) {
        SceneSwitcher::ShowLoadScenePopup(*t.world, Brindlex::Gameplay::SceneToLoadType::MAP);
        // Waits for the map to be up and the store's Level to be gone, so that the checks do not
        // run while both scenes overlap.
        for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && !Level::Instance()); ++i) t.Step();
        t.Step(3);
        ASSERT_TRUE(OverworldBuildingsManager::Instance());
        EXPECT_EQ(Engine::PreferenceStore::Get().GetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 0), 1);
        EXPECT_EQ(t.EventCount("Overworld First Visit"), 1) << "visit " << visit;
        // Returns to the store so that the next round starts from there. The building is entered
        // directly, without walking the player to the door.
        OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)->EnterBuilding();
        for (int i = 0; i < 120 && !Level::Instance(); ++i) t.Step();
    }
}

// A store is left behind when its six areas are bought and a newer store is owned. Bills then drop
// from 40 to 20 and the income factor from 1.0 to 0.5, with or without experience; the tag depends
// on experience as well.
TEST(StoreBuilding, AFinishedStoreGoesOnSaleOnlyOnceANewerOneIsBought) {
    struct Case { bool meta; int areas; int shops; bool leftBehind; bool tag; };
    const Case cases[] = {
        {true, 6, 1, false, false},  // finished, still the newest store
        {true, 6, 2, true, true},    // a newer store since: cheaper bills, the tag
        {true, 5, 2, false, false},  // an area still to buy
        {false, 6, 2, true, false},  // no tag without experience, the income drops all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.meta << " " << c.areas << " " << c.shops);
        FrameTestWorld t;
        MetaLayerHooks::Of(*t.world).isMetaOn = [m = c.meta] { return m; };
        auto* progress = t.world->CreateGameObject("Progress")->AddComponent<PlayerProgressManager>();
        auto* root = t.world->CreateGameObject("Store 1");
        // Inactive while the parts are put together, so that the building does not wake before its
        // tag, label, bill value and order key are set. Activating it afterwards starts it with
        // everything in place.
        root->SetActive(false);
        auto* b = root->AddComponent<BuildingManager>();
        auto* tag = t.world->CreateGameObject("Sale Tag", &root->transform());
        auto* text = t.world->CreateGameObject("Text", &tag->transform())->AddComponent<Engine::WorldLabel>();
        b->discountObject = Engine::Ref<Engine::GameObject>(tag);
        b->discountText = Engine::Ref<Engine::WorldLabel>(text);
        b->MoneyAmountPerObject = 40;
        b->shopUnlockedOrderKEY = "UnlockOrderTest";
        root->SetActive(true);
        t.Step();
        // Store count and area count are set before the two calls below, which work out the
        // discount from them.
        progress->SetUnlockedShops(c.shops);
        PlayerPrefsHolder::SetUnlockedAreasCountInLevel(0, c.areas);
        b->Initiatlize();
        b->UpdateAreasAndDiscount();
        EXPECT_EQ(b->IsLeftBehind(), c.leftBehind);
        EXPECT_EQ(tag->activeSelf(), c.tag);
        if (c.tag) EXPECT_EQ(text->text, "50% OFF");
        EXPECT_EQ(b->MoneyAmountPerObject, c.leftBehind ? 20 : 40);
        EXPECT_DOUBLE_EQ(b->incomeDecreasefactor, c.leftBehind ? 0.5 : 1.0);
    }
}

// Goes through the real triggers both ways by placing the player on them, unlike the tests that
// call EnterBuilding. The saved purchase makes building 1 an owned store that can be entered.
TEST(MapAndStore, WalkingOutOfTheStoreAndIntoTheBuildingCarriesThePlayerBothWays) {
    FrameTestWorld t;
    PlayerProgress p;
    p.UnlockedShops = 2;
    p.GlobalBuiltObjects = {"ShopGate 2"};
    WriteProgress(ProgressSerializer::ToText(p));
    BootToMap(t, false);
    auto& switches = SceneSwitcher::Of(*t.world);
    auto* building = OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(1);
    auto* doorway = building->transform().Find("Entrance/Doorway");
    ASSERT_TRUE(doorway);
    t.Step(30);
    // Requests are counted from here, so whatever the start-up asked for is left out: one more
    // after entering, two more after coming back.
    const int before = switches.requests;
    PlayerCharacter::Instance()->transform().setPosition(doorway->position());
    for (int i = 0; i < 240 && !Level::Instance(); ++i) t.Step();
    ASSERT_TRUE(Level::Instance());
    EXPECT_EQ(switches.requests, before + 1);
    EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), "Level 2");

    // The store's exit: stand on it, step off and on again while the map loads.
    t.Step(30);
    auto* exit = Level::Instance()->transform().Find("Store/Exit");
    ASSERT_TRUE(exit);
    // The store's character goes with the store: held by a handle, not a pointer.
    Engine::Ref<PlayerCharacter> player(PlayerCharacter::Instance());
    // A place known to be off the exit, noted before the player is moved there, to step back to
    // between the two contacts.
    const Engine::Vector3 inside = player->transform().position();
    player->transform().setPosition(exit->position());
    t.Step(2);
    // The handle is tested before each further move, because the switch may already have destroyed
    // the store's character. In that case the second contact is simply left out.
    if (player) player->transform().setPosition(inside);
    t.Step(1);
    if (player) player->transform().setPosition(exit->position());
    for (int i = 0; i < 240 && Level::Instance(); ++i) t.Step();
    t.Step(3);
    EXPECT_EQ(switches.requests, before + 2) << "one switch to the store, one back to the map";
    EXPECT_TRUE(sceneLoaded(*t.world, "Overworld"));
    EXPECT_LT(DistanceToSpawn(*OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(1)), 0.01f)
        << "back in front of the store just left";
    // The map's own camera controller took over from the store's, on the street camera.
    auto* controller = Brindlex::Gameplay::CameraController::Instance();
    ASSERT_TRUE(controller);
    // Both scenes have a camera controller. Comparing scenes shows that the instance is the map's
    // own and not one left over from the store, and the last check that it follows the map's
    // player.
    EXPECT_EQ(controller->gameObject().scene(), OverworldBuildingsManager::Instance()->gameObject().scene());
    ASSERT_TRUE(controller->CurrentCamera());
    EXPECT_EQ(controller->CurrentCamera(), controller->defaultVCam.get());
    EXPECT_EQ(controller->player.get(), &PlayerCharacter::Instance()->gameObject());
}
