/*
 * Checks the parabola formula alone, then FlyObject flying along such an arc in a stepped world. A
 * flight test places a target and a flying object, hooks a callback, calls StartJump and advances
 * by chosen time slices. StartJump has two forms: given a delay, the object is removed after
 * landing or handed to dispose; given a local position and angles, it stays on as a child of the
 * target. Engine::Ref handles tell afterwards whether an object or component still exists.
 */
#include <gtest/gtest.h>

#include "player/FlyObject.h"
#include "player/MathParabola.h"
#include "../store/StoreFixture.h"

using Brindlex::Gameplay::FlyObject;
using Brindlex::Gameplay::MathParabola;
using Engine::Vector3;

namespace {

TEST(MathParabolaTest, ArcPeaksAboveTheStraightLineHalfway) {
    struct Case { Vector3 start, end; float height, t; Vector3 expected; };
    // The expected points lie on the straight line, with 4·height·(t - t²) added to y. That term
    // is 0 at both ends and equals height at t = 0.5: in the last case the line is at 1 and height
    // -1 brings it down to 0.
    const Case cases[] = {
        {{0, 0, 0}, {4, 0, 8}, 2.0f, 0.0f, {0, 0, 0}},
        {{0, 0, 0}, {4, 0, 8}, 2.0f, 1.0f, {4, 0, 8}},
        {{0, 0, 0}, {4, 0, 8}, 2.0f, 0.5f, {2, 2, 4}},       // 4·2·0.25 = 2 over the line
        {{0, 1, 0}, {0, 3, 0}, 1.0f, 0.25f, {0, 2.25f, 0}},   // 1.5 on the line + 4·1·0.1875
        {{-2, 0, 2}, {2, 0, -2}, 0.0f, 0.75f, {1, 0, -1}},   // no height: a straight line
        {{0, 2, 0}, {0, 0, 0}, -1.0f, 0.5f, {0, 0, 0}},      // a negative height dips below
    };
    for (const auto& c : cases) {
        Vector3 p = MathParabola::Parabola(c.start, c.end, c.height, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    }
}

// Adds nothing to StoreFixture, which supplies world, Make, Step and Boot; the class only gives
// these tests a suite name.
class FlyObjectTest : public BoutiqueTest::StoreFixture {};

TEST_F(FlyObjectTest, FirstKindFollowsTheArcThenLandsAndVanishes) {
    // jumpTime 0.25 s, height 1: at 0.125 s per frame the bill is halfway after one frame.
    auto* target = Make("Target", nullptr, {4, 0, 0});
    auto* bill = Make("Bill", nullptr, {0, 0, 0});
    auto* fly = bill->AddComponent<FlyObject>();
    int landed = 0;
    fly->OnJumpComplete += [&] { ++landed; };
    // The Ref turns false once the object is destroyed, when the raw bill pointer may no longer be
    // used.
    Engine::Ref<Engine::GameObject> billRef(bill);
    fly->StartJump(target, 0.0f);
    EXPECT_NEAR(bill->transform().position().x, 0.0f, 1e-5f) << "the zero delay waits for the next frame";
    Step(1, 0.125f);
    EXPECT_NEAR(bill->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(bill->transform().position().y, 1.0f, 1e-4f);
    Step(1, 0.125f);
    EXPECT_NEAR(bill->transform().position().x, 4.0f, 1e-4f);
    EXPECT_EQ(landed, 0) << "lands on the frame after progress reaches 1";
    Step(1, 0.125f);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(billRef);
}

TEST_F(FlyObjectTest, TargetDestroyedMidFlightRemovesTheObjectWithoutLanding) {
    auto* target = Make("Target", nullptr, {4, 0, 0});
    auto* bill = Make("Bill");
    auto* fly = bill->AddComponent<FlyObject>();
    int landed = 0;
    fly->OnJumpComplete += [&] { ++landed; };
    Engine::Ref<Engine::GameObject> billRef(bill);
    fly->StartJump(target, 0.0f);
    Step(2, 0.05f);
    ASSERT_TRUE(billRef);
    world->Destroy(target);
    // All steps together make 0.25 s, just the length of the jump, and landing needs one frame
    // more. The bill is therefore gone because its target is, not because it arrived.
    Step(3, 0.05f);
    EXPECT_FALSE(billRef);
    EXPECT_EQ(landed, 0);
}

TEST_F(FlyObjectTest, SecondKindStaysOnTheTargetAtTheLocalPose) {
    auto* target = Make("Hand", nullptr, {1, 1, 1});
    auto* bag = Make("Bag", nullptr, {5, 0, 0});
    auto* fly = bag->AddComponent<FlyObject>();
    Engine::Ref<FlyObject> flyRef(fly);
    int landed = 0;
    fly->OnJumpComplete += [&] { ++landed; };
    fly->StartJump(target, Vector3(0, 0.5f, 0), Vector3(0, 90, 0));
    Step(1, 0.125f);
    // Halfway from (5,0,0) to the hand's point (1,1.5,1) with the 1-unit bump.
    EXPECT_NEAR(bag->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(bag->transform().position().y, 0.75f + 1.0f, 1e-4f);
    // The first of these frames brings the bag to the hand, the second lands it and makes it a
    // child of the target.
    Step(2, 0.125f);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(bag->transform().parent(), &target->transform());
    EXPECT_NEAR(bag->transform().localPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(bag->transform().localEulerAngles().y, 90.0f, 1e-3f);
    Step(1);
    EXPECT_FALSE(flyRef) << "only the FlyObject goes";
    EXPECT_TRUE(bag->alive());
}

TEST_F(FlyObjectTest, ZeroJumpTimeIsLoggedAndLandsAtOnce) {
    Engine::ScopedLogCapture log;
    // Boot comes before Make, so the target and the bill are created under the zero jumpTime.
    Boot(R"({"jumpTime": 0, "jumpHeight": 1})");
    auto* target = Make("Target", nullptr, {4, 0, 0});
    auto* bill = Make("Bill");
    auto* fly = bill->AddComponent<FlyObject>();
    int landed = 0;
    float landedAtX = 0;
    Engine::Ref<Engine::GameObject> billRef(bill);
    // The position is noted inside the callback because the bill no longer exists when the steps
    // are over.
    fly->OnJumpComplete += [&] {
        ++landed;
        landedAtX = billRef->transform().position().x;
    };
    fly->StartJump(target, 0.0f);
    Step(3);
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(landedAtX, 4.0f, 1e-5f);
    EXPECT_FALSE(billRef) << "a landed jump of the first kind removes the object";
    EXPECT_TRUE(log.sink().contains("jumpTime", Engine::LogLevel::Warning));
}

TEST_F(FlyObjectTest, DisposeReplacesDestructionForPooledObjects) {
    auto* target = Make("Target", nullptr, {1, 0, 0});
    auto* bill = Make("Bill");
    auto* fly = bill->AddComponent<FlyObject>();
    int returned = 0;
    fly->dispose = [&](Engine::GameObject& g) { ++returned; g.SetActive(false); };
    Engine::Ref<FlyObject> flyRef(fly);
    fly->StartJump(target, 0.0f);
    // 0.6 s is well past the 0.25 s jump, so the count of 1 also shows that dispose is not called
    // again on later frames.
    Step(6, 0.1f);
    EXPECT_EQ(returned, 1);
    EXPECT_TRUE(bill->alive());
    // The component goes even though the object is kept, so a pooled object needs a new FlyObject
    // for its next flight.
    EXPECT_FALSE(flyRef);
}

} // namespace
