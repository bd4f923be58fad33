/*
 * Follows shoppers through whole visits in a small store: claiming a rack, taking goods, queueing
 * at the desk, being served, paying and leaving. The tests set the scene with ShopperWorld, then
 * run it until a state flag on the shopper changes, since the states come in a fixed order and
 * their times depend on walking distance. Rack claims, desk places and the shop's counts are
 * shared between shoppers, so the tests check that each is given back once. Service is started by
 * hand through the desk, or by hiring the cashier.
 */
#include <gtest/gtest.h>

#include "ShopperFixture.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// Goes through two components to the animator that plays the body's states. It does no null
// checks, so the shopper must already have both set up.
Engine::Animator* Body(Customer* c) { return c->CustomerAnimatorComponent()->AnimatorComponent(); }

TEST(CustomerVisit, FullVisitTakesGoodsQueuesIsServedPaysAndLeaves) {
    ShopperWorld w;
    w.SetUpgrades(/*bags*/ 2, /*cash*/ 30);
    FixtureRack* rack = w.AddRack("Rack A", {0, 0, 5}, 4);
    ASSERT_EQ(w.shop->maxCustomers, 1);
    Customer* c = w.Spawn();
    // The shopper is destroyed at the end of its visit. The Ref then turns false, while the plain
    // pointer c would dangle and must not be used after that.
    Engine::Ref<Customer> ref(c);
    w.Step(1);
    EXPECT_EQ(w.shop->customersInShop, 1);
    EXPECT_EQ(rack->claimedBy, c);
    EXPECT_EQ(c->BagsInHand(), 0);

    // Walks in and waits at the rack, then takes one good per take interval.
    ASSERT_TRUE(w.RunUntil([&] { return c->HaveItems; }, 20));
    const double tookAt = w.Now();
    // The rack is at z = 5 and the shopper stands at z = 4, one unit in front of it.
    EXPECT_NEAR(glm::length(c->transform().position() - Vector3(0, 0, 4)), 0.0f, 1e-3f);
    ASSERT_TRUE(w.RunUntil([&] { return rack->items == 2; }, 5));
    EXPECT_TRUE(rack->busy);
    // The rack still holds 2 of its 4 goods, so this wait shows that the shopper stops because its
    // two bags are full and not because stock ran out.
    w.RunFor(0.6f);
    EXPECT_EQ(rack->items, 2);  // two bags: the count never goes further
    EXPECT_EQ(c->BagsInHand(), 2);
    EXPECT_FALSE(rack->busy);
    EXPECT_TRUE(Body(c)->GetBool("HaveBag"));
    ASSERT_NE(c->Face.get(), nullptr);

    // Off to the desk; the rack is free for the next shopper.
    ASSERT_TRUE(w.RunUntil([&] { return c->IsMovingToCashbox; }, 5));
    // From the first good to leaving for the desk takes at least 0.75 seconds, so the shopper
    // cannot head off the moment its last bag fills.
    EXPECT_GE(w.Now() - tookAt, 0.25 + 0.5);
    EXPECT_EQ(rack->claimedBy, nullptr);
    ASSERT_TRUE(w.RunUntil([&] { return c->IsWaitingForCheck; }, 20));
    EXPECT_EQ(w.desk->Customers().size(), 1u);
    EXPECT_GT(c->Face->face()->GetBlendShapeWeight(FacialExpressions::kHappyShape), 0);

    // Nobody serves: it waits.
    w.RunFor(3);
    EXPECT_TRUE(c->IsWaitingForCheck);
    EXPECT_EQ(w.desk->MoneyAmount(), 0);

    int pays = 0;
    // The listener must be in place before the desk serves, or the only Pay state could pass
    // uncounted.
    Body(c)->OnStateEnter("Pay", [&] { ++pays; });
    w.desk->PerformPlayerActionWhenReached();
    EXPECT_FALSE(c->IsWaitingForCheck);
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() > 0; }, 3));
    EXPECT_EQ(pays, 1);
    // 2 bags × (30 div 10) = 6 bills of 10.
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 60; }, 3));
    ASSERT_TRUE(w.RunUntil([&] { return !w.desk->IsBusy(); }, 3));
    EXPECT_EQ(w.desk->MoneyCount(), 6);
    // Another second after the desk stops being busy would reveal late bills that push the total
    // past 60.
    w.RunFor(1);
    EXPECT_EQ(w.desk->MoneyAmount(), 60);
    EXPECT_TRUE(w.desk->Customers().empty());
    EXPECT_EQ(w.desk->FreeSpots().size(), 3u);

    // Out through the entry to a spawn point, and gone.
    ASSERT_TRUE(w.RunUntil([&] { return !ref; }, 20));
    EXPECT_EQ(w.shop->customersInShop, 0);
    // One increment and one decrement are checked as well as the balance, because counting in
    // twice and out twice would also end at 0.
    EXPECT_EQ(w.shop->increments, 1);
    EXPECT_EQ(w.shop->decrements, 1);
}

// A single service pass takes the whole line but staggers the shoppers, so the three Pay states
// start at about 0, 0.3 and 0.6 seconds after it.
TEST(CustomerVisit, ServedInLineOrderThreeTenthsOfASecondApart) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    std::vector<Customer*> shoppers;
    for (int i = 0; i < 3; ++i) {
        w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 3, 0, 5}, 3);
    }
    for (int i = 0; i < 3; ++i) {
        shoppers.push_back(w.Spawn({static_cast<float>(i) * 3, 0, -10}));
        w.RunFor(2.5f);  // they reach the desk in this order
    }
    ASSERT_TRUE(w.RunUntil([&] {
        for (auto* c : shoppers)
            if (!c->IsWaitingForCheck) return false;
        return true;
    }, 30));
    ASSERT_EQ(w.desk->Customers().size(), 3u);
    // The expected order is read from the desk and not from the spawn order, so the test holds the
    // desk to its own line.
    std::vector<Customer*> line;
    for (auto& r : w.desk->Customers()) line.push_back(r.customer.get());

    // The value -1 means not paid yet. Each slot is written on the first Pay alone, so a repeated
    // state could not shift the measured time.
    std::vector<double> payAt(3, -1);
    for (size_t i = 0; i < 3; ++i)
        Body(line[i])->OnStateEnter("Pay", [&, i] { if (payAt[i] < 0) payAt[i] = w.Now(); });
    int passes = 0;
    w.desk->servedPass.add([&] { ++passes; });
    w.desk->PerformPlayerActionWhenReached();
    w.desk->PerformPlayerActionWhenReached();  // a second pass the same frame finds nobody waiting
    EXPECT_EQ(passes, 1);
    const double served = w.Now();
    // Steps of 0.01 seconds are needed here: the gaps are compared within 0.021, about two steps.
    ASSERT_TRUE(w.RunUntil([&] { return payAt[0] >= 0 && payAt[1] >= 0 && payAt[2] >= 0; }, 5, 0.01f));
    EXPECT_LT(payAt[0] - served, 0.05);  // the head of the line at once
    EXPECT_NEAR(payAt[1] - payAt[0], 0.3, 0.021);
    EXPECT_NEAR(payAt[2] - payAt[1], 0.3, 0.021);
}

// Two of the three places are taken, so Place 2 is still free when Place 0 comes back. The next
// request must return Place 0, the lower name, and not the place that has been free longest.
TEST(CustomerVisit, AFreedLowerNamedPlaceIsHandedOutNext) {
    ShopperWorld w;
    w.Step(1);
    GameObject* a = w.desk->GetDestinationPointAndOccupyIt();
    ASSERT_NE(a, nullptr);
    GameObject* b = w.desk->GetDestinationPointAndOccupyIt();
    EXPECT_EQ(a->name(), "Place 0");
    EXPECT_EQ(b->name(), "Place 1");
    w.desk->FreeSpot(a);
    w.desk->FreeSpot(a);  // twice does not make two free places
    EXPECT_EQ(w.desk->FreeSpots().size(), 2u);
    EXPECT_EQ(w.desk->GetDestinationPointAndOccupyIt(), a);
}

// The first shopper has already let go of the rack when the second claims it. Leaving must check
// who holds the claim before clearing it, or the first would release a rack that now belongs to
// the second.
TEST(CustomerVisit, ForceLeaveShopActsOnceAndFreesOnlyItsOwnClaim) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    FixtureRack* rack = w.AddRack("Rack A", {0, 0, 5}, 5);
    Customer* first = w.Spawn();
    w.Step(1);
    ASSERT_EQ(rack->claimedBy, first);
    ASSERT_TRUE(w.RunUntil([&] { return first->HaveItems; }, 20));
    ASSERT_TRUE(w.RunUntil([&] { return rack->claimedBy == nullptr; }, 5));  // it freed the rack on its way to the desk
    // The next shopper claims the same rack.
    w.shop->maxCustomers = 5;
    Customer* second = w.Spawn();
    w.Step(1);
    ASSERT_EQ(rack->claimedBy, second);

    // A sale (or anyone) sends the first out, twice.
    first->ForceLeaveShop();
    first->ForceLeaveShop();
    EXPECT_EQ(rack->claimedBy, second);
    // The first shopper may have been in the line or still walking to it when sent out. Either way
    // it must not be at the head of the line now.
    EXPECT_TRUE(w.desk->Customers().empty() || w.desk->Customers().front().customer.get() != first);
    Engine::Ref<Customer> firstRef(first);
    ASSERT_TRUE(w.RunUntil([&] { return !firstRef; }, 30));
    EXPECT_EQ(w.shop->decrements, 1);  // counted out once
    EXPECT_EQ(w.desk->FreeSpots().size(), 3u);
    EXPECT_EQ(rack->claimedBy, second);
}

// The one rack is claimed by the first shopper, so the second finds nothing to shop for. It is
// never counted in and so must not be counted out, or the count would drop to 0 with the holder
// still inside.
TEST(CustomerVisit, WithNoEligibleRackTheShopperWalksOutAndTheCountBalances) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    FixtureRack* rack = w.AddRack("Rack A", {0, 0, 5}, 2);
    Customer* holder = w.Spawn();
    w.Step(1);
    ASSERT_EQ(rack->claimedBy, holder);
    // Capturing from here on ties the warning to the late shopper and leaves out messages from the
    // holder's arrival.
    Engine::ScopedLogCapture log;
    Customer* late = w.Spawn({2, 0, -10});
    Engine::Ref<Customer> lateRef(late);
    w.Step(1);
    EXPECT_EQ(late->Rack(), nullptr);
    EXPECT_EQ(rack->claimedBy, holder);
    EXPECT_EQ(w.shop->customersInShop, 1);  // the holder only
    EXPECT_TRUE(log.sink().contains("no stocked rack", Engine::LogLevel::Warning));
    ASSERT_TRUE(w.RunUntil([&] { return !lateRef; }, 20));
    EXPECT_EQ(w.shop->customersInShop, 1);
    EXPECT_EQ(w.desk->Customers().size(), 0u);
}

TEST(CustomerVisit, AShopperWhoseRackEmptiedBeforeItArrivedLeavesWithoutPaying) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    FixtureRack* rack = w.AddRack("Rack A", {0, 0, 5}, 1);
    Customer* c = w.Spawn();
    Engine::Ref<Customer> ref(c);
    w.Step(1);
    // The rack is emptied after the claim but before the shopper gets there, which is the case
    // that a check at claim time cannot catch.
    rack->items = 0;
    ASSERT_TRUE(w.RunUntil([&] { return !ref; }, 40));
    EXPECT_EQ(w.shop->customersInShop, 0);
    EXPECT_EQ(rack->claimedBy, nullptr);
    EXPECT_EQ(w.desk->MoneyAmount(), 0);
}

// Hiring runs a service pass straight away for those already waiting. Without it they would stand
// there until some later event started one. Two shoppers with one bag of 20 each bring 40.
TEST(CustomerVisit, AHiredCashierServesEveryWaitingShopperAtOnce) {
    ShopperWorld w;
    w.SetUpgrades(1, 20);
    w.AddRack("Rack A", {0, 0, 5}, 2);
    w.AddRack("Rack B", {3, 0, 5}, 2);
    Customer* a = w.Spawn();
    Customer* b = w.Spawn({3, 0, -10});
    ASSERT_TRUE(w.RunUntil([&] { return a->IsWaitingForCheck && b->IsWaitingForCheck; }, 30));
    int passes = 0;
    w.desk->servedPass.add([&] { ++passes; });
    w.desk->ActivateCashier();
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(w.desk->HasCashier());
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 40; }, 5));
}

TEST(CustomerVisit, ABillValueOfZeroIsLoggedAndBillsWorthOneAreUsed) {
    // The capture is created before the world so that errors logged while the world is being set
    // up are seen too.
    Engine::ScopedLogCapture log;
    ShopperWorld w("", /*billValue*/ 0);
    w.SetUpgrades(2, 30);
    w.AddRack("Rack A", {0, 0, 5}, 3);
    Customer* c = w.Spawn();
    ASSERT_TRUE(w.RunUntil([&] { return c->IsWaitingForCheck; }, 30));
    EXPECT_TRUE(log.sink().contains("moneyAmountPerObject", Engine::LogLevel::Error));
    w.desk->PerformPlayerActionWhenReached();
    Engine::Ref<Customer> ref(c);
    // Waiting until the shopper is gone lets the payment finish before the total is read.
    ASSERT_TRUE(w.RunUntil([&] { return !ref; }, 30));
    // Guarded to bills worth 1: 2 bags × 30 bills.
    EXPECT_EQ(w.desk->MoneyAmount(), 60);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
