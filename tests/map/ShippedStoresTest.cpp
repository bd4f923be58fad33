// Stores two to four as they ship, entered from the map: each starts with a rack or
// more standing and the rest for sale under a price label, its camera kept on
// its own hall, and every rack reachable once everything is bought.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "../frame/FrameTestWorld.h"
#include "../support/TestEnvironment.h"
#include "../store/GrownStore.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "map/BuildingManager.h"
#include "map/OverworldBuildingsManager.h"
#include "money/MoneyFormat.h"
#include "platform/camera/CameraBounds.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/ProgressSerializer.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "ui/CostLabel.h"

namespace ShippedStoresTests {

using namespace Brindlex::Gameplay;
using Brindlex::System::Progression::MetaLayerHooks;
using Brindlex::System::Progression::PlayerProgress;
using Brindlex::System::Progression::ProgressSerializer;

// A player of this build (a save with the map's members) who owns all six stores walks from the map into store `index` (0-based).
void EnterOwnedStore(FrameTestWorld& t, int index) {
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

TEST(ShippedStores, EachBuildingOnTheMapOpensItsOwnStoreWithItsOwnEconomy) {
    for (int index = 0; index < 6; ++index) {
        const std::string scene = "Level " + std::to_string(index + 1);
        SCOPED_TRACE(scene);
        BoutiqueTest::TestEnvironment fresh;
        FrameTestWorld t;
        EnterOwnedStore(t, index);
        ASSERT_TRUE(LevelLoader::Instance());
        EXPECT_EQ(LevelLoader::Instance()->currentLevelScene(), scene);
        EXPECT_EQ(Brindlex::System::PlayerPrefsHolder::GetIntKey(Brindlex::System::PlayerPrefsType::Level), index)
            << "the store's saved level";
        EXPECT_EQ(Engine::PreferenceStore::Get().GetInt(Brindlex::System::PlayerPrefsKeys::kApplyTemporaryShop5And6Switch, 0), 0)
            << "a player of this build keeps the map's own numbering";
        ASSERT_TRUE(Level::Instance());
        // Without experience each store's bill is ten times the one before.
        EXPECT_EQ(Level::Instance()->MoneyAmountPerObject(), static_cast<int64_t>(10 * std::pow(10.0, index)));
    }
}

TEST(ShippedStores, EachStartsWithARackBuiltAndSellsTheRestUnderAPriceThatGrowsStoreByStore) {
    int64_t previousPrice = 0;
    for (int store = 2; store <= 4; ++store) {
        const std::string scene = "Level " + std::to_string(store);
        SCOPED_TRACE(scene);
        BoutiqueTest::TestEnvironment fresh;  // each store on a fresh save and preferences
        FrameTestWorld t;
        EnterOwnedStore(t, store - 1);
        ASSERT_TRUE(LevelLoader::Instance());
        ASSERT_EQ(LevelLoader::Instance()->currentLevelScene(), scene);
        ASSERT_TRUE(Shop::Instance());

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

        for (const char* station : {"Staff Upgrades", "Customer Upgrades", "Offline Upgrades"}) {
            auto* g = t.world->Find(std::string("/Level/Upgrade Stations/") + station);
            ASSERT_TRUE(g) << station;
            EXPECT_TRUE(g->activeInHierarchy()) << station << " stands at the start";
        }

        int forSale = 0;
        int64_t cheapest = 0;
        for (auto* b : Shop::Instance()->gameObject().GetComponentsInChildren<BuildableObject>(true)) {
            SCOPED_TRACE(b->gameObject().name());
            ++forSale;
            EXPECT_FALSE(b->completed());
            EXPECT_GT(b->Cost(), 0);
            ASSERT_TRUE(b->BuildObject()) << "builds nothing";
            EXPECT_FALSE(b->BuildObject()->activeSelf()) << "what it builds is hidden until bought";
            ASSERT_TRUE(b->costLabel) << "no price label";
            EXPECT_EQ(b->costLabel->Text(), Brindlex::Utilites::MoneyFormat::GetMoneyString(b->Cost()));
            if (cheapest == 0 || b->Cost() < cheapest) cheapest = b->Cost();
        }
        EXPECT_GE(forSale, 2);
        // Base prices in the scene, scaled by the store's economy: the cheapest rack costs more in a later store.
        EXPECT_GT(cheapest, previousPrice);
        previousPrice = cheapest;

        // Everything bought: every rack's customer spots can be walked to from every spawn point.
        EXPECT_GT(BoutiqueTest::BuyTheWholeStore(), 0);
        t.Step(2);
        auto& nav = Engine::NavMesh::Of(*t.world);
        auto racks = t.world->FindObjectsOfType<Rack>();
        EXPECT_GE(racks.size(), 4u);
        for (auto* r : racks) {
            EXPECT_TRUE(r->gameObject().activeInHierarchy()) << r->gameObject().name();
            for (auto& spot : r->customerSpots)
                for (auto& from : Shop::Instance()->spawnPoints) {
                    Engine::NavMeshPath path;
                    nav.CalculatePath(from->transform().position(), spot->transform().position(), path);
                    EXPECT_TRUE(path.endWalkable()) << r->gameObject().name() << " from " << from->name();
                }
        }
    }
}

} // namespace ShippedStoresTests
