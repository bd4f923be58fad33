// Stores two to six as they ship, entered from the map: each building opens its
// own store; each store starts with a rack or more standing, the rest for sale
// under a price label and its area inert behind a grey stand-in, its camera kept
// on its own hall; bought out, everything in it can be walked to, and the bot
// plays it with the books balanced.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../support/TestEnvironment.h"
#include "../store/GrownStore.h"
#include "app/AutoplayBot.h"
#include "app/RunStats.h"
#include "app/StoreInvariants.h"
#include "characters/Assistant.h"
#include "characters/AssistantsController.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "map/BuildingManager.h"
#include "map/LevelsSwitchTrigger.h"
#include "map/OverworldBuildingsManager.h"
#include "money/MoneyFormat.h"
#include "platform/PlatformServices.h"
#include "platform/camera/CameraBounds.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/Pelmora.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "store/AreaBuildableObject.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/StockObject.h"
#include "store/Storage.h"
#include "store/UnlockableArea.h"
#include "store/UpgradesShop.h"
#include "ui/CostLabel.h"

namespace ShippedStoresTests {

using namespace Brindlex::Gameplay;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using Brindlex::System::Progression::MetaLayerHooks;
using Brindlex::System::Progression::PlayerProgress;
using Brindlex::System::Progression::ProgressSerializer;

// A headless world with the platform's input, so the bot's taps and joystick
// reach the game as a player's would; shipped content, a fresh save and preferences.
struct StoreWorld {
    BoutiqueTest::TestEnvironment env;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = env.Sdk();
    std::unique_ptr<Engine::World> world;
    StoreWorld() {
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        world->service<Engine::RenderSystem>()->drawScene = false;
        Engine::Pelmora::Attach(*world);
    }
    ~StoreWorld() { world.reset(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(1.0f / 60.0f);
    }
};

// A player of this build who owns all six stores (a save with the map's members)
// walks from the map into building `index` (0-based).
void EnterOwnedStore(StoreWorld& t, int index) {
    PlayerProgress p;
    p.UnlockedShops = 6;
    p.GlobalBuiltObjects = {"ShopGate 2", "ShopGate 3", "ShopGate 4", "ShopGate 5", "ShopGate 6"};
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary) << ProgressSerializer::ToText(p);
    MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !OverworldBuildingsManager::Instance(); ++i) t.Step();
    t.Step(3);
    ASSERT_TRUE(OverworldBuildingsManager::Instance());
    auto* building = OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(index);
    ASSERT_TRUE(building);
    building->EnterBuilding();
    for (int i = 0; i < 240 && !(Level::Instance() && Shop::Instance() && Cashbox::Instance() && LevelLoader::Instance() &&
                                 !LevelLoader::Instance()->IsLoading());
         ++i)
        t.Step();
    t.Step(5);
}

float FlatDistance(const Engine::Vector3& a, const Engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The navigation mesh leads from `from` to within `slack` of `to`.
void ExpectWalkable(Engine::World& world, const Engine::Vector3& from, const Engine::Vector3& to, float slack, const std::string& what) {
    Engine::NavMeshPath path;
    Engine::NavMesh::Of(world).CalculatePath(from, to, path);
    EXPECT_TRUE(path.endWalkable()) << what;
    EXPECT_LT(FlatDistance(path.endPoint(), to), slack) << what << ": the walk ends short of it";
}

Engine::Vector3 ChildPosition(Engine::GameObject& g, const char* child) {
    auto* c = g.transform().Find(child);
    return c ? c->position() : g.transform().position();
}

TEST(ShippedStores, EachBuildingOnTheMapOpensItsOwnStoreWithItsOwnEconomy) {
    for (int index = 0; index < 6; ++index) {
        const std::string scene = "Level " + std::to_string(index + 1);
        SCOPED_TRACE(scene);
        StoreWorld t;
        EnterOwnedStore(t, index);
        ASSERT_TRUE(LevelLoader::Instance());
        EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), scene);
        EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), index) << "the store's saved level";
        EXPECT_EQ(Engine::PreferenceStore::Get().GetInt(Brindlex::System::PlayerPrefsKeys::kApplyTemporaryShop5And6Switch, 0), 0)
            << "a player of this build keeps the map's own numbering";
        ASSERT_TRUE(Level::Instance());
        // Without experience each store's bill is ten times the one before.
        EXPECT_EQ(Level::Instance()->MoneyAmountPerObject(), static_cast<int64_t>(10 * std::pow(10.0, index)));
    }
}

TEST(ShippedStores, EachStartsWithSomeBuiltSellsTheRestAndGrowsAnAreaThatIsReachableAndPlaysWithBalancedBooks) {
    int64_t previousPrice = 0;
    for (int store = 2; store <= 6; ++store) {
        const std::string scene = "Level " + std::to_string(store);
        SCOPED_TRACE(scene);
        StoreWorld t;
        Engine::ScopedLogCapture log;
        EnterOwnedStore(t, store - 1);
        ASSERT_TRUE(LevelLoader::Instance());
        ASSERT_EQ(LevelLoader::Instance()->currentLevelScene(), scene);
        ASSERT_TRUE(Shop::Instance());
        EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0) << "the store loads without errors";

        // The camera keeps to this store's hall: the root's bounds hold the door and the back racks.
        auto* bounds = Level::Instance()->gameObject().GetComponent<Engine::CameraBounds>();
        ASSERT_TRUE(bounds) << "no camera bounds on the store's root";
        const Engine::Vector3 entry = Shop::Instance()->EntryPosition();
        EXPECT_LE(bounds->min.x, entry.x);
        EXPECT_GE(bounds->max.x, entry.x);
        EXPECT_LE(bounds->min.z, entry.z);
        EXPECT_GT(bounds->max.y, bounds->min.y);

        auto* root = t.world->Find("/Level/Racks");
        ASSERT_TRUE(root);
        int built = 0;
        for (Engine::Transform* g : root->transform().children()) {
            if (!g->gameObject().activeInHierarchy()) continue;
            ++built;
            EXPECT_LE(bounds->min.z, g->position().z) << g->gameObject().name();
            EXPECT_GE(bounds->max.z, g->position().z) << g->gameObject().name();
        }
        EXPECT_GE(built, 1) << "a rack stands built at the start";
        EXPECT_EQ(t.world->FindObjectsOfType<Storage>().size(), 1u) << "one storage works at the start";
        EXPECT_TRUE(t.world->FindObjectsOfType<StockObject>().empty()) << "no money generator works at the start";

        std::vector<Engine::GameObject*> stations;
        for (const char* station : {"Staff Upgrades", "Customer Upgrades", "Offline Upgrades"}) {
            auto* g = t.world->Find(std::string("/Level/Upgrade Stations/") + station);
            ASSERT_TRUE(g) << station;
            EXPECT_TRUE(g->activeInHierarchy()) << station << " stands at the start";
            stations.push_back(g);
        }
        // Each station's floor pad opens its menu: a player touching two pads opens two
        // menus at once, one over the other's close button, and is held for good. So
        // pads lie further apart than the player is wide.
        auto* body = PlayerCharacter::Instance() ? PlayerCharacter::Instance()->gameObject().GetComponent<Engine::CapsuleCollider>() : nullptr;
        ASSERT_TRUE(body);
        const float wide = 2 * body->radius;
        for (size_t a = 0; a < stations.size(); ++a)
            for (size_t b = a + 1; b < stations.size(); ++b) {
                auto* pa = stations[a]->GetComponent<Engine::BoxCollider>();
                auto* pb = stations[b]->GetComponent<Engine::BoxCollider>();
                ASSERT_TRUE(pa && pb);
                const Engine::Vector3 d = stations[a]->transform().position() - stations[b]->transform().position();
                const bool apart = std::fabs(d.x) >= (pa->size.x + pb->size.x) / 2 + wide || std::fabs(d.z) >= (pa->size.z + pb->size.z) / 2 + wide;
                EXPECT_TRUE(apart) << stations[a]->name() << " and " << stations[b]->name() << " share floor";
            }

        // The areas: inert and shown grey until bought, each opened by a zone under a price label,
        // each with camera bounds over the grown store.
        auto areas = Shop::Instance()->gameObject().GetComponentsInChildren<UnlockableArea>(true);
        EXPECT_GE(areas.size(), 1u) << "the store grows an area";
        for (auto* area : areas) {
            SCOPED_TRACE(area->gameObject().name());
            EXPECT_FALSE(area->gameObject().activeInHierarchy()) << "inert until bought";
            ASSERT_TRUE(area->gameplayElementsParent);
            auto* grown = area->gameplayElementsParent->GetComponent<Engine::CameraBounds>();
            ASSERT_TRUE(grown) << "no camera bounds for the grown store";
            EXPECT_LE(grown->min.z, bounds->min.z);
            EXPECT_GT(grown->max.z, bounds->max.z);
            for (auto* r : area->gameObject().GetComponentsInChildren<Rack>(true)) {
                EXPECT_LE(grown->min.x, r->transform().position().x) << r->gameObject().name();
                EXPECT_GE(grown->max.x, r->transform().position().x) << r->gameObject().name();
                EXPECT_GE(grown->max.z, r->transform().position().z) << r->gameObject().name();
            }
        }
        int areaZones = 0;
        for (auto* zone : Shop::Instance()->gameObject().GetComponentsInChildren<AreaBuildableObject>(true)) {
            if (!zone->gameObject().activeInHierarchy()) continue;
            ++areaZones;
            for (auto& ghost : zone->objectsToDisable) {
                ASSERT_TRUE(ghost) << zone->gameObject().name() << ": its grey stand-in";
                EXPECT_TRUE(ghost->activeInHierarchy()) << "the grey stand-in lies in the open from the start";
            }
        }
        EXPECT_EQ(areaZones, 1) << "the first area's zone is for sale in the hall";

        int forSale = 0;
        int64_t cheapest = 0;
        for (auto* b : Shop::Instance()->gameObject().GetComponentsInChildren<BuildableObject>(true)) {
            SCOPED_TRACE(b->gameObject().name());
            ++forSale;
            EXPECT_FALSE(b->completed());
            EXPECT_GT(b->Cost(), 0);
            ASSERT_TRUE(b->BuildObject()) << "builds nothing";
            EXPECT_FALSE(b->BuildObject()->activeSelf()) << "what it builds is hidden until bought";
            if (!b->gameObject().activeInHierarchy()) continue;  // inside an area: labelled once the area opens
            ASSERT_TRUE(b->costLabel) << "no price label";
            EXPECT_EQ(b->costLabel->Text(), Brindlex::Utilites::MoneyFormat::GetMoneyString(b->Cost()));
            if (cheapest == 0 || b->Cost() < cheapest) cheapest = b->Cost();
        }
        EXPECT_GE(forSale, 6) << "racks, the desk's side, the area and what the area holds";
        // Base prices in the scene, scaled by the store's economy: the cheapest rack costs more in a later store.
        EXPECT_GT(cheapest, previousPrice);
        previousPrice = cheapest;

        // Everything bought: every area works and every zone inside it is paid too.
        int bought = 0;
        for (int round = 0; round < 4; ++round) bought += BoutiqueTest::BuyTheWholeStore();
        EXPECT_GE(bought, forSale);
        t.Step(2);
        for (auto* b : Shop::Instance()->gameObject().GetComponentsInChildren<BuildableObject>(true))
            EXPECT_TRUE(b->completed()) << b->gameObject().name();
        for (auto* area : areas) EXPECT_TRUE(area->gameObject().activeInHierarchy()) << area->gameObject().name();
        EXPECT_GE(t.world->FindObjectsOfType<Storage>().size(), 2u) << "a second storage opened";
        EXPECT_GE(t.world->FindObjectsOfType<StockObject>().size(), 1u) << "a money generator works";

        // Walkable: every rack's customer spots from every spawn point; from the player's
        // start every storage, generator, station and the desk.
        const Engine::Vector3 start = PlayerCharacter::Instance()->transform().position();
        auto racks = t.world->FindObjectsOfType<Rack>();
        EXPECT_GE(racks.size(), 6u);
        for (auto* r : racks) {
            EXPECT_TRUE(r->gameObject().activeInHierarchy()) << r->gameObject().name();
            for (auto& spot : r->customerSpots)
                for (auto& from : Shop::Instance()->spawnPoints)
                    ExpectWalkable(*t.world, from->transform().position(), spot->transform().position(), 0.3f,
                                   r->gameObject().name() + " from " + from->name());
        }
        for (auto* s : t.world->FindObjectsOfType<Storage>())
            ExpectWalkable(*t.world, start, ChildPosition(s->gameObject(), "Zone Mat"), 0.5f, s->gameObject().name());
        for (auto* s : t.world->FindObjectsOfType<StockObject>())
            ExpectWalkable(*t.world, start, ChildPosition(s->gameObject(), "Zone Mat"), 0.5f, s->gameObject().name());
        for (auto* g : stations) ExpectWalkable(*t.world, start, g->transform().position(), 0.8f, g->name());
        auto* desk = Cashbox::Instance();
        for (auto& spot : desk->customerSpots)
            ExpectWalkable(*t.world, Shop::Instance()->EntryPosition(), spot->transform().position(), 0.3f, "the desk's queue");
        ExpectWalkable(*t.world, start, ChildPosition(desk->gameObject(), "Cashier Reach"), 0.8f, "the desk");
        auto exits = t.world->FindObjectsOfType<LevelsSwitchTrigger>();
        ASSERT_EQ(exits.size(), 1u) << "one way out to the map";
        ExpectWalkable(*t.world, start, exits[0]->transform().position(), 0.5f, "the exit to the map");

        // Assistants: the store hires them, and each one hired for a storage spot gets one.
        ASSERT_TRUE(AssistantsController::Instance());
        size_t spots = 0;
        for (auto* s : t.world->FindObjectsOfType<Storage>())
            if (auto* root = s->assistantSpotsRoot.get()) spots += root->transform().childCount();
        EXPECT_GE(spots, 4u) << "two assistant spots by each storage";
        for (size_t i = 0; i < spots; ++i)
            AssistantsController::Instance()->HireAssistant(static_cast<int>(i) + 1, start, Engine::Quaternion(1, 0, 0, 0));
        t.Step(60 * 20);
        auto hired = t.world->FindObjectsOfType<Assistant>();
        EXPECT_EQ(hired.size(), spots);
        for (auto* a : hired) {
            EXPECT_TRUE(a->TakenSpot) << a->gameObject().name() << " found no spot by a storage";
            EXPECT_FALSE(a->IsWaitingForSpot()) << a->gameObject().name();
        }

        // A short bot run in the grown store: the books balance every frame and it stays in the store.
        App::AutoplayBot bot(*t.world);
        App::RunStats stats;
        App::StoreInvariants invariants;
        for (int i = 0; i < 90 * 60; ++i) {
            bot.Tick();
            t.world->Step(1.0f / 60.0f);
            stats.Observe(*t.world);
            invariants.Check(*t.world, stats);
        }
        EXPECT_TRUE(invariants.ok()) << invariants.Summary();
        EXPECT_GT(invariants.checks(), 0);
        ASSERT_TRUE(LevelLoader::Instance());
        EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), scene) << "the bot stayed in the store";
        EXPECT_GT(stats.shoppersServed(), 0) << "shoppers were served";
    }
}

TEST(ShippedStores, ThePlayerWalksOutOfEachStoreOntoItsExit) {
    // The way out works for the player's own feet, not only on the walking map:
    // from inside the door a push towards the mat reaches it.
    for (int store = 2; store <= 6; ++store) {
        SCOPED_TRACE("Level " + std::to_string(store));
        StoreWorld t;
        EnterOwnedStore(t, store - 1);
        Engine::ScriptedInput stick(Engine::InputState::Install(*t.world));
        auto* player = PlayerCharacter::Instance();
        ASSERT_TRUE(player && Shop::Instance() && GameState::Instance());
        GameState::Instance()->StartRound();
        t.world->Step(1.0f / 60.0f);
        player->transform().setPosition(Shop::Instance()->EntryPosition());
        LevelsSwitchTrigger* exit = t.world->FindObjectOfType<LevelsSwitchTrigger>();
        ASSERT_TRUE(exit);
        const Engine::Vector3 mat = exit->transform().position();
        for (int i = 0; i < 5 * 60 && !exit->Triggered(); ++i) {
            const Engine::Vector3 me = player->transform().position();
            const Engine::Vector2 d{mat.x - me.x, mat.z - me.z};
            stick.SetStick(glm::length(d) > 1e-3f ? d / glm::length(d) : Engine::Vector2{0, 0});
            t.world->Step(1.0f / 60.0f);
        }
        EXPECT_TRUE(exit->Triggered()) << "the player walked from the door to " << mat.x << ", " << mat.z << " and stopped at "
                                       << player->transform().position().x << ", " << player->transform().position().z
                                       << (player->Mover() && !player->Mover()->CanMove() ? " (held)" : "");
    }
}


// A save of a build from before the map (none of the map's members), its player
// in the fourth store. The move onto the map is marked until the map has
// recorded the player's stores, also when the map first opens only in a later
// session; after that no later start moves the player again.
TEST(MovedPlayer, OwnsTheStoresOnceTheMapOpensEvenInALaterSessionAndIsMovedOnlyOnce) {
    for (bool mapInFirstSession : {true, false}) {
        SCOPED_TRACE(mapInFirstSession ? "the map opens at once" : "the first launch opens the store, not the map");
        BoutiqueTest::TestEnvironment outer;  // one data folder and preference store for all launches
        auto tree = nlohmann::json::parse(ProgressSerializer::ToText(PlayerProgress{}));
        for (const char* member : {"UnlockedShops", "LastPositionInOverworld", "GlobalBuiltObjects", "GlobalBuildsState"}) tree.erase(member);
        std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary) << tree.dump(1);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 3);
        auto& prefs = Engine::PreferenceStore::Get();
        const char* pending = Brindlex::System::PlayerPrefsKeys::kMovedOntoMapPending;
        {
            StoreWorld t;
            MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
            prefs.SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, mapInFirstSession ? 1 : 0);
            Brindlex::Utilities::GameBoot::Boot(*t.world);
            t.sdk->FinishInit();
            for (int i = 0; i < 240 && !(OverworldBuildingsManager::Instance() || Level::Instance()); ++i) t.Step();
            t.Step(3);
            if (mapInFirstSession) {
                ASSERT_TRUE(OverworldBuildingsManager::Instance());
                EXPECT_EQ(prefs.GetInt(pending, 0), 0) << "the map recorded the stores";
            } else {
                ASSERT_TRUE(Level::Instance());
                EXPECT_EQ(prefs.GetInt(pending, 0), 1) << "the move stays marked until the map opens";
            }
        }
        for (int launch = 0; launch < 2; ++launch) {
            SCOPED_TRACE("relaunch onto the map " + std::to_string(launch));
            StoreWorld t;
            Engine::ScopedLogCapture log;
            MetaLayerHooks::Of(*t.world).isMetaOn = [] { return false; };
            prefs.SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
            Brindlex::Utilities::GameBoot::Boot(*t.world);
            t.sdk->FinishInit();
            for (int i = 0; i < 240 && !OverworldBuildingsManager::Instance(); ++i) t.Step();
            t.Step(3);
            auto* buildings = OverworldBuildingsManager::Instance();
            ASSERT_TRUE(buildings);
            EXPECT_EQ(prefs.GetInt(pending, 0), 0);
            for (int i = 0; i < 6; ++i) EXPECT_EQ(buildings->GetBuildingManagerByIndex(i)->IsGrey(), i >= 4) << "building " << i;
            const auto& built = Brindlex::System::Progression::PlayerProgressManager::Instance()->GetBuiltObjectsNameArrayMetaCheck(false);
            for (int i = 2; i <= 4; ++i)
                EXPECT_EQ(std::count(built.begin(), built.end(), "ShopGate " + std::to_string(i)), 1) << "recorded once: " << i;
            EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
        }
    }
}

} // namespace ShippedStoresTests
