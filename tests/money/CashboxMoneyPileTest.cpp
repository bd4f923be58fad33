/*
 * Exercises the pile of bills on a cashbox desk, from filling it to emptying it. The fixture
 * builds a desk whose drop points limit how many bills can be shown, while the sum owed is counted
 * separately and may be larger. Bills arrive by a restore or by jumping one at a time, and a
 * collection credits the sum at once, then removes bills step by step. Time moves only through
 * Step, so a jump or a collection needs enough steps before its result is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../store/StoreFixture.h"
#include "frame/Level.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyCollectable.h"
#include "store/Shop.h"

using Brindlex::Gameplay::CashboxMoneyPile;
using Brindlex::Gameplay::MoneyCollectable;

namespace {

TEST(CashboxMoneyPileMath, ObjectsPerTick) {
    struct Case { int n; float collectTime; int expected; };
    const Case cases[] = {
        {1, 0.5f, 1},    // one bill: one step
        {10, 0.5f, 1},   // 0.2 s of steps < 0.5 s: one per step
        {50, 0.5f, 2},   // 1.0 / 0.5
        {125, 1.0f, 2},  // 2.5 rounds to the even 2
        {175, 1.0f, 4},  // 3.5 rounds to the even 4
        {40, 0.0f, 40},  // no time: all in one step, no division by zero
        {40, -1.0f, 40},
        {0, 0.5f, 1},
    };
    // The last argument is the length of one step in seconds: 50 bills need 50 * 0.02 = 1 s at one
    // per step, so finishing in 0.5 s takes two.
    for (const auto& c : cases) EXPECT_EQ(CashboxMoneyPile::ObjectsPerTick(c.n, c.collectTime, 0.02f), c.expected) << c.n << " bills in " << c.collectTime;
}

class CashboxMoneyPileTest : public BoutiqueTest::StoreFixture {
protected:
    CashboxMoneyPile* pile = nullptr;
    Brindlex::Gameplay::Level* level = nullptr;
    Brindlex::Gameplay::Shop* shop = nullptr;
    Engine::Prefab bill;
    void BuildDesk(int dropPoints, int64_t billValue) {
        // Waking waits for the end of the batch, so the pile already has its drop point root when
        // it wakes.
        world->BeginBatch();
        level = Make("Level")->AddComponent<Brindlex::Gameplay::Level>();
        level->moneyAmountPerObject = billValue;
        shop = Make("Store")->AddComponent<Brindlex::Gameplay::Shop>();
        auto* desk = Make("Cashbox", nullptr, {0, 0, 3});
        auto* root = Make("Drops", desk);
        for (int i = 0; i < dropPoints; ++i) Make("D" + std::to_string(i), root, {0.2f * static_cast<float>(i), 1, 0});
        pile = desk->AddComponent<CashboxMoneyPile>();
        pile->moneyDropPointsRoot = root;
        world->EndBatch();
        world->BeginTemplate();
        auto* t = Make("Bill");
        t->AddComponent<MoneyCollectable>()->jumpDuration = 0.2f;
        world->EndTemplate();
        bill = Engine::Prefab{"Bill", t};
        Step(1);
    }
};

TEST_F(CashboxMoneyPileTest, SavedMoneyRestoresOneBillPerDropPointAndCollectsInFull) {
    BuildDesk(6, 25);
    // 250 at 25 a bill would be ten bills, but six drop points hold six, so the label reads 6 * 25
    // = 150 while the pile still owes 250.
    pile->Restore(250, bill);
    EXPECT_EQ(pile->MoneyCount(), 6);
    EXPECT_EQ(pile->labelAmount(), 150);
    EXPECT_EQ(pile->MoneyAmount(), 250);
    int64_t credited = 0;
    float delay = -1;
    auto* player = Make("Player", nullptr, {0, 0, -3});
    auto h = pile->StartCollection([&](int64_t m, float d) { credited += m; delay = d; }, player);
    ASSERT_TRUE(h.valid());
    EXPECT_EQ(credited, 250) << "the whole sum, not the bills shown";
    EXPECT_FLOAT_EQ(delay, 0.3f);
    EXPECT_EQ(pile->MoneyAmount(), 0);
    EXPECT_EQ(pile->objectsPerTick, 1);  // 6 steps of 0.02 < 0.5 s
    Step(1, 0.02f);
    EXPECT_EQ(pile->MoneyCount(), 5);
    // Five bills are left; the spare steps let the collection routine finish and clear its flag.
    Step(10, 0.02f);
    EXPECT_EQ(pile->MoneyCount(), 0);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(pile->isCollectingMoney);
}

TEST_F(CashboxMoneyPileTest, PaymentsPileUpAndTheOverflowVanishesButCounts) {
    BuildDesk(2, 10);
    shop->SetRoundInProgress(true);
    // A Ref turns false once its object is destroyed, so the vanished bill can be tested without
    // touching freed memory.
    std::vector<Engine::Ref<Engine::GameObject>> bills;
    for (int i = 0; i < 3; ++i) {
        auto* b = world->Instantiate(*bill.get());
        bills.emplace_back(b);
        b->GetComponent<MoneyCollectable>()->JumpToCashboxStack(*pile);
    }
    // The sum is counted when the jump starts: 3 * 10 = 30 before a single bill has landed.
    EXPECT_EQ(pile->MoneyAmount(), 30);
    EXPECT_EQ(progress->cashboxMoney, 30) << "saved while the round runs";
    EXPECT_TRUE(pile->IsBusy());
    EXPECT_FALSE(bills[0]->GetComponent<MoneyCollectable>()->CanCollect());
    // 0.4 s, twice the 0.2 s jump, so the bills have landed.
    Step(20, 0.02f);
    EXPECT_FALSE(pile->IsBusy());
    EXPECT_EQ(pile->MoneyCount(), 2);
    EXPECT_TRUE(bills[0] && bills[1]);
    EXPECT_FALSE(bills[2]) << "landed on the last drop point and vanished";
    EXPECT_NEAR(bills[1]->transform().position().x, 0.2f, 1e-5f);
    EXPECT_TRUE(bills[0]->GetComponent<MoneyCollectable>()->CanCollect());
}

TEST_F(CashboxMoneyPileTest, PooledBillsGoBackToThePool) {
    BuildDesk(1, 10);
    std::vector<Engine::GameObject*> returned;
    auto take = [&] {
        auto* b = world->Instantiate(*bill.get());
        auto* m = b->GetComponent<MoneyCollectable>();
        m->IsFromPool = true;
        m->returnToPool = [&](Engine::GameObject& g) { g.SetActive(false); returned.push_back(&g); };
        return b;
    };
    auto* first = take();
    auto* overflow = take();
    first->GetComponent<MoneyCollectable>()->JumpToCashboxStack(*pile);
    overflow->GetComponent<MoneyCollectable>()->JumpToCashboxStack(*pile);
    Step(20);
    ASSERT_EQ(returned, (std::vector<Engine::GameObject*>{overflow})) << "the overflow bill is handed back, not destroyed";
    auto* player = Make("Player", nullptr, {0, 0, -3});
    // An empty callback is accepted: the bills are still sent off, with nobody credited.
    pile->StartCollection({}, player);
    Step(40);
    EXPECT_EQ(returned.size(), 2u);
    EXPECT_TRUE(first->alive());
    EXPECT_TRUE(overflow->alive());
}

TEST_F(CashboxMoneyPileTest, ZeroBillValueIsLoggedAndCountsAsOne) {
    Engine::ScopedLogCapture log;
    BuildDesk(4, 0);
    // Three bills on four drop points, so the count comes from the value fallback and not from the
    // limit.
    pile->Restore(3, bill);
    EXPECT_EQ(pile->MoneyCount(), 3);
    EXPECT_TRUE(log.sink().contains("moneyAmountPerObject", Engine::LogLevel::Warning));
}

} // namespace
