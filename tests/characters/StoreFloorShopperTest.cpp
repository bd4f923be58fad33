/*
 * Sends shoppers through a store's own rack, desk and shop counters and checks that goods, bags,
 * money and customer counts agree at each stage. Each test has a world to itself and follows the
 * same order: upgrades and racks first, then the store opens and the round starts, and then
 * shoppers come in. After that the tests advance simulated time with Step, RunFor and RunUntil.
 * Results are read back from the rack's goods and claim, from the shopper, and from the counts
 * kept by realShop.
 */
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "money/MoneyCollectable.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// The store's own Shop, Rack and money pile, with shoppers walking the navigation mesh.
TEST(StoreFloorShopper, SpawnedShopperTakesFromAStoreRackPaysOntoThePileAndLeaves) {
    ShopperWorld w("", 10, 3, 6, /*storeShop*/ true);
    // Two bags against three goods must leave one behind. 25 is not a multiple of the bill of 10,
    // so the payment shows the remainder being dropped: 2 bills per bag, 40 in all and not 50.
    w.SetUpgrades(/*bags*/ 2, /*cash*/ 25);
    Rack* rack = w.AddStoreRack("Rack A", {2, 0, 5}, 3);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    // One stocked rack gives a limit of one shopper, which is why a single spawn is enough to fill
    // the shop below.
    ASSERT_EQ(w.realShop->maxCustomersInShopCount, 1);
    ASSERT_EQ(ICustomerShop::Current()->UnlockedRacksRatio(), 1.0f);

    w.world->BeginBatch();
    auto* spawner = w.world->CreateGameObject("Spawner", &w.realShop->transform())->AddComponent<CustomersSpawner>();
    spawner->customersPrefabs = {w.shopperTemplate};
    spawner->VIPPrefab = w.shopperTemplate;
    // The waits below add up to about 90 s at most, so a delay of 100 keeps a second shopper out
    // of the counts.
    spawner->delayBetweenCustomers = {100, 100};
    w.world->EndBatch();
    ASSERT_TRUE(w.RunUntil([&] { return spawner->spawnedCustomers == 1; }, 0.1f));  // a frame to start, one to wait
    w.Step(1);  // the shopper's first run
    auto shoppers = w.world->FindObjectsOfType<Customer>();
    ASSERT_EQ(shoppers.size(), 1u);
    Customer* c = shoppers[0];
    // The reference turns false once the shopper is destroyed. The departure can then be awaited
    // without touching c, which dangles by that time.
    Engine::Ref<Customer> ref(c);
    EXPECT_EQ(rack->GetCustomer<Customer>(), c);
    EXPECT_EQ(w.realShop->customersInShopCount, 1);
    EXPECT_TRUE(w.realShop->ShopIsFull());

    // Goods come off one per take interval (0.25 s).
    ASSERT_TRUE(w.RunUntil([&] { return rack->ItemsLeft() == 2; }, 20, 0.01f));
    // Both waits poll in steps of 0.01, so a take is noticed about one step late at worst and the
    // measured gap stays within the tolerance of 0.02.
    const double first = w.Now();
    ASSERT_TRUE(w.RunUntil([&] { return rack->ItemsLeft() == 1; }, 2, 0.01f));
    EXPECT_NEAR(w.Now() - first, 0.25, 0.02);
    // Four take intervals pass without another take: the shopper stops at its two bags although
    // the rack still has a good.
    w.RunFor(1);
    EXPECT_EQ(rack->ItemsLeft(), 1);
    ASSERT_TRUE(w.RunUntil([&] { return c->BagsInHand() == 2; }, 2));  // the bags land after their jump

    ASSERT_TRUE(w.RunUntil([&] { return c->IsWaitingForCheck; }, 30));
    // The claim is given up before payment, so the rack is free for another shopper while this one
    // still waits at the desk.
    EXPECT_EQ(rack->claimant().get(), nullptr);
    w.desk->PerformPlayerActionWhenReached();
    // 2 bags × (25 div 10) = 4 bills of 10, each landing on a drop point.
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 40 && !w.desk->IsBusy(); }, 5));
    EXPECT_EQ(w.desk->MoneyCount(), 4);
    EXPECT_EQ(w.progress->cashboxMoney, 40);  // saved while the round runs
    for (auto* bill : w.world->FindObjectsOfType<MoneyCollectable>()) EXPECT_TRUE(bill->CanCollect());

    ASSERT_TRUE(w.RunUntil([&] { return !ref; }, 30));
    EXPECT_EQ(w.realShop->customersInShopCount, 0);
}

// The shopper may carry three, but the rack is emptied after its first take, so it has to settle
// for one bag.
TEST(StoreFloorShopper, TakingStopsWhenTheStoreRackRunsOut) {
    ShopperWorld w("", 10, 3, 6, true);
    w.SetUpgrades(3, 10);
    Rack* rack = w.AddStoreRack("Rack A", {2, 0, 5}, 3);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    Customer* c = w.Spawn();
    w.Step(1);
    ASSERT_EQ(rack->GetCustomer<Customer>(), c);
    ASSERT_TRUE(w.RunUntil([&] { return rack->ItemsLeft() == 2; }, 20));
    // A robber clears the rest meanwhile.
    rack->SetActiveItems(0);
    rack->SyncShopLimit();
    // Two seconds cover eight take intervals, so a take that kept running on the empty rack would
    // show up as a second bag.
    w.RunFor(2);
    EXPECT_EQ(rack->ItemsLeft(), 0);
    EXPECT_EQ(c->BagsInHand(), 1);
    EXPECT_FALSE(rack->IsBusy());
    EXPECT_EQ(w.realShop->maxCustomersInShopCount, 0);
}

TEST(StoreFloorShopper, WithEveryRackClaimedAShopperWalksOutAndTheStoreCountBalances) {
    ShopperWorld w("", 10, 3, 6, true);
    w.SetUpgrades(1, 10);
    Rack* rack = w.AddStoreRack("Rack A", {2, 0, 5}, 3);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    Customer* holder = w.Spawn();
    // This step lets the holder claim the rack before the second shopper exists, which settles who
    // gets it.
    w.Step(1);
    Customer* late = w.Spawn({1, 0, -10});
    Engine::Ref<Customer> lateRef(late);
    w.Step(1);
    EXPECT_EQ(rack->GetCustomer<Customer>(), holder);
    EXPECT_EQ(late->Rack(), nullptr);
    // The late shopper is turned away without being counted. If its exit lowered the count all the
    // same, the count would reach 0 with the holder still inside.
    EXPECT_EQ(w.realShop->customersInShopCount, 1);
    ASSERT_TRUE(w.RunUntil([&] { return !lateRef; }, 20));
    EXPECT_EQ(w.realShop->customersInShopCount, 1);
    EXPECT_EQ(rack->GetCustomer<Customer>(), holder);
}

TEST(StoreFloorShopper, AfterASpeedUpgradeEveryShopperInTheStoreWalksAtTheNewSpeed) {
    ShopperWorld w("", 10, 3, 6, /*storeShop*/ true);
    w.SetUpgrades(/*bags*/ 1, /*cash*/ 10, /*speed*/ 3);
    // One rack for each shopper: with a single rack the second would be walking out instead of
    // staying in the store.
    w.AddStoreRack("Rack A", {2, 0, 5}, 3);
    w.AddStoreRack("Rack B", {6, 0, 5}, 3);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    Customer* shoppers[] = {w.Spawn({0, 0, -10}), w.Spawn({4, 0, -10})};
    w.Step(2);
    auto speedOf = [](Customer* c) { return c->GetComponent<Engine::NavAgent>()->speed; };
    for (Customer* c : shoppers) EXPECT_FLOAT_EQ(speedOf(c), 3.0f);
    w.SetUpgrades(1, 10, /*speed*/ 5.5f);
    // No frame runs between this call and the checks, so the new speed has to reach both agents at
    // once, not at their next update.
    w.realShop->SetCustomersSpeed();
    for (Customer* c : shoppers) EXPECT_FLOAT_EQ(speedOf(c), 5.5f);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
