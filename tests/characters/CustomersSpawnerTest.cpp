/*
 * Runs the customer spawner against a stocked store and checks when it creates shoppers, which
 * kind it picks and when it holds back. Some tests let the world's clock drive it and record the
 * times; others call SpawnDelay or CreateCustomerAtRandomPoint directly to separate the choice
 * from the timing. Room in the shop, the round and the robber switch are read from shared state,
 * so tests change that state and watch the spawner respond. A long run then checks that claims,
 * places and counts return to their starting values.
 */
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "characters/Karen.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// The spawner is placed under the shop and receives its prefabs and delay before the batch ends.
// The same prefab serves as VIP, so timing tests do not depend on which kind is drawn.
CustomersSpawner* AddSpawner(ShopperWorld& w, Engine::Prefab shopper, Engine::Vector2 delay) {
    w.world->BeginBatch();
    GameObject* g = w.world->CreateGameObject("Spawner", &w.shop->transform());
    auto* s = g->AddComponent<CustomersSpawner>();
    s->customersPrefabs = {shopper};
    s->VIPPrefab = shopper;
    s->delayBetweenCustomers = delay;
    w.world->EndBatch();
    return s;
}

// Times at which the spawner created its visitors.
std::vector<double> SpawnTimes(ShopperWorld& w, CustomersSpawner* s, float seconds) {
    std::vector<double> times;
    int seen = 0;
    // Seconds become steps of 0.01, so 9.5 seconds is 950 steps and each recorded time is exact to
    // about one step.
    const int frames = static_cast<int>(seconds * 100);
    for (int i = 0; i < frames; ++i) {
        w.world->Step(0.01f);
        // A loop and not an if, so that two shoppers created in one step would both be recorded.
        while (seen < s->spawnedCustomers) {
            times.push_back(w.Now());
            ++seen;
        }
    }
    return times;
}

TEST(CustomersSpawner, FirstThreeComeAtHalfTheDelayThenTheFullDelay) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    for (int i = 0; i < 6; ++i) w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 2, 0, 5}, 50);
    w.shop->totalRacks = 12;  // half the store is built: q = 0.5, divisor lerp(1, 2, 0.5) = 1.5
    CustomersSpawner* s = AddSpawner(w, w.shopperTemplate, {3, 3});
    const auto t = SpawnTimes(w, s, 9.5f);
    ASSERT_GE(t.size(), 5u);
    // This gives half = 1 second and full = 2 seconds. Gaps of 1, 1, 2 and 2 put the fifth shopper
    // 6 seconds after the first, inside the 9.5 second window.
    const double half = 3.0 / 1.5 / 2, full = 3.0 / 1.5;
    EXPECT_NEAR(t[1] - t[0], half, 0.03);
    EXPECT_NEAR(t[2] - t[1], half, 0.03);
    EXPECT_NEAR(t[3] - t[2], full, 0.03);
    EXPECT_NEAR(t[4] - t[3], full, 0.03);
}

// The divisor goes from 1 with no racks unlocked to 2 with the whole store: 6 stays 6 at q = 0,
// becomes 6 / 1.5 = 4 at 0.5 and 6 / 2 = 3 at 1.
TEST(CustomersSpawner, DelayDividedByTheRateOnlyAsRacksUnlock) {
    ShopperWorld w;  // customersSpawnRateIncreaseWhenAllRacksUnlocked 2
    w.world->BeginBatch();
    auto* s = w.world->CreateGameObject("Spawner")->AddComponent<CustomersSpawner>();
    s->keySpawn = true;
    w.world->EndBatch();
    // Setting the count to 3 puts the spawner past its opening shoppers. With 2 the halving still
    // applies, so 6 / 2 / 2 gives 1.5 below.
    s->spawnedCustomers = 3;
    struct Case { float q; float expected; };
    for (Case c : {Case{0, 6}, Case{0.5f, 4}, Case{1, 3}}) EXPECT_FLOAT_EQ(s->SpawnDelay(6, c.q), c.expected) << c.q;
    s->spawnedCustomers = 2;
    EXPECT_FLOAT_EQ(s->SpawnDelay(6, 1), 1.5f);
}

TEST(CustomersSpawner, NobodyIsCreatedWhileTheShopIsFull) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    FixtureRack* rack = w.AddRack("Rack A", {0, 0, 5}, 50);  // capacity 1
    (void)rack;
    CustomersSpawner* s = AddSpawner(w, w.shopperTemplate, {1, 1});
    // The first shopper comes almost at once instead of after a delay.
    w.RunFor(0.1f);
    ASSERT_EQ(s->spawnedCustomers, 1);
    // The one shopper is inside: several spawn delays pass without a second one.
    w.RunFor(4);
    EXPECT_EQ(s->spawnedCustomers, 1);
    EXPECT_EQ(w.LiveShoppers(), 1u);
    // Room again: the next delay brings one.
    w.AddRack("Rack B", {3, 0, 5}, 50);
    // A little over one delay of 1 second is enough, as the second rack raises the capacity and
    // makes room for another shopper.
    w.RunFor(1.1f);
    EXPECT_EQ(s->spawnedCustomers, 2);
}

// Neither gate discards waiting time. After 3 seconds held back, the next shopper appears within
// 0.1 seconds of the gate opening instead of after a new delay.
TEST(CustomersSpawner, SpawningWaitsWhileDisabledAndForTheRound) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    for (int i = 0; i < 4; ++i) w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 2, 0, 5}, 50);
    bool round = false;
    // The function captures the local flag by reference, so changing round later is what the
    // spawner sees. The flag must therefore outlive the stepping.
    ShopperServices::Of(*w.world).roundInProgress = [&] { return round; };
    CustomersSpawner* s = AddSpawner(w, w.shopperTemplate, {1, 1});
    w.RunFor(3);
    EXPECT_EQ(s->spawnedCustomers, 0);
    round = true;
    w.RunFor(0.1f);
    EXPECT_EQ(s->spawnedCustomers, 1);
    s->SpawnEnabled = false;
    w.RunFor(3);
    EXPECT_EQ(s->spawnedCustomers, 1);
    s->SpawnEnabled = true;
    w.RunFor(0.1f);
    EXPECT_EQ(s->spawnedCustomers, 2);
}

TEST(CustomersSpawner, VipChanceAndForcedVip) {
    ShopperWorld w;
    Engine::Prefab vip = w.MakeShopperTemplate<VIP>("VIP");
    w.SetUpgrades(1, 10);
    for (int i = 0; i < 8; ++i) w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 2, 0, 5}, 50);
    w.world->BeginBatch();
    auto* s = w.world->CreateGameObject("Spawner")->AddComponent<CustomersSpawner>();
    s->keySpawn = true;
    s->customersPrefabs = {w.shopperTemplate};
    s->VIPPrefab = vip;
    w.world->EndBatch();
    w.Step(1);
    // At 100 the draw cannot miss, so a single shopper is enough to check it. At 0 it cannot hit,
    // and twenty are created to make a stray VIP likely to show.
    s->SetVipChance(100);
    EXPECT_NE(s->CreateCustomerAtRandomPoint()->GetComponent<VIP>(), nullptr);
    // A negative chance is raised to 0 when stored, not merely treated as 0 when drawing.
    s->SetVipChance(-20);
    EXPECT_EQ(s->VIPChance, 0);
    int vips = 0;
    for (int i = 0; i < 20; ++i) vips += s->CreateCustomerAtRandomPoint()->GetComponent<VIP>() != nullptr;
    EXPECT_EQ(vips, 0);
    // The force flag wins over a chance of 0 and is cleared by the spawn that uses it, so it
    // yields one VIP per request.
    s->ForceVIPSpawn = true;
    EXPECT_NE(s->CreateCustomerAtRandomPoint()->GetComponent<VIP>(), nullptr);
    EXPECT_FALSE(s->ForceVIPSpawn);
}

// Two desk places for up to five shoppers make the desk a bottleneck, and racks can run dry
// between restocks. The visits therefore take different paths, and each must still release its
// rack, its place and its count.
TEST(CustomersSpawner, EveryShopperEventuallyLeavesAndTheBooksBalance) {
    ShopperWorld w("", 10, /*desk places*/ 2);
    w.SetUpgrades(3, 20);
    std::vector<FixtureRack*> racks;
    for (int i = 0; i < 5; ++i) racks.push_back(w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 2, 0, 5}, 6));
    bool round = true;
    ShopperServices::Of(*w.world).roundInProgress = [&] { return round; };
    CustomersSpawner* s = AddSpawner(w, w.shopperTemplate, {1, 3});
    // A player who comes by the desk now and then, and restocks.
    for (int second = 0; second < 120; ++second) {
        w.RunFor(1);
        // Serving every fourth second lets a line build up in between, while racks are looked at
        // every tenth second and refilled if below 3.
        if (second % 4 == 0) w.desk->PerformPlayerActionWhenReached();
        if (second % 10 == 0)
            for (auto* r : racks)
                if (r->items < 3) r->Restock(3);
        // Checked each second and not just at the end, because a count that strays and comes back
        // would look right afterwards.
        ASSERT_LE(w.shop->customersInShop, 5);
        ASSERT_GE(w.shop->customersInShop, 0);
    }
    EXPECT_GT(s->spawnedCustomers, 10);
    // Ending the round stops new arrivals, so the store can drain. The desk is now served every
    // second, and the loop gives up after 120 seconds if someone is stuck.
    round = false;
    for (int second = 0; second < 120 && w.LiveShoppers() > 0; ++second) {
        w.RunFor(1);
        w.desk->PerformPlayerActionWhenReached();
    }
    EXPECT_EQ(w.LiveShoppers(), 0u);
    EXPECT_EQ(w.shop->customersInShop, 0);
    // Both totals are compared with the number spawned, as equal increments and decrements alone
    // would not reveal a shopper that was never counted.
    EXPECT_EQ(w.shop->increments, s->spawnedCustomers);
    EXPECT_EQ(w.shop->decrements, s->spawnedCustomers);
    for (auto* r : racks) {
        EXPECT_EQ(r->claimedBy, nullptr);
        EXPECT_FALSE(r->busy);
    }
    EXPECT_TRUE(w.desk->Customers().empty());
    EXPECT_EQ(w.desk->FreeSpots().size(), 2u);
    EXPECT_GT(w.desk->MoneyAmount(), 0);
    // Bills are worth 10, so a total that is not a multiple of 10 would mean a payment in
    // something other than whole bills.
    EXPECT_EQ(w.desk->MoneyAmount() % 10, 0);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// A range of 60 to 61 always yields 60, as a draw of whole numbers that leaves out the upper end
// does. A fractional draw would give gaps spread between the two and fail the 0.02 tolerance.
TEST(CustomersSpawner, RobbersComeExactlyEverySixtySecondsWithARangeOfSixtyToSixtyOne) {
    BoutiqueTest::TestEnvironment env;  // holds the override below for the shopper world
    Engine::Resources::SetOverride("templates/TestRobber.json", R"({"name": "TestRobber"})");
    ShopperWorld w(R"(, "robberPrefab": "TestRobber")");
    w.SetUpgrades(1, 10);
    ShopperServices::Of(*w.world).remoteRobber = [] { return true; };
    w.world->BeginBatch();
    auto* s = w.world->CreateGameObject("Spawner")->AddComponent<CustomersSpawner>();
    s->robbersEnabled = true;
    s->delayBetweenRobbers = {60, 61};
    // A delay of 1000 seconds keeps ordinary shoppers from coming at regular intervals during the
    // run.
    s->delayBetweenCustomers = {1000, 1000};
    w.world->EndBatch();
    std::vector<double> times;
    size_t seen = 0;
    // 18100 steps of 0.01 make 181 seconds, just enough for robbers at about 60, 120 and 180. A
    // robber at the very start would make four.
    for (int i = 0; i < 18100; ++i) {
        w.world->Step(0.01f);
        size_t n = 0;
        // Robbers are recognised by name among the shop's children. The test template has no
        // components, so nothing of its own makes one leave and n can be compared with the number
        // already seen.
        for (auto* t : w.shop->transform().children()) n += t->gameObject().name().find("TestRobber") != std::string::npos;
        while (seen < n) {
            times.push_back(w.Now());
            ++seen;
        }
    }
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 60, 0.02);
    EXPECT_NEAR(times[2] - times[1], 60, 0.02);
}

// Here remoteRobber is left as the world sets it, while robbersEnabled is true. With delays of 1
// to 2 seconds, 10 seconds would bring several robbers if the spawner's own flag were enough.
TEST(CustomersSpawner, RobbersNeedTheirRemoteSwitch) {
    BoutiqueTest::TestEnvironment env;  // holds the override below for the shopper world
    Engine::Resources::SetOverride("templates/TestRobber.json", R"({"name": "TestRobber"})");
    ShopperWorld w(R"(, "robberPrefab": "TestRobber")");
    w.world->BeginBatch();
    auto* s = w.world->CreateGameObject("Spawner")->AddComponent<CustomersSpawner>();
    s->robbersEnabled = true;
    s->delayBetweenRobbers = {1, 2};
    s->delayBetweenCustomers = {1000, 1000};
    w.world->EndBatch();
    w.RunFor(10);
    for (auto* t : w.shop->transform().children()) EXPECT_EQ(t->gameObject().name().find("TestRobber"), std::string::npos);
}

// A forced VIP goes ahead of a requested Karen, and the request stays set for the spawn after it.
// It is cleared when she is actually created, so a spawn that goes to someone else does not use it
// up.
TEST(CustomersSpawner, ARequestedKarenWaitsForTheNextOrdinarySpawnNotAVip) {
    ShopperWorld w;
    Engine::Prefab vip = w.MakeShopperTemplate<VIP>("VIP");
    Engine::Prefab karen = w.MakeShopperTemplate<Karen>("Karen");
    w.SetUpgrades(1, 10);
    for (int i = 0; i < 6; ++i) w.AddRack("Rack " + std::to_string(i), {static_cast<float>(i) * 2, 0, 5}, 50);
    w.world->BeginBatch();
    auto* s = w.world->CreateGameObject("Spawner")->AddComponent<CustomersSpawner>();
    s->keySpawn = true;
    s->customersPrefabs = {w.shopperTemplate};
    s->VIPPrefab = vip;
    s->karenPrefab = karen;
    w.world->EndBatch();
    w.Step(1);
    s->spawnKaren = true;
    s->ForceVIPSpawn = true;
    EXPECT_NE(s->CreateCustomerAtRandomPoint()->GetComponent<VIP>(), nullptr);
    EXPECT_TRUE(s->spawnKaren);
    GameObject* k = s->CreateCustomerAtRandomPoint();
    EXPECT_NE(k->GetComponent<Karen>(), nullptr);
    EXPECT_FALSE(s->spawnKaren);
    // A step runs before Instance is read, which gives the new shopper a frame to come to life in
    // the world.
    w.Step(1);
    ASSERT_EQ(Karen::Instance(), k->GetComponent<Karen>());
    // Only one at a time: a second request while she is in the store gives an ordinary shopper.
    s->spawnKaren = true;
    // The request is refused while she is present but not dropped: spawnKaren stays true
    // afterwards, so it is still pending.
    EXPECT_EQ(s->CreateCustomerAtRandomPoint()->GetComponent<Karen>(), nullptr);
    EXPECT_TRUE(s->spawnKaren);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
