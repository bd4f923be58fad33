// The robber on a small store floor: emptying a rack, being caught or not, the
// money pile he leaves, and what he does to a shopper waiting at that rack.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "ui/Pointer.h"

namespace Brindlex::Gameplay::shoppers_test::robber_test {

struct RobberStore {
    ShopperWorld w;
    Engine::Prefab pile;
    Engine::Prefab robberTemplate;
    PlayerCharacter* player = nullptr;
    explicit RobberStore(int bags = 3) {
        w.SetUpgrades(/*bags*/ 1, /*cash*/ 30);
        // The store's money scale doubles amounts: the pile must go through it.
        ShopperServices::Of(*w.world).modifyValue = [](int64_t v) { return v * 2; };
        pile = w.MakeTipsTemplate("RobberPile");
        robberTemplate = w.MakeRobberTemplate(pile, bags);
        player = w.AddPlayer({20, 0, 12});  // far away
    }
    Robber* SpawnRobber(Vector3 at = {0, 0, -10}) { return w.SpawnFrom<Robber>(robberTemplate, at); }
    int BusyHands(Robber* r) { return r->robberAnimator->AnimatorComponent()->GetInteger(RobberAnimator::BusyHands); }
};

TEST(Robber, UncaughtEmptiesTheRackIntoHisBagsAndRunsOutWithNothingDropped) {
    RobberStore s(/*bags*/ 3);
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 5);
    Robber* r = s.SpawnRobber();
    Engine::Ref<Robber> ref(r);
    s.w.Step(1);
    ASSERT_NE(r->ScreenPointer(), nullptr);
    ASSERT_TRUE(s.w.RunUntil([&] { return r->IsStealing(); }, 20));
    EXPECT_EQ(r->TargetRack(), rack);
    EXPECT_EQ(rack->claimedBy, nullptr);  // he claims nothing
    ASSERT_TRUE(s.w.RunUntil([&] { return r->StolenBags() == 2; }, 5));
    EXPECT_EQ(s.BusyHands(r), 1);
    ASSERT_TRUE(s.w.RunUntil([&] { return r->StolenBags() == 3; }, 5));
    EXPECT_EQ(s.BusyHands(r), 2);
    ASSERT_TRUE(s.w.RunUntil([&] { return r->IsRunningAway(); }, 5));
    EXPECT_EQ(rack->items, 0);
    EXPECT_EQ(r->StolenBags(), 5);  // more goods than bags: the rest went into the last bag
    EXPECT_FALSE(rack->busy);
    s.w.Step(1);
    EXPECT_FALSE(r->ScreenPointer());
    // Once running he cannot be caught any more.
    s.player->transform().setPosition(r->transform().position());
    s.w.Step(2);
    EXPECT_FALSE(r->WasCaught());
    ASSERT_TRUE(s.w.RunUntil([&] { return !ref; }, 20));
    EXPECT_TRUE(s.w.world->FindObjectsOfType<Tips>().empty());
    // Not a shopper: the store's shopper count never moved.
    EXPECT_EQ(s.w.shop->increments, 0);
    EXPECT_EQ(s.w.shop->customersInShop, 0);
}

TEST(Robber, CaughtMidRobberyStopsStealingAndDropsTheWorthOfWhatHeTook) {
    RobberStore s(/*bags*/ 6);
    // He means to rob two racks: after the catch he must go for neither.
    s.robberTemplate.get()->GetComponent<Robber>()->racksToRob = 2;
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 6);
    Robber* r = s.SpawnRobber();
    Engine::Ref<Robber> ref(r);
    ASSERT_TRUE(s.w.RunUntil([&] { return r->StolenBags() == 2; }, 25));
    s.player->transform().setPosition(r->transform().position() + Vector3(1, 0, 0));
    s.w.Step(1);
    ASSERT_TRUE(r->WasCaught());
    const int stolen = r->StolenBags();
    const int left = rack->items;
    FixtureRack* other = s.w.AddRack("Other", {-4, 0, 4}, 3);
    EXPECT_FALSE(rack->busy);
    // Nothing of his goes on: no good leaves the rack after the catch.
    s.player->transform().setPosition({20, 0, 12});
    s.w.RunFor(0.9f);
    EXPECT_EQ(rack->items, left);
    EXPECT_EQ(r->StolenBags(), stolen);
    EXPECT_EQ(r->DroppedMoney(), nullptr);
    // After the pause he runs; far from the entry he drops the pile on his way.
    ASSERT_TRUE(s.w.RunUntil([&] { return r->DroppedMoney() != nullptr; }, 3));
    const int64_t worth = int64_t{stolen} * 30 * 2;
    EXPECT_EQ(r->DroppedAmount(), worth);
    auto* tip = r->DroppedMoney()->GetComponent<Tips>();
    ASSERT_NE(tip, nullptr);
    s.w.Step(2);
    EXPECT_EQ(tip->amount, worth);  // the pile keeps his amount, not the VIP cash worth
    EXPECT_EQ(rack->items, left);
    ASSERT_TRUE(s.w.RunUntil([&] { return !ref; }, 20));
    EXPECT_EQ(other->items, 3);
}

TEST(Robber, CaughtBeforeStealingDropsNothingAndNeverRobs) {
    RobberStore s;
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 4);
    Robber* r = s.SpawnRobber();
    Engine::Ref<Robber> ref(r);
    // The player waits at the entry.
    s.player->transform().setPosition({0, 0, 1});
    ASSERT_TRUE(s.w.RunUntil([&] { return r->WasCaught(); }, 10));
    s.player->transform().setPosition({20, 0, 12});
    ASSERT_TRUE(s.w.RunUntil([&] { return !ref; }, 20));
    EXPECT_EQ(rack->items, 4);
    EXPECT_TRUE(s.w.world->FindObjectsOfType<Tips>().empty());
}

TEST(Robber, CaughtWhileWaitingForABusyRackNeverRobsIt) {
    RobberStore s;
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 4);
    rack->busy = true;  // a shopper is taking goods off it
    Robber* r = s.SpawnRobber();
    Engine::Ref<Robber> ref(r);
    ASSERT_TRUE(s.w.RunUntil([&] { return glm::length(r->transform().position() - Vector3(4, 0, 3)) < 0.2f; }, 20));
    s.w.RunFor(0.5f);
    EXPECT_EQ(r->StolenBags(), 0);
    r->Catch();
    s.w.Step(2);
    EXPECT_EQ(r->TargetRack(), nullptr);  // he goes for no rack any more
    rack->busy = false;  // the shopper is done: the rack is free again
    s.w.RunFor(3);
    EXPECT_EQ(rack->items, 4);
    if (ref) EXPECT_EQ(ref->StolenBags(), 0);
    ASSERT_TRUE(s.w.RunUntil([&] { return !ref; }, 20));
    EXPECT_EQ(rack->items, 4);
}

TEST(Robber, NoStockedRackSendsHimStraightOut) {
    RobberStore s;
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 0);
    Robber* r = s.SpawnRobber();
    Engine::Ref<Robber> ref(r);
    ASSERT_TRUE(s.w.RunUntil([&] { return r->IsRunningAway(); }, 10));
    EXPECT_EQ(r->StolenBags(), 0);
    ASSERT_TRUE(s.w.RunUntil([&] { return !ref; }, 20));
    EXPECT_EQ(rack->items, 0);
}

TEST(Robber, ShopperWaitingAtTheRackHeEmptiesLeavesWithoutGoods) {
    RobberStore s;
    FixtureRack* rack = s.w.AddRack("Rack", {0, 0, 2}, 3);
    Customer* c = s.w.Spawn();
    Engine::Ref<Customer> shopper(c);
    // The shopper reaches the rack and starts its wait; the robber comes in then.
    ASSERT_TRUE(s.w.RunUntil([&] { return glm::length(c->transform().position() - Vector3(0, 0, 1)) < 0.1f; }, 20));
    ASSERT_EQ(rack->claimedBy, c);
    Robber* r = s.SpawnRobber({0, 0, 0});
    ASSERT_TRUE(s.w.RunUntil([&] { return r->IsStealing(); }, 5));
    bool everTook = false;
    int bagsSeen = 0;
    ASSERT_TRUE(s.w.RunUntil([&] {
        if (!shopper) return true;
        everTook = everTook || shopper->HaveItems;
        bagsSeen = std::max(bagsSeen, shopper->BagsInHand());
        return false;
    }, 30));
    EXPECT_FALSE(everTook);
    EXPECT_EQ(bagsSeen, 0);
    EXPECT_EQ(rack->items, 0);
    EXPECT_EQ(s.w.desk->MoneyAmount(), 0);
    EXPECT_EQ(s.w.shop->customersInShop, 0);
    EXPECT_EQ(s.w.shop->increments, s.w.shop->decrements);
}

} // namespace Brindlex::Gameplay::shoppers_test::robber_test
