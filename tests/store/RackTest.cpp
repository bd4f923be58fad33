/*
 * Drives a rack through restocking, taking and its label in a small scene built by hand. Objects
 * are made between BeginBatch and EndBatch, then a first Step lets them run before goods are set
 * or the player acts. Time passes in Step calls alone, so the delays and flight times checked here
 * come from frame counts; a Step without a length lasts 0.02 s. After that the tests compare the
 * goods in hand with the slots filled.
 */
#include <gtest/gtest.h>

#include "progression/PurchaseServices.h"

#include <vector>

#include "StoreScene.h"
#include "money/MoneyCollectable.h"
#include "platform/core/Random.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerItemsStack.h"
#include "services/RemoteConfigLoader.h"
#include "store/InterstitialOnTrigger.h"

using Brindlex::Gameplay::Rack;

namespace {

class RackTest : public BoutiqueTest::StoreScene {};

TEST_F(RackTest, BagsFlyOntoEmptySlotsEightyMillisecondsApart) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 5);
    MakePlayer(6);
    world->EndBatch();
    Step(1);
    rack->SetActiveItems(2);  // 3 free slots
    for (int i = 0; i < 5; ++i) inventory->AddItem();
    std::vector<double> leftAt;
    int carried = inventory->ItemsCount();
    rack->PerformPlayerActionWhenReached();
    // The first bag leaves inside the call itself, so its time is noted here and the count is read
    // again. Had it left a frame later, the loop would note a fourth time and the size check below
    // would fail.
    leftAt.push_back(Now());
    carried = inventory->ItemsCount();
    for (int f = 0; f < 100; ++f) {
        Step(1, 0.01f);
        if (inventory->ItemsCount() != carried) {
            carried = inventory->ItemsCount();
            leftAt.push_back(Now());
        }
    }
    ASSERT_EQ(leftAt.size(), 3u);
    EXPECT_EQ(inventory->ItemsCount(), 2) << "two bags stay with the player";
    for (size_t i = 1; i < leftAt.size(); ++i) {
        EXPECT_GE(leftAt[i] - leftAt[i - 1], 0.08 - 1e-6);
        // A bag can leave up to one 0.01 s frame after its 0.08 s are over, hence 0.09 as the
        // upper bound.
        EXPECT_LE(leftAt[i] - leftAt[i - 1], 0.09 + 1e-6);
    }
    EXPECT_TRUE(rack->IsFull());
    EXPECT_EQ(rack->labelCaption(), "5/5");
}

TEST_F(RackTest, EachBagPlacedAsksForAnAdOnlyWithAutomaticAdsOff) {
    struct Case { bool noAutoFS; int requests; };
    for (Case c : {Case{false, 0}, Case{true, 3}}) {
        SCOPED_TRACE(c.noAutoFS ? "noAutoFS on" : "noAutoFS off");
        // Each case gets a newly booted world, so the rack, the player and the ad callback start
        // afresh.
        Boot(DefaultSettings());
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS = c.noAutoFS;
        int requests = 0;
        Brindlex::System::Progression::PurchaseServices::Of(*world).interstitialOnTrigger = [&] { ++requests; };
        world->BeginBatch();
        MakeShop();
        auto* rack = MakeRack("Rack 1", 5);
        MakePlayer(6);
        world->EndBatch();
        Step(1);
        rack->SetActiveItems(2);
        for (int i = 0; i < 5; ++i) inventory->AddItem();
        rack->PerformPlayerActionWhenReached();
        Step(50, 0.01f);
        EXPECT_TRUE(rack->IsFull());
        // Five bags are carried and three slots are free, so three requests are due with the
        // setting on: one per bag placed, not one per visit.
        EXPECT_EQ(requests, c.requests) << "three bags placed";
        // The settings are static and outlive the world, so they are put back before the next case
        // or test.
        Brindlex::System::RemoteConfigLoader::Reset();
    }
}

TEST_F(RackTest, SlotOfAGoodStillInFlightCountsAsTaken) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 3, true);
    MakePlayer(4);
    world->EndBatch();
    Step(1);
    inventory->AddItem();
    rack->PerformPlayerActionWhenReached();
    // The slot is taken as the bag leaves the hand: 3 slots less 1 in flight gives 2, with nothing
    // landed yet.
    EXPECT_EQ(rack->Shortage(), 2);
    // 5 frames of 0.02 s make 0.1 s, well short of the 0.25 s jump.
    Step(5, 0.02f);  // the restock has ended, the good is still flying (jump 0.25 s)
    ASSERT_FALSE(rack->isReplenishing());
    for (int i = 0; i < 3; ++i) inventory->AddItem();
    rack->PerformPlayerActionWhenReached();
    Step(60, 0.02f);
    EXPECT_TRUE(rack->IsFull());
    // If the slot of the flying good counted as free, all three bags would leave and none would
    // stay in hand.
    EXPECT_EQ(inventory->ItemsCount(), 1) << "only two bags were needed";
}

TEST_F(RackTest, NoRestockWhileBillsAreCarried) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 3, true);
    MakePlayer(3);
    // The pile of bills sits on the same object as the bag inventory, so the player holds both
    // kinds at once.
    auto* pile = inventory->gameObject().AddComponent<Brindlex::Gameplay::PlayerItemsStack>();
    world->EndBatch();
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    billTemplate->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    world->EndTemplate();
    pile->CreateMoneyStackAtStart(10, 10, Engine::Prefab{"Bill", billTemplate});
    Step(1);
    inventory->AddItem();
    rack->PerformPlayerActionWhenReached();
    // 0.4 s is long enough for a bag to leave and land, so an empty rack means the restock was
    // refused, not late.
    Step(20);
    EXPECT_TRUE(rack->IsEmpty());
    EXPECT_EQ(inventory->ItemsCount(), 1);
}

TEST_F(RackTest, TakingStopsWhenTheRackRunsOut) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 4);
    auto* shopper = Make("Shopper", nullptr, {0, 0, 2});
    std::vector<Engine::Ref<Engine::GameObject>> bags;
    for (int i = 0; i < 3; ++i) {
        auto* b = Make("ShopperBag" + std::to_string(i), shopper);
        b->SetActive(false);
        bags.emplace_back(b);
    }
    world->EndBatch();
    shop->SetRoundInProgress(true);
    Step(1);
    rack->SetActiveItems(2);
    // The count must start at 1, or the 0 at the end would not show a single lowering.
    ASSERT_EQ(shop->maxCustomersInShopCount, 1);
    auto h = rack->StartSequence(rack->TakeItems(bags));
    Step(100);
    // With a third bag still to fill and no goods left, the sequence must end by itself rather
    // than wait for a restock.
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(rack->IsEmpty());
    EXPECT_FALSE(rack->IsBusy());
    int shown = 0;
    for (auto& b : bags) shown += b->activeSelf();
    EXPECT_EQ(shown, 2) << "two goods were there to take";
    // Two goods were taken, yet the count went from 1 to 0: it is lowered per sequence, not per
    // good.
    EXPECT_EQ(shop->maxCustomersInShopCount, 0) << "lowered once";
}

TEST_F(RackTest, InstantReplenishPartialShowsTheFirstHiddenSlotsWithTheirDelays) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 5);
    world->EndBatch();
    Step(1);
    // Hidden slots 1 and 4 (shown 0, 2, 3).
    rack->items[1]->SetActive(false);
    rack->items[4]->SetActive(false);
    rack->InstantReplenishPartial(2);
    // The slots count as filled right after the call, while their goods still have no size.
    EXPECT_TRUE(rack->IsFull());
    EXPECT_EQ(rack->labelCaption(), "5/5");
    Step(7, 0.02f);  // 0.14 s: slot 1 (delay 0.15) has not begun to grow
    EXPECT_EQ(rack->items[1]->transform().localScale().x, 0.0f);
    // 17 frames in all: past the 0.15 s of slot 1, short of the 0.6 s of slot 4. The delay goes by
    // slot number, 0.15 s times 1 and times 4, not by the order of filling.
    Step(10, 0.02f);  // 0.34 s
    EXPECT_GT(rack->items[1]->transform().localScale().x, 0.0f);
    EXPECT_EQ(rack->items[4]->transform().localScale().x, 0.0f) << "slot 4 waits 0.6 s";
    Step(60, 0.02f);
    EXPECT_NEAR(rack->items[4]->transform().localScale().x, 1.0f, 1e-6f);
}

TEST_F(RackTest, TheLabelReadsGoodsAgainstSlotsAndStaysUpAWhileAfterThePlayerLeaves) {
    world->BeginBatch();
    MakeShop();
    auto* rack = MakeRack("Rack 1", 4, /*emptyAtStart*/ true);
    MakePlayer(4);
    auto* label = Make("Label", &rack->gameObject(), {0, 2, 0});
    label->transform().setLocalScale(Engine::Vector3(2));
    auto* text = Make("Text", label)->AddComponent<Engine::WorldLabel>();
    auto* sign = Make("Exclamation", &rack->gameObject(), {0, 3, 0});
    auto* shopper = Make("Shopper", nullptr, {0, 0, 2});
    std::vector<Engine::Ref<Engine::GameObject>> shopperBags;
    for (int i = 0; i < 2; ++i) {
        shopperBags.emplace_back(Make("ShopperBag" + std::to_string(i), shopper));
        shopperBags.back()->SetActive(false);
    }
    rack->labelTransform = label;
    rack->labelText = text;
    text->worldHeight = 0.5f;
    rack->labelShownTime = 1.0f;
    rack->exclamationLabel = sign;
    world->EndBatch();
    // A camera straight down the z axis: 100 pixels per unit.
    world->service<Engine::UiSystem>()->setWorldToScreen([](const Engine::Vector3& p, Engine::Vector2& s) {
        // Depth is dropped, so the size on screen depends on world height and scale alone.
        s = {p.x * 100, p.y * 100};
        return true;
    });
    Step(1);
    EXPECT_EQ(text->text, "0/4");
    EXPECT_TRUE(sign->activeSelf()) << "an empty rack shows its sign";
    auto& ui = *world->service<Engine::UiSystem>();
    // The caption is already written while the label is hidden, so text and visibility are checked
    // apart.
    EXPECT_EQ(text->PixelSize(ui), 0.0f) << "hidden until the player comes near";

    for (int i = 0; i < 3; ++i) inventory->AddItem();
    rack->PerformPlayerActionWhenReached();  // t = 0, the last time in reach
    Step(25);                                // 0.5 s: the three goods landed, the label has grown
    EXPECT_EQ(text->text, "3/4");
    // 0.5 x 2 x 100 gives 100 pixels; a label still growing would read less.
    EXPECT_FLOAT_EQ(text->PixelSize(ui), 100.0f) << "0.5 units at the label's scale of 2, seen at 100 px a unit";

    rack->StartSequence(rack->TakeItems(shopperBags));
    // 45 frames since the player's last visit make 0.9 s, just inside the 1 s shown time. The
    // shopper's two goods bring 3 down to 1 meanwhile.
    Step(20);  // 0.9 s
    EXPECT_EQ(text->text, "1/4");
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_GT(text->PixelSize(ui), 0.0f) << "still within the shown time";
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 2.0f);

    // 70 frames make 1.4 s, past the 1.3 s at which the shrinking is over. The shopper's taking in
    // between must not have started the shown time again.
    Step(25);  // 1.4 s: 1 s shown, then 0.3 s shrinking
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0.0f);
    EXPECT_EQ(text->PixelSize(ui), 0.0f) << "a label shrunk away draws nothing";
    EXPECT_EQ(text->text, "1/4");
}

} // namespace
