/*
 * Starts with the lean formula for a single bill, goes on to the pile's inertia advanced by hand,
 * and ends with bills that settle, leave for a target or arrive from elsewhere. MakePile builds
 * the player with its pile, and CreateMoneyStackAtStart fills it from a balance, a bill value and
 * a prefab. Transfers take several frames, during which IsLocked reports that a bill is still on
 * its way, so the number of steps before a check decides which stage it sees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "money/BillValue.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/StackItem.h"
#include "../store/StoreFixture.h"

using Brindlex::Gameplay::PlayerItemsStack;
using Brindlex::Gameplay::StackItem;
using Engine::Vector3;

namespace {

TEST(StackItemLeanTest, BottomStaysAndHigherBillsLeanMore) {
    // stepAngle 5, stepPosition 0.02, s = 0.5, direction (1, 0, 2) in both frames.
    struct Case { int index; Vector3 euler; Vector3 position; };
    const float s = 0.5f, stepAngle = 5.0f, stepPosition = 0.02f;
    const Vector3 d(1, 0, 2), restPos(0, 0.3f, 0), restEuler(0, 10, 0);
    // The tilt grows evenly, s·stepAngle = 2.5 degrees a level, so level 4 has 10. The shift grows
    // faster, s·stepPosition·index^1.2: 0.01 at level 1 and about 0.053 at level 4. Direction z
    // tilts about x, direction x tilts about z with the sign turned, and height and yaw stay at
    // rest.
    const Case cases[] = {
        {0, {0, 10, 0}, {0, 0.3f, 0}},
        {1, {0 + 2.5f * 2, 10, 0 - 2.5f * 1}, {0.01f * 1, 0.3f, 0.01f * 2}},
        {4, {0 + 10.0f * 2, 10, 0 - 10.0f * 1}, {0.01f * std::pow(4.0f, 1.2f), 0.3f, 0.01f * std::pow(4.0f, 1.2f) * 2}},
    };
    for (const auto& c : cases) {
        auto pose = StackItem::Lean(restPos, restEuler, c.index, s, d, d, stepAngle, stepPosition);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pose.localEuler[i], c.euler[i], 1e-4f) << "level " << c.index;
            EXPECT_NEAR(pose.localPosition[i], c.position[i], 1e-5f) << "level " << c.index;
        }
    }
}

class PlayerItemsStackTest : public BoutiqueTest::StoreFixture {
protected:
    // Builds a player whose pile has one point per slot, 0.1 apart going up; the number of points
    // is the most bills the pile can show. Pivot, points and offset are all assigned before
    // EndBatch, so the pile is fully set up when the batch closes.
    PlayerItemsStack* MakePile(int slots) {
        world->BeginBatch();
        auto* player = Make("Player");
        auto* pivot = Make("Pivot", player);
        auto* points = Make("Points", player);
        for (int i = 0; i < slots; ++i) Make("P" + std::to_string(i), points, {0, 0.1f * static_cast<float>(i), 0});
        auto* pile = player->AddComponent<PlayerItemsStack>();
        pile->stackPivot = pivot;
        pile->stackPointsRoot = points;
        pile->offset = 0.1f;
        world->EndBatch();
        return pile;
    }
};

TEST_F(PlayerItemsStackTest, SwayDiesAwayLinearlyWhenStandingStill) {
    auto* pile = MakePile(5);
    pile->StepInertia({3, 0, 0}, 0.25f);  // gain 2/s: 0.5
    EXPECT_NEAR(pile->Inertia(), 0.5f, 1e-6f);
    EXPECT_NEAR(glm::length(pile->InertiaDirection()), 2.0f, 1e-5f) << "clamped to maxInertiaVectorMagnitude";
    const Vector3 dir = pile->InertiaDirection();
    // Each quarter second takes off 0.125, a rate of 0.5 per second: 0.375, 0.25, 0.125, 0.
    for (int i = 1; i <= 4; ++i) {
        pile->StepInertia({0.05f, 0, 0}, 0.25f);  // inside the dead zone
        EXPECT_NEAR(pile->Inertia(), std::max(0.0f, 0.5f - 0.125f * static_cast<float>(i)), 1e-6f);
    }
    // Another full second would take off 0.5 more, so exactly 0 here means the inertia stops at
    // zero and does not go negative.
    pile->StepInertia({}, 1.0f);
    EXPECT_EQ(pile->Inertia(), 0.0f);
    EXPECT_EQ(pile->InertiaDirection(), dir) << "dying away keeps the direction";
}

TEST_F(PlayerItemsStackTest, NonLinearDecayLerpsTowardZero) {
    Boot(R"({"deadZone": 0.1, "maxInertiaVectorMagnitude": 2, "inertiaDecreaseSpeed": 0.5, "inertiaGainSpeed": 4,
             "linearInertiaDecrease": false})");
    auto* pile = MakePile(3);
    // A gain of 4 per second over 0.25 s gives 1.0, the starting value for the decay.
    pile->StepInertia({1, 0, 0}, 0.25f);
    ASSERT_NEAR(pile->Inertia(), 1.0f, 1e-6f);
    pile->StepInertia({}, 0.1f);  // factor 0.5·5·0.1 = 0.25
    // A quarter of the way from 1 to 0 is 0.75. Linear decay at 0.5 per second would leave 0.95,
    // so the value tells the two modes apart.
    EXPECT_NEAR(pile->Inertia(), 0.75f, 1e-6f);
}

TEST_F(PlayerItemsStackTest, AHugeSavedBalanceShowsAtMostTheSlots) {
    auto* pile = MakePile(3);
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    world->EndTemplate();
    // 2^50 / 10 is about 1.1e14 bills, far beyond a 32-bit int, so the count has to be held to the
    // slots before it is narrowed or anything is created.
    pile->CreateMoneyStackAtStart(int64_t{1} << 50, 10, Engine::Prefab{"Bill", billTemplate});
    EXPECT_EQ(pile->StackItems().size(), 3u);
    EXPECT_TRUE(pile->IsFull());
}

TEST_F(PlayerItemsStackTest, SettledBillsGetTheirLevelAndLeanInTheWorld) {
    auto* pile = MakePile(5);
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    world->EndTemplate();
    Engine::Prefab bill{"Bill", billTemplate};
    // 50 / 10 gives five bills, one for each slot, with the lowest first in StackItems.
    pile->CreateMoneyStackAtStart(50, 10, bill);
    ASSERT_EQ(pile->StackItems().size(), 5u);
    EXPECT_TRUE(pile->carryPose());
    auto* top = pile->StackItems()[4]->GetComponent<StackItem>();
    auto* bottom = pile->StackItems()[0]->GetComponent<StackItem>();
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(top->indexInStack, 4);
    EXPECT_EQ(bottom->indexInStack, 0);
    // Feeds the sway a steady speed along z while the player itself stands still.
    pile->velocitySource = [] { return Vector3(0, 0, 5); };
    Step(10);
    const Vector3 bottomPos = pile->StackItems()[0]->transform().localPosition();
    // Level 0 makes both the tilt and the shift zero, whatever the inertia is.
    EXPECT_NEAR(bottomPos.z, 0.0f, 1e-6f) << "the lowest bill never moves";
    EXPECT_GT(std::abs(pile->StackItems()[4]->transform().localPosition().z), 1e-4f) << "the top bill sways";
}

TEST_F(PlayerItemsStackTest, DropMoneyLargerThanThePileEndsEmptyAndDropsThePose) {
    auto* pile = MakePile(5);
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    world->EndTemplate();
    pile->CreateMoneyStackAtStart(30, 10, Engine::Prefab{"Bill", billTemplate});
    auto* target = Make("Upgrade shop", nullptr, {3, 0, 0});
    bool poseOff = false;
    // Hooked after the pile is filled, so only pose changes during the drop are recorded.
    pile->switchStackState = [&](bool on) { poseOff = !on; };
    // Asks for ten bills when the pile holds 30 / 10 = 3; the sequence has to finish when the
    // bills run out.
    auto handle = pile->StartSequence(pile->DropMoney(10, target));
    Step(3);
    // Bills leave the pile when they set off, so it is already empty here; the longer wait below
    // is for the sequence to end and the lock to open.
    EXPECT_TRUE(pile->IsEmpty());
    Step(30);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(poseOff);
    EXPECT_FALSE(pile->IsLocked());
}

TEST_F(PlayerItemsStackTest, BillWhoseTargetVanishesDoesNotLockThePile) {
    auto* pile = MakePile(5);
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    world->EndTemplate();
    pile->CreateMoneyStackAtStart(20, 10, Engine::Prefab{"Bill", billTemplate});
    auto* target = Make("Build", nullptr, {3, 0, 0});
    pile->StartSequence(pile->DropMoney(1, target));
    Step(1);
    EXPECT_TRUE(pile->IsLocked());
    // The only bill in the air loses its target. Its lock must be released on this path as well as
    // on landing, or the pile would stay locked for good.
    world->Destroy(target);
    Step(3);
    EXPECT_FALSE(pile->IsLocked());
}

TEST_F(PlayerItemsStackTest, BillsTakenFromTheDeskOrAGeneratorJoinThePileAndAreCreditedOnArrival) {
    Engine::ScopedLogCapture quiet;  // no progress manager: the wallet warns
    auto* pile = MakePile(4);
    auto* player = &pile->gameObject();
    // MakePile has already closed its own batch, so the wallet and character join an existing
    // player in a second one, and the step after it gives them a frame before any bill is
    // collected.
    world->BeginBatch();
    auto* wallet = player->AddComponent<Brindlex::Gameplay::PlayerMoney>();
    player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
    auto* desk = Make("Desk")->AddComponent<Brindlex::Gameplay::CashboxMoneyPile>();
    auto* deskBill = Make("Desk Bill", nullptr, {2, 0, 0});
    auto* fromDesk = deskBill->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    auto* stockBill = Make("Stock Bill", nullptr, {-2, 0, 0});
    auto* fromStock = stockBill->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    world->EndBatch();
    Step(1);
    desk->moneyStack.emplace_back(deskBill);
    int jumpEnds = 0;
    fromDesk->OnJumpEnd += [&] { ++jumpEnds; };

    // Neither call is told which pile or wallet to use. Collect is given the desk so the bill can
    // be taken off the desk's moneyStack; the stock bill has no such list to leave.
    fromDesk->Collect(desk);
    fromStock->CollectFromStockObject();
    EXPECT_TRUE(desk->moneyStack.empty()) << "the desk lets go of the bill at once";
    Step(5);  // 0.1 s of the 0.25 s jump
    EXPECT_TRUE(pile->IsLocked());
    EXPECT_EQ(wallet->Money(), 0) << "credited on arrival, not on departure";
    // Twenty frames of 0.02 s make 0.4 s, past the 0.25 s jump, so both bills have arrived.
    Step(15);
    EXPECT_FALSE(pile->IsLocked());
    EXPECT_EQ(pile->StackItems().size(), 2u);
    EXPECT_EQ(deskBill->transform().parent(), &pile->stackPivot->transform());
    // Two bills at the current bill value, read from BillValue so that the check holds for
    // whatever value is set.
    EXPECT_EQ(wallet->Money(), 2 * Brindlex::Gameplay::BillValue::Current());
    EXPECT_EQ(jumpEnds, 1) << "only the desk's bill reports the end of its jump";
}

} // namespace
