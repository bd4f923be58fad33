// The shipped town as the walkers see it: the navigation mesh the passers-by and
// the bot walk on. Every store building's paying zone and doorway can be reached
// from the first store once its district is open - also right after a district
// sank during the visit - and a closed district really closes its stores off.
// The statues' paying zones likewise.
#include <gtest/gtest.h>

#include <fstream>

#include "../frame/FrameTestWorld.h"
#include "frame/GameBoot.h"
#include "map/AreaManager.h"
#include "map/BuildingManager.h"
#include "map/OverworldAreasManager.h"
#include "map/OverworldBuildingsManager.h"
#include "map/XPLevelSource.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/ProgressSerializer.h"
#include "services/RemoteConfigLoader.h"
#include "store/BuildableObject.h"

namespace MapNavigationTestSupport {

using Brindlex::Gameplay::BuildingManager;
using Brindlex::Gameplay::OverworldAreasManager;
using Brindlex::Gameplay::OverworldBuildingsManager;

// Boots the game onto the map with `shops` stores owned, experience level `xp`
// shown up to level `xpOld`, and experience on or off.
void BootMap(FrameTestWorld& t, int shops, bool meta, int xp, int xpOld, int* savedOld) {
    Brindlex::System::Progression::PlayerProgress p;
    p.UnlockedShops = shops;
    std::ofstream(Engine::DataFolder::Path() / "progress.json", std::ios::binary)
        << Brindlex::System::Progression::ProgressSerializer::ToText(p);
    Brindlex::System::Progression::MetaLayerHooks::Of(*t.world).isMetaOn = [meta] { return meta; };
    auto& levels = Brindlex::Gameplay::XPLevelSource::Of(*t.world);
    levels.xpLevelCurrent = [xp] { return xp; };
    levels.xpLevelOld = [xpOld, savedOld] { return *savedOld > 0 ? *savedOld : xpOld; };
    levels.saveXpLevelOld = [savedOld](int level) { *savedOld = level; };
    Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
    Brindlex::Utilities::GameBoot::Boot(*t.world);
    t.sdk->FinishInit();
    for (int i = 0; i < 120 && !(OverworldBuildingsManager::Instance() && OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0)); ++i)
        t.Step();
}

std::vector<BuildingManager*> Stores() {
    std::vector<BuildingManager*> stores;
    for (auto& b : OverworldBuildingsManager::Instance()->myBuildingManagers())
        if (b && b->Kind() == Brindlex::Gameplay::BuildableType::MapShopBuilding) stores.push_back(b.get());
    return stores;
}

// Whether a walker at `from` gets all the way to `to` (within `slack` of it).
bool Reaches(Engine::World& w, const Engine::Vector3& from, const Engine::Vector3& to, float slack) {
    Engine::NavMeshPath path;
    if (!Engine::NavMesh::Of(w).CalculatePath(from, to, path) || !path.endWalkable()) return false;
    const Engine::Vector3 end = path.endPoint();
    return glm::length(Engine::Vector2(end.x - to.x, end.z - to.z)) <= slack;
}

Engine::Vector3 Doorway(BuildingManager& b) {
    auto* doorway = b.gameObject().transform().Find("Entrance/Doorway");
    return doorway ? doorway->position() : b.transform().position();
}

} // namespace MapNavigationTestSupport

namespace MNT = MapNavigationTestSupport;

TEST(MapNavigation, PayingZonesAndDoorsOfOpenDistrictsAreReachableFromTheFirstStore) {
    struct Case {
        const char* name;
        int shops;
        bool meta;
        int xp, xpOld;
        int reachableStores;  // stores 1..n reachable, the others walled off
    };
    const Case cases[] = {
        {"nothing open: only the first row", 1, true, 1, 1, 2},
        {"four stores without experience: both districts open at once", 4, false, 1, 1, 6},
        {"experience level 9 first shown now: both sink during the visit", 1, true, 9, 1, 6},
        {"experience level 5: the first district", 1, true, 5, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTestWorld t;
        int savedOld = 0;
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.Meta = c.meta;
        MNT::BootMap(t, c.shops, c.meta, c.xp, c.xpOld, &savedOld);
        auto* areas = Brindlex::Gameplay::OverworldAreasManager::Instance();
        ASSERT_TRUE(areas);
        t.Step(30);
        for (int i = 0; i < 60 * 30 && areas->IsAnimating(); ++i) t.Step();  // the districts' show, if any
        ASSERT_FALSE(areas->IsAnimating());
        const auto stores = MNT::Stores();
        ASSERT_EQ(stores.size(), 6u);
        const Engine::Vector3 start = stores[0]->SpawnPosition(0);
        for (size_t i = 0; i < stores.size(); ++i) {
            SCOPED_TRACE(stores[i]->gameObject().name());
            const bool open = static_cast<int>(i) < c.reachableStores;
            auto* gate = stores[i]->FirstBuildable();
            ASSERT_TRUE(gate);
            EXPECT_EQ(MNT::Reaches(*t.world, start, gate->transform().position(), 0.6f), open) << "paying zone";
            EXPECT_EQ(MNT::Reaches(*t.world, start, MNT::Doorway(*stores[i]), 0.9f), open) << "doorway";
            EXPECT_EQ(MNT::Reaches(*t.world, start, stores[i]->SpawnPosition(0), 0.6f), open) << "spawn point";
        }
        // The statues: one on the square by the first row, one behind the last district.
        for (auto& b : Brindlex::Gameplay::OverworldBuildingsManager::Instance()->myBuildingManagers()) {
            if (!b || b->Kind() != Brindlex::Gameplay::BuildableType::Statue) continue;
            SCOPED_TRACE(b->gameObject().name());
            const bool open = b->transform().position().z < 12 || c.reachableStores == 6;
            EXPECT_EQ(MNT::Reaches(*t.world, start, b->FirstBuildable()->transform().position(), 0.6f), open) << "statue's paying zone";
        }
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings = {};
    }
}
