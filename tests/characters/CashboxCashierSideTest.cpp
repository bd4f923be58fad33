// The desk's second side: buying it hires the cashier, who serves the line
// without the player, and the hire is kept for the store's next start.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "characters/CashboxCashierSide.h"
#include "money/PlayerMoney.h"
#include "progression/UpgradeEffects.h"
#include "store/BuildableObject.h"

namespace Brindlex::Gameplay::cashier_side_test {

using namespace Brindlex::Gameplay::shoppers_test;

// Pointers into one ShopperWorld, so they are good only while that world lives. The build object
// takes the payments, the side is what it reveals, and the wallet pays.
struct DeskSide {
    BuildableObject* build = nullptr;
    GameObject* side = nullptr;
    PlayerMoney* wallet = nullptr;
};

// Builds the side in the order the game objects depend on: components and links are set inside one
// batch, a step runs, then Initialize is called. When this returns the side is expected to be
// inactive, although it was created without being hidden here.
DeskSide MakeDeskSide(ShopperWorld& w, int64_t cost) {
    DeskSide d;
    w.world->BeginBatch();
    auto* zone = w.world->CreateGameObject("Cash Desk Side Build");
    zone->transform().setPosition({-4, 0, 0});
    d.build = zone->AddComponent<BuildableObject>();
    d.build->cost = cost;
    d.side = w.world->CreateGameObject("Cash Desk Side");
    d.side->AddComponent<CashboxCashierSide>();
    d.build->buildObject = d.side;
    d.wallet = w.world->CreateGameObject("Wallet")->AddComponent<PlayerMoney>();
    w.world->EndBatch();
    w.Step(1);
    d.build->Initialize();
    return d;
}

TEST(CashboxCashierSide, BuyingTheSecondSideHiresACashierWhoServesWithoutThePlayer) {
    ShopperWorld w;
    w.SetUpgrades(1, 20);
    w.AddRack("Rack A", {0, 0, 5}, 2);
    w.AddRack("Rack B", {3, 0, 5}, 2);
    DeskSide d = MakeDeskSide(w, 300);
    EXPECT_FALSE(d.side->activeSelf()) << "hidden until bought";

    Customer* first = w.Spawn();
    ASSERT_TRUE(w.RunUntil([&] { return first->IsWaitingForCheck; }, 30));
    // Two more seconds of waiting show that the shopper is stuck for want of service, not just
    // caught in the moment before it.
    w.RunFor(2);
    EXPECT_TRUE(first->IsWaitingForCheck) << "nobody serves before the side is built";
    EXPECT_EQ(w.desk->MoneyAmount(), 0);
    EXPECT_FALSE(w.desk->HasCashier());

    d.wallet->AddMoney(1000, 0);
    // Build is repeated until the purchase completes. The limit of 200 calls turns a purchase that
    // never completes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && !d.build->completed(); ++i) d.build->Build();
    ASSERT_TRUE(d.build->completed());
    // 1000 added less the cost of 300 leaves 700, so repeated Build calls never charge more than
    // the price in total.
    EXPECT_EQ(d.wallet->Money(), 700);
    EXPECT_TRUE(d.side->activeSelf());
    EXPECT_TRUE(w.desk->HasCashier());
    EXPECT_TRUE(w.progress->cashierBought) << "kept for the next start";
    EXPECT_FALSE(first->IsWaitingForCheck) << "the hire serves whoever waits";
    // One bag of goods worth 20, paid in bills of 10, makes 2 bills and 20 on the desk.
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 20; }, 5));

    // A shopper arriving later is served at once, with no player anywhere near.
    Customer* later = w.Spawn({3, 0, -10});
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 40; }, 40));
    (void)later;
}

TEST(CashboxCashierSide, ARestoredSideShowsWithoutHiringAgain) {
    ShopperWorld w;
    DeskSide d = MakeDeskSide(w, 300);
    // The wallet gets no money in this test, so completion here does not go through payment. The
    // argument true marks the restore path, which must show the side but leave the saved hire
    // unwritten.
    d.build->CompleteBuild(true);
    EXPECT_TRUE(d.side->activeSelf());
    EXPECT_FALSE(w.progress->cashierBought) << "a restore writes nothing; the desk reads the saved hire at its start";
}

TEST(CashboxCashierSide, HiringFromTheStaffMenuTakesTheDeskSideOffSale) {
    ShopperWorld w;
    DeskSide d = MakeDeskSide(w, 300);
    // The return value tells whether a sale was closed: 0 here because there is no hire, and 0
    // again at the end because the side is already built.
    EXPECT_EQ(CashboxCashierSide::TakeOffSaleOnceHired(*w.world), 0) << "on sale while nobody is hired";
    EXPECT_FALSE(d.build->completed());

    // The staff menu's row: the hire is saved, then its effect applies.
    w.progress->BuyCashier();
    // Applying the upgrade must reach both the desk and the build object. The wallet is still
    // unfunded, so the side completes without a payment.
    System::Progression::UpgradeEffects::Apply(*w.world, System::Progression::UpgradeType::Cashier, 1);
    EXPECT_TRUE(w.desk->HasCashier());
    ASSERT_TRUE(d.build->completed()) << "the same cashier cannot be sold twice";
    EXPECT_TRUE(d.side->activeSelf());
    EXPECT_EQ(w.progress->built, std::vector<std::string>{"Cash Desk Side Build"}) << "restored as built on the next start";

    d.wallet->AddMoney(1000, 0);
    // Fifty calls on a completed build must leave the full 1000 in place, where one further sale
    // would take 300.
    for (int i = 0; i < 50; ++i) d.build->Build();
    EXPECT_EQ(d.wallet->Money(), 1000) << "nothing more is taken for it";
    EXPECT_EQ(CashboxCashierSide::TakeOffSaleOnceHired(*w.world), 0);
    EXPECT_EQ(w.progress->built.size(), 1u) << "recorded once";
}

} // namespace Brindlex::Gameplay::cashier_side_test
