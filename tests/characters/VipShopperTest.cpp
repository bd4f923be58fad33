// VIP shoppers on a small store floor: clearing the rack, the tip, the sale pace
// and how they are reported when they pay.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "money/MoneyModifier.h"

namespace Brindlex::Gameplay::shoppers_test::vip_test {

// Answers 25 for the VIP cash grade and leaves all other grades to the in-memory progress. The tip
// can then be told apart from the ordinary cash of 10.
struct VipCash : BoutiqueTest::MemoryStoreProgress {
    float GetGradeValue(System::Progression::UpgradeType type) override {
        return type == System::Progression::UpgradeType::VIPCash ? 25.0f : MemoryStoreProgress::GetGradeValue(type);
    }
};

struct VipStore {
    ShopperWorld w;
    Engine::Prefab vipTemplate;
    explicit VipStore(const std::string& settings = "") : w(settings) {
        w.world->setService<IStoreProgress>(std::make_shared<VipCash>());
        w.SetUpgrades(/*bags*/ 1, /*cash*/ 10, /*speed*/ 2);
        // The template carries five bags while the upgrade is set to one, so a VIP that leaves the
        // rack with five shows that the upgrade does not limit it.
        vipTemplate = w.MakeShopperTemplate<VIP>("VIP", /*bags*/ 5);
        auto* vip = vipTemplate.get()->GetComponent<VIP>();
        vip->tipsPrefab = w.MakeTipsTemplate("VipTip");
        vip->tipsDropDelay = 0.2f;
        vip->tipsDropDuration = 0.4f;
    }
};

TEST(VipShopper, ClearsItsRackUpToItsBagsAndTipsBeforeGoingToTheDesk) {
    VipStore s;
    // Seven goods are more than the five bags can hold, so the rack must end with 7 - 5 = 2.
    FixtureRack* rack = s.w.AddRack("Rack", {4, 0, 4}, 7);
    VIP* v = s.w.SpawnFrom<VIP>(s.vipTemplate);
    ASSERT_TRUE(s.w.RunUntil([&] { return v->HaveItems; }, 20));
    ASSERT_TRUE(s.w.RunUntil([&] { return v->HasDroppedTip(); }, 10));
    // These checks have to come before the next step. They catch the VIP at the moment the tip is
    // down but it has neither set off for the desk nor joined the line.
    EXPECT_FALSE(v->IsMovingToCashbox);
    EXPECT_FALSE(s.w.desk->IsInLine(*v));
    EXPECT_EQ(v->BagsInHand(), 5);
    EXPECT_EQ(rack->items, 2);
    ASSERT_NE(v->DroppedTip(), nullptr);
    EXPECT_NEAR(v->DroppedTip()->transform().position().y, v->transform().position().y + VIP::kTipHeight, 1e-3f);
    s.w.Step(2);
    auto* tip = v->DroppedTip()->GetComponent<Tips>();
    ASSERT_NE(tip, nullptr);
    // The expected value goes through the same modifier as the tip, so the test holds whatever the
    // modifier is. The check above zero rules out a match of 0 with 0.
    EXPECT_EQ(tip->amount, MoneyModifier::ModifyValue(25));
    EXPECT_GT(tip->amount, 0);
    ASSERT_TRUE(s.w.RunUntil([&] { return v->IsWaitingForCheck; }, 20));
}

TEST(VipShopper, WalksAtTheSalePaceOnlyWhenItArrivesDuringASale) {
    struct Case {
        bool sale;
        float speed;
    };
    // Outside a sale the VIP keeps its authored 4, not the shoppers' upgrade speed of 2.
    for (const Case c : {Case{false, 4.0f}, Case{true, 7.0f}}) {
        // The text starts with a comma because it continues a list of settings and is not a
        // document of its own.
        VipStore s(R"(, "VIPSaleSpeed": 7.0)");
        s.w.AddRack("Rack", {4, 0, 4}, 3);
        // The sale has to be set before the spawn, since the VIP settles its pace on arrival.
        s.w.shop->sale = c.sale;
        VIP* v = s.w.SpawnFrom<VIP>(s.vipTemplate);
        s.w.Step(1);
        ASSERT_NE(v->Mover()->agent(), nullptr);
        EXPECT_FLOAT_EQ(v->Mover()->agent()->speed, c.speed) << "sale " << c.sale;
        // A sale starting later does not speed up a VIP already in the store.
        s.w.shop->sale = true;
        s.w.Step(5);
        EXPECT_FLOAT_EQ(v->Mover()->agent()->speed, c.speed) << "sale " << c.sale;
    }
}

TEST(VipShopper, ReportsItselfAsAVipWhenItPays) {
    VipStore s;
    std::vector<bool> reports;
    auto& services = ShopperServices::Of(*s.w.world);
    services.metaIncome = [] { return true; };
    services.customerServiced = [&reports](bool vip) { reports.push_back(vip); };
    s.w.AddRack("Rack A", {4, 0, 4}, 3);
    s.w.AddRack("Rack B", {8, 0, 4}, 3);
    VIP* v = s.w.SpawnFrom<VIP>(s.vipTemplate);
    Customer* plain = s.w.Spawn({2, 0, -10});
    // Both must be waiting before the desk is used, because a single player action is expected to
    // serve the two of them.
    ASSERT_TRUE(s.w.RunUntil([&] { return v->IsWaitingForCheck && plain->IsWaitingForCheck; }, 30));
    s.w.desk->PerformPlayerActionWhenReached();
    ASSERT_TRUE(s.w.RunUntil([&] { return reports.size() == 2; }, 10));
    // The reports are counted by value and not compared in order, so it does not matter which of
    // the two pays first.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), true), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), false), 1);
}

} // namespace Brindlex::Gameplay::shoppers_test::vip_test
