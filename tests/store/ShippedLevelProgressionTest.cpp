// The first store as it ships, grown through the real payment: what stands
// built at the start, what is for sale (each with its price over it), areas
// inert until bought, and everything bought coming back after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "../frame/FrameTestWorld.h"
#include "../support/TestEnvironment.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "money/MoneyFormat.h"
#include "money/PlayerMoney.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "player/PlayerCharacter.h"
#include "store/AreaBuildableObject.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/StockObject.h"
#include "store/Storage.h"
#include "store/StorageDoors.h"
#include "store/UnlockableArea.h"
#include "ui/CostLabel.h"

namespace ShippedLevelTests {

using namespace Brindlex::Gameplay;

// The first store booted like the game; a second one on the same data folder
// is the store after a restart.
struct ShippedLevel : FrameTestWorld {
    ShippedLevel() {
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        // Loading takes a number of frames, so it steps until the level, the shop and the cash
        // desk all exist. After 600 frames it gives up without an error, and the test meets the
        // missing object itself.
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) Step();
        Step(5);
    }
    // A missing object fails the test by name rather than crashing it.
    Engine::GameObject* Get(const std::string& path) const {
        // Paths are given relative to the level's root, as in "Racks/Rack 3". Callers may use the
        // result without a null check.
        auto* g = world->Find("/Level/" + path);
        if (!g) throw std::runtime_error("no object /Level/" + path);
        return g;
    }
    BuildableObject* Build(const std::string& name) const {
        // Inactive zones are searched too: "Area3" is asked for while it is still switched off.
        for (auto* b : Shop::Instance()->gameObject().GetComponentsInChildren<BuildableObject>(true))
            if (b->gameObject().name() == name) return b;
        throw std::runtime_error("no build zone " + name);
    }
    // Pays `name` from the wallet tick by tick, as the player standing in it does.
    bool PayFor(const std::string& name, int64_t upTo = -1) {
        auto* b = Build(name);
        auto* wallet = PlayerCharacter::Instance()->Money();
        // The wallet gets the whole remaining price even for a part payment, so money never runs
        // short and what is not spent stays in it.
        wallet->AddMoney(b->Cost(), 0);
        // Cost() is what is left to pay and falls with each payment, so the stopping point is
        // fixed before the loop. With 500 left and upTo 100 it is 400; without upTo it is 0. upTo
        // should be below the price.
        const int64_t stopAt = upTo < 0 ? 0 : b->Cost() - upTo;
        // The limit of 5000 ticks turns a payment that gets stuck into a false result instead of
        // an endless loop.
        for (int i = 0; i < 5000 && b->Cost() > stopAt && !b->completed(); ++i) {
            b->Build();
            Step();
        }
        // A full payment counts when the zone is completed, not merely when its cost is down to 0.
        // One tick may pay past the stopping point, so a part payment accepts less than stopAt.
        return upTo < 0 ? b->completed() : b->Cost() <= stopAt;
    }
};

// Sixteen zones, the areas included. Each area goes with one rack and one stock zone of its own,
// such as Area2 with Rack 8 and Stock 2.
const std::set<std::string> kForSale = {"Rack 3 Build", "Rack 4 Build", "Rack 5 Build", "Rack 6 Build", "Storage 2 Build",
                                        "Cash Desk Side Build", "Area2", "Rack 8 Build", "Stock 2 Build", "Area3",
                                        "Storage 3 Build", "Rack 10 Build", "Stock 3 Build", "Area4", "Rack 12 Build", "Stock 4 Build"};

TEST(ShippedLevel, StartsSmallWithEverythingElseForSaleUnderItsPrice) {
    // Declared before the level so that it is destroyed after it.
    BoutiqueTest::TestEnvironment outer;
    ShippedLevel s;
    ASSERT_TRUE(Shop::Instance());
    for (const char* built : {"Storage", "Cash Desk", "Racks/Rack 1", "Racks/Rack 2", "Upgrade Stations/Staff Upgrades",
                              "Upgrade Stations/Customer Upgrades", "Upgrade Stations/Offline Upgrades"}) {
        auto* g = s.Get(built);
        ASSERT_TRUE(g) << built;
        EXPECT_TRUE(g->activeInHierarchy()) << built << " stands built at the start";
    }
    std::set<std::string> names;
    for (auto* b : Shop::Instance()->gameObject().GetComponentsInChildren<BuildableObject>(true)) {
        const std::string& n = b->gameObject().name();
        SCOPED_TRACE(n);
        names.insert(n);
        EXPECT_FALSE(b->completed());
        EXPECT_GT(b->Cost(), 0);
        // Equal costs show that nothing has been paid yet, as Cost() drops with payments and
        // DefaultCost() does not.
        EXPECT_EQ(b->Cost(), b->DefaultCost());
        ASSERT_TRUE(b->BuildObject()) << "builds nothing";
        EXPECT_FALSE(b->BuildObject()->activeSelf()) << "what it builds is hidden until bought";
        ASSERT_TRUE(b->costLabel) << "no price label";
        EXPECT_EQ(b->costLabel->Text(), Brindlex::Utilites::MoneyFormat::GetMoneyString(b->Cost()));
        EXPECT_TRUE(b->costLabel->transform().IsChildOf(&b->transform()));
    }
    // Comparing whole sets catches a missing zone as well as an unexpected one, and a search that
    // found no zones at all.
    EXPECT_EQ(names, kForSale);

    int areas = 0;
    for (auto* a : Shop::Instance()->gameObject().GetComponentsInChildren<AreaBuildableObject>(true)) {
        SCOPED_TRACE(a->gameObject().name());
        ++areas;
        auto* area = a->BuildObject()->GetComponent<UnlockableArea>();
        ASSERT_TRUE(area);
        ASSERT_TRUE(area->gameplayElementsParent);
        // The gameplay parent's own switch is read, since this is what buying the area turns on.
        EXPECT_FALSE(area->gameplayElementsParent->activeSelf()) << "inert before it is bought";
        ASSERT_EQ(a->objectsToDisable.size(), 1u);
        // This holds for Area3 and Area4 too, whose zones are still inactive, so the floor cannot
        // hang under its zone.
        EXPECT_TRUE(a->objectsToDisable[0]->activeInHierarchy()) << "its grey, dotted floor shows where it will be";
        int racks = 0;
        for (auto* r : area->gameplayElementsParent->GetComponentsInChildren<Rack>(true)) racks += r != nullptr;
        // One of the two comes with the area, the other has a zone of its own: Rack 7 and Rack 8
        // in Area2.
        EXPECT_EQ(racks, 2);
        EXPECT_EQ(area->gameplayElementsParent->GetComponentsInChildren<StockObject>(true).size(), 1u) << "a money generator of its own";
    }
    // Without this count the loop would pass on a shop with no areas.
    EXPECT_EQ(areas, 3);
    // Only the first area is for sale at the start: each opens the way to the next.
    EXPECT_TRUE(s.Build("Area2")->gameObject().activeInHierarchy());
    EXPECT_FALSE(s.Build("Area3")->gameObject().activeInHierarchy());
    EXPECT_FALSE(s.Build("Area4")->gameObject().activeInHierarchy());

    // Three or more places for assistants by the storages.
    size_t spots = 0;
    // Storages not bought yet are inactive and left out, so the places counted are usable from the
    // start.
    for (auto* st : Shop::Instance()->gameObject().GetComponentsInChildren<Storage>(true))
        if (st->gameObject().activeInHierarchy()) spots += st->AssistantsSpots().size();
    EXPECT_GE(spots, 3u);
}

TEST(ShippedLevel, EveryRackOfTheGrownStoreCanBeReachedFromTheStreet) {
    BoutiqueTest::TestEnvironment outer;
    ShippedLevel s;
    auto& nav = Engine::NavMesh::Of(*s.world);
    // Nothing is bought in this test; racks still hidden are gathered by asking for inactive ones
    // too.
    auto racks = Shop::Instance()->gameObject().GetComponentsInChildren<Rack>(true);
    // Racks 1 to 6 in the first room and two in each of the three areas make 12.
    EXPECT_EQ(racks.size(), 12u);
    const auto from = Shop::Instance()->spawnPoints.front()->transform().position();
    for (auto* r : racks) {
        for (auto& spot : r->customerSpots) {
            Engine::NavMeshPath path;
            nav.CalculatePath(from, spot->transform().position(), path);
            // The path's end is what is tested: a place off the walkable floor would leave a
            // customer short of the rack.
            EXPECT_TRUE(path.endWalkable()) << r->gameObject().name() << " " << spot->name();
        }
        Engine::NavMeshPath path;
        nav.CalculatePath(from, r->assistantsPosition->transform().position(), path);
        EXPECT_TRUE(path.endWalkable()) << r->gameObject().name() << "'s assistant place";
    }
    // Assistants fill their hands standing at the storages' spots, bought storages' too.
    auto storages = Shop::Instance()->gameObject().GetComponentsInChildren<Storage>(true);
    // The one standing at the start plus Storage 2 and Storage 3.
    EXPECT_EQ(storages.size(), 3u);
    for (auto* st : storages)
        for (auto& spot : st->AssistantsSpots()) {
            Engine::NavMeshPath path;
            nav.CalculatePath(from, spot->transform().position(), path);
            EXPECT_TRUE(path.endWalkable()) << st->gameObject().name() << " " << spot->name();
        }
}

TEST(ShippedLevel, WhatIsBoughtComesBackAfterARestart) {
    BoutiqueTest::TestEnvironment outer;  // one data folder and preference store for both runs
    // Kept outside the block, because the first world is gone when the second run compares against
    // it.
    int64_t rack4Left = 0;
    {
        ShippedLevel s;
        ASSERT_TRUE(s.PayFor("Rack 3 Build"));
        EXPECT_TRUE(s.Get("Racks/Rack 3")->activeInHierarchy());

        ASSERT_TRUE(s.PayFor("Storage 2 Build"));
        // Fetched before the wait and held, so the same object can be asked once it has switched
        // off.
        auto* doors = s.Get("Storages/Storage 2 Doorway/Doors");
        EXPECT_TRUE(s.Get("Storages/Storage 2")->activeInHierarchy());
        s.StepSeconds(2);
        EXPECT_FALSE(doors->activeSelf()) << "the doors swung open and went";

        ASSERT_TRUE(s.PayFor("Cash Desk Side Build"));
        // The side desk brings the cashier, so both the flag and the figure are checked.
        EXPECT_TRUE(Cashbox::Instance()->HasCashier());
        EXPECT_TRUE(Cashbox::Instance()->cashier->activeInHierarchy());

        ASSERT_TRUE(s.PayFor("Area2"));
        auto* area = s.Get("Areas/Area2 Content")->GetComponent<UnlockableArea>();
        EXPECT_TRUE(area->gameplayElementsParent->activeInHierarchy()) << "alive once bought";
        EXPECT_FALSE(s.Build("Area2")->objectsToDisable.at(0)->activeSelf());
        EXPECT_TRUE(s.Get("Areas/Area2 Content/Gameplay/Rack 7")->activeInHierarchy()) << "the area brings its first rack";
        EXPECT_TRUE(s.Build("Area3")->gameObject().activeInHierarchy()) << "the next area is for sale now";

        // Part of the price only: the zone must stay open with something left to pay, which the
        // restart then has to restore.
        ASSERT_TRUE(s.PayFor("Rack 4 Build", 100));
        rack4Left = s.Build("Rack 4 Build")->Cost();
        EXPECT_GT(rack4Left, 0);
        // The first run is quit and destroyed before the second boots, so the shop and cash desk
        // found below belong to the new world.
        s.world->Quit();
    }
    ShippedLevel s;
    EXPECT_TRUE(s.Get("Racks/Rack 3")->activeInHierarchy());
    EXPECT_TRUE(s.Build("Rack 3 Build")->completed());
    EXPECT_TRUE(s.Get("Storages/Storage 2")->activeInHierarchy());
    // The level has run only a few frames since loading, against the two seconds given to the
    // doors in the first run.
    EXPECT_FALSE(s.Build("Storage 2 Build")->objectsToDisable.at(0)->activeSelf()) << "gone at once, no opening replayed";
    EXPECT_TRUE(Cashbox::Instance()->HasCashier());
    EXPECT_TRUE(s.Get("Cash Desk Side")->activeInHierarchy());
    auto* area = s.Get("Areas/Area2 Content")->GetComponent<UnlockableArea>();
    EXPECT_TRUE(area->gameplayElementsParent->activeInHierarchy()) << "the bought area is alive at once";
    EXPECT_FALSE(s.Build("Area2")->objectsToDisable.at(0)->activeSelf());
    EXPECT_TRUE(s.Build("Area3")->gameObject().activeInHierarchy());
    // Restoring Area2 opens the zone of Area3 but must not complete it.
    EXPECT_FALSE(s.Build("Area3")->completed());
    EXPECT_EQ(s.Build("Rack 4 Build")->Cost(), rack4Left) << "what was paid is kept";
    // The label shows the remaining amount, not the full price.
    EXPECT_EQ(s.Build("Rack 4 Build")->costLabel->Text(), Brindlex::Utilites::MoneyFormat::GetMoneyString(rack4Left));
    EXPECT_FALSE(s.Build("Rack 4 Build")->BuildObject()->activeInHierarchy());
    // Never paid for, so the restore must leave it unbuilt.
    EXPECT_FALSE(s.Build("Rack 5 Build")->completed());
}

} // namespace ShippedLevelTests
