/*
 * Checks how the shop keeps its shopper limit, hands out racks and saves its state, in small
 * stores built in code. Each test assembles shop, racks and build zones in one batch, steps once
 * so they start, and then drives them directly. The limit must follow the stocked, active racks
 * through random changes, and a claim on a rack must end only for the shopper that holds it. The
 * save tests share one store layout and a progress object, which they fill by saving or set by
 * hand before the store is built.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StoreScene.h"
#include "platform/core/Random.h"
#include "progression/PlayerPrefsHolder.h"
#include "player/FlyObject.h"
#include "store/BuildableObject.h"

using Brindlex::Gameplay::Rack;
using SavedBuild = Brindlex::System::Progression::BuildState;
using SavedRack = Brindlex::System::Progression::RackState;

namespace {

class ShopTest : public BoutiqueTest::StoreScene {
protected:
    // Any component stands for a shopper here: claims are held as components.
    Engine::Component* MakeShopper(const std::string& name) { return Make(name)->AddComponent<Brindlex::Gameplay::FlyObject>(); }
};

TEST_F(ShopTest, ShopperLimitEqualsStockedRacksThroughAScriptedMix) {
    world->BeginBatch();
    MakeShop();
    // Only the first rack starts with goods; the flag makes the other two start empty. That is why
    // the limit is 1 when the round begins.
    std::vector<Rack*> racks{MakeRack("Rack 1", 4), MakeRack("Rack 2", 3, true), MakeRack("Rack 3", 5, true)};
    MakePlayer(5);
    auto* shopper = Make("Shopper");
    std::vector<Engine::Ref<Engine::GameObject>> shopperBags;
    for (int i = 0; i < 3; ++i) {
        auto* b = Make("SB" + std::to_string(i), shopper);
        b->SetActive(false);
        shopperBags.emplace_back(b);
    }
    world->EndBatch();
    Step(1);
    EXPECT_EQ(shop->maxCustomersInShopCount, 0) << "nothing counts before the round";
    shop->SetRoundInProgress(true);
    EXPECT_EQ(shop->maxCustomersInShopCount, 1);
    // The fixed seed gives the same 300 operations on each run, so the operation number in a
    // failure message is enough to reach the same state again.
    Engine::Random script(99);
    for (int op = 0; op < 300; ++op) {
        Rack* r = racks[static_cast<size_t>(script.range(0, 3))];
        switch (script.range(0, 7)) {
            case 0: r->InstantReplenishPartial(script.range(1, 3)); break;
            case 1: r->InstantReplenish(); break;
            case 2: r->SetActiveItems(0); break;
            case 3: r->SetActiveItems(script.range(0, 6)); break;
            case 4:
                // A busy rack is skipped, since a second sequence must not start over a running
                // one. The shopper's bags are switched off first, so the rack sees three free bags
                // each time.
                if (!r->IsBusy()) {
                    for (auto& b : shopperBags) b->SetActive(false);
                    r->StartSequence(r->TakeItems(shopperBags));
                }
                break;
            // Tops the inventory up to three items before the player acts on the rack, so the
            // transfer has something to give even after earlier operations used the stock.
            case 5:
                while (inventory->ItemsCount() < 3) inventory->AddItem();
                r->PerformPlayerActionWhenReached();
                break;
            // Switching a rack off must take it out of the limit at once, and switching it on must
            // bring it back if it is still stocked.
            case 6: r->gameObject().SetActive(!r->gameObject().activeSelf()); break;
        }
        // One to seven short steps leave some transfers half done when the next operation comes,
        // so the limit is also checked in the middle of a sequence.
        Step(script.range(1, 8), 0.02f);
        ASSERT_EQ(shop->maxCustomersInShopCount, StockedActiveRacks()) << "after operation " << op;
    }
    // Lets the transfers still running finish, then checks that the settled state agrees as well.
    Step(200);
    EXPECT_EQ(shop->maxCustomersInShopCount, StockedActiveRacks());
}

TEST_F(ShopTest, TakePlaceWithNoEligibleRackGivesNone) {
    world->BeginBatch();
    MakeShop();
    auto* full = MakeRack("Rack 1", 2);
    MakeRack("Rack 2", 2, true);
    world->EndBatch();
    Step(1);
    auto* a = MakeShopper("A");
    auto* b = MakeShopper("B");
    Rack* rack = nullptr;
    ASSERT_TRUE(shop->TakePlace(a, rack));
    EXPECT_EQ(rack, full);
    EXPECT_EQ(rack->GetCustomer<Engine::Component>(), a);
    // Starts out pointing at a real rack, so the null afterwards proves that a failed TakePlace
    // clears the output and does not leave an old value in it.
    Rack* none = full;
    EXPECT_FALSE(shop->TakePlace(b, none)) << "the stocked rack is claimed, the other is empty";
    EXPECT_EQ(none, nullptr);
    // The caller walks out with the counters balanced.
    shop->IncrementCustomersInShopCount();
    // One increment is followed by two decrements, and the count must stop at 0 instead of going
    // to -1.
    shop->DecrementCustomersInShopCount();
    shop->DecrementCustomersInShopCount();
    EXPECT_EQ(shop->customersInShopCount, 0);
}

TEST_F(ShopTest, ReleasingAShopperTwiceFreesOnlyItsOwnClaim) {
    world->BeginBatch();
    MakeShop();
    MakeRack("Rack 1", 2);
    world->EndBatch();
    Step(1);
    auto* a = MakeShopper("A");
    auto* b = MakeShopper("B");
    Rack* rack = nullptr;
    ASSERT_TRUE(shop->TakePlace(a, rack));
    shop->ReleaseCustomer(a);
    ASSERT_TRUE(shop->TakePlace(b, rack));
    // By now the rack belongs to B. Releasing must compare the holder, or A's late call would open
    // B's rack to a third shopper.
    shop->ReleaseCustomer(a);  // a late second leave of A
    shop->FreePlace(rack, a);
    EXPECT_EQ(rack->GetCustomer<Engine::Component>(), b);
}

TEST_F(ShopTest, UnlockedRacksRatio) {
    world->BeginBatch();
    MakeShop();
    world->EndBatch();
    Step(1);
    EXPECT_EQ(shop->UnlockedRacksRatio(), 0.0f) << "a store without racks";

    // Starts again with a fresh world; the shop and other objects of the first half must not be
    // used after this.
    Boot(DefaultSettings());
    world->BeginBatch();
    MakeShop();
    MakeRack("Rack 1", 2);
    auto* hidden = MakeRack("Rack 2", 2);
    hidden->gameObject().SetActive(false);
    auto* orphan = MakeRack("Rack 3", 2);
    orphan->gameObject().SetActive(false);
    // The build zone is what makes Rack 2 count as locked but obtainable. Rack 3 is hidden too but
    // has no zone, so it stays out of the ratio: 1 of 2, not 1 of 3.
    auto* zone = Make("Build Rack 2", &shop->gameObject());
    zone->AddComponent<Brindlex::Gameplay::BuildableObject>()->buildObject = &hidden->gameObject();
    world->EndBatch();
    Step(1);
    ASSERT_EQ(shop->Racks().size(), 2u) << "a hidden rack built by nothing is left out";
    EXPECT_FLOAT_EQ(shop->UnlockedRacksRatio(), 0.5f);
    // Completing the build makes the hidden rack active, so the ratio rises to 2 of 2 without a
    // rebuild of the rack list.
    zone->GetComponent<Brindlex::Gameplay::BuildableObject>()->CompleteBuild(false);
    EXPECT_FLOAT_EQ(shop->UnlockedRacksRatio(), 1.0f);
}

class ShopSaveTest : public BoutiqueTest::StoreScene {
protected:
    // Called once before a save and again after a reboot. Saved entries are matched by object
    // name, so both calls must create the same names.
    void BuildStore() {
        world->BeginBatch();
        MakeShop();
        MakeRack("Rack A", 4);
        MakeRack("Rack B", 3, true);
        MakeRack("Rack C", 2, true);
        auto* zone = Make("Build Desk", &shop->gameObject());
        auto* b = zone->AddComponent<Brindlex::Gameplay::BuildableObject>();
        b->cost = 500;
        b->buildObject = Make("Desk", &shop->gameObject());
        auto* zone2 = Make("Build Area", &shop->gameObject());
        auto* b2 = zone2->AddComponent<Brindlex::Gameplay::BuildableObject>();
        b2->cost = 300;
        b2->buildObject = Make("Area", &shop->gameObject());
        world->EndBatch();
        Step(1);
    }
    Rack* RackNamed(const std::string& n) { return world->Find(n)->GetComponent<Rack>(); }
};

TEST_F(ShopSaveTest, RacksComeBackAsSavedIncludingFullAndEmptyAtStart) {
    // With the tutorial complete, rack contents are saved; the early tutorial test below covers
    // the stage at which they are not.
    Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::TutorialComplete, 1);
    BuildStore();
    RackNamed("Rack A")->SetActiveItems(1);
    RackNamed("Rack B")->InstantReplenish();  // full, on a rack that starts empty
    RackNamed("Rack C")->SetActiveItems(0);
    // Lowers the remaining cost from 500 to 120, as a part payment would. Build Area keeps its
    // full 300 and so gets no entry.
    world->Find("Build Desk")->GetComponent<Brindlex::Gameplay::BuildableObject>()->cost = 120;
    // Pausing the world is what triggers the save here; no save method is called.
    world->SetPaused(true);
    EXPECT_EQ(progress->racks, (std::vector<SavedRack>{{"Rack A", 1}, {"Rack B", 3}, {"Rack C", 0}}));
    EXPECT_EQ(progress->builds, (std::vector<SavedBuild>{{"Build Desk", 120}})) << "untouched builds are not saved";

    // The progress object outlives the reboot and plays the part of the file. It has to be
    // registered before BuildStore, because the racks and builds read it as they start.
    auto saved = progress;
    Boot(DefaultSettings());
    world->setService<Brindlex::Gameplay::IStoreProgress>(saved);
    progress = saved;
    BuildStore();
    EXPECT_EQ(RackNamed("Rack A")->ItemsLeft(), 1);
    EXPECT_TRUE(RackNamed("Rack B")->IsFull()) << "full at save, full again despite emptyAtStart";
    EXPECT_TRUE(RackNamed("Rack C")->IsEmpty());
    EXPECT_EQ(world->Find("Build Desk")->GetComponent<Brindlex::Gameplay::BuildableObject>()->Cost(), 120);
    shop->SetRoundInProgress(true);
    // Rack A with one item and the full Rack B count; the empty Rack C does not.
    EXPECT_EQ(shop->maxCustomersInShopCount, 2);
}

TEST_F(ShopSaveTest, EarlyTutorialSavesBuildsButNotRacks) {
    Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::TutorialStep, 1);
    BuildStore();
    // The saved 2 differs from the 3 set on the rack next, so a save that wrongly touched the
    // racks would show.
    progress->racks = {{"Rack A", 2}};
    RackNamed("Rack A")->SetActiveItems(3);
    world->Find("Build Area")->GetComponent<Brindlex::Gameplay::BuildableObject>()->cost = 10;
    shop->SaveRacksAndBuildsStateProgress();
    EXPECT_EQ(progress->racks, (std::vector<SavedRack>{{"Rack A", 2}})) << "the earlier rack save stays";
    EXPECT_EQ(progress->builds, (std::vector<SavedBuild>{{"Build Area", 10}}));
}

TEST_F(ShopSaveTest, BuiltObjectsRestoreAndStaleNamesAreDropped) {
    // Mixes valid names with names the store lacks. Build Area is listed both as built and as part
    // paid; being built wins, so its leftover cost entry goes too.
    progress->built = {"Build Area", "Gone Build"};
    progress->builds = {{"Build Area", 5}, {"Build Desk", 200}, {"Gone Too", 9}};
    progress->racks = {{"Rack B", 2}, {"Old Rack", 1}};
    BuildStore();
    EXPECT_TRUE(world->Find("Area"));
    EXPECT_EQ(progress->built, (std::vector<std::string>{"Build Area"}));
    EXPECT_EQ(progress->builds, (std::vector<SavedBuild>{{"Build Desk", 200}}));
    EXPECT_EQ(progress->racks, (std::vector<SavedRack>{{"Rack B", 2}}));
    EXPECT_EQ(RackNamed("Rack B")->ItemsLeft(), 2);
    EXPECT_EQ(world->Find("Build Desk")->GetComponent<Brindlex::Gameplay::BuildableObject>()->Cost(), 200);
}

} // namespace
