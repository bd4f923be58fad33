/*
 * Runs tweens and sequences in a real World advanced by hand-sized frames, and checks values,
 * callbacks and lifetimes at moments that can be worked out on paper. A tween is started through
 * Tweens, joins the world's TweenManager, and writes its value through a setter or a Transform
 * when step() runs a frame. Sequences take over the tweens given to them and drive these from
 * their own timeline. The tests share one fixture object, so each starts from a fresh world with
 * nothing playing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

using namespace Engine;

namespace {

// One curve with its expected values. The name labels failures and is also parsed back to the
// enum, so it must be spelled as EaseFromName expects.
struct EaseRow {
    Ease ease;
    const char* name;
    // Entry i belongs to t = i * 0.25. For OutQuad at 0.25 that is 1 - 0.75 * 0.75 = 0.4375.
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out by hand from the curve formulas (Back s = 1.70158, Elastic period 0.3).
const EaseRow kEaseTable[] = {
    {Ease::Linear, "Linear", {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::OutQuad, "OutQuad", {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::OutCubic, "OutCubic", {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InCubic, "InCubic", {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::InOutCubic, "InOutCubic", {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::OutBack, "OutBack", {0, 0.8174103f, 1.0876975f, 1.0641366f, 1}},
    {Ease::InBack, "InBack", {0, -0.0641366f, -0.0876975f, 0.1825897f, 1}},
    {Ease::OutBounce, "OutBounce", {0, 0.47265625f, 0.765625f, 0.97265625f, 1}},
    {Ease::OutElastic, "OutElastic", {0, 0.9116117f, 1.015625f, 1.0055243f, 1}},
};

// Holds the world and one object to animate. A test moves time only through step(), so nothing
// advances between two checks.
class TweenTest : public ::testing::Test {
protected:
    // The order of these three members matters: go is made from world and t is taken from go, and
    // members are initialised in declaration order.
    World world;
    GameObject* go = world.CreateGameObject("Mover");
    // A reference into go, so a test that destroys go must not use t afterwards.
    Transform& t = go->transform();
    // Big manual frames: let one Step carry all of its time.
    TweenTest() { world.time().maximumDeltaTime = 10; }
    // Runs whole frames of dt seconds each. One long frame and several short ones are different
    // tests: step(0.5f) crosses a boundary in one go, while step(0.25f, 2) lands on the points
    // between.
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

TEST_F(TweenTest, EveryEaseFollowsItsTableThroughARunningTween) {
    for (const auto& row : kEaseTable) {
        float value = 0;
        // The lambdas refer to this pass's value, so the tween must be over before the pass ends.
        // Its 1 s is used up by the four 0.25 s frames below, and a finished tween is dropped by
        // default.
        Tweens::To<float>(world, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f).SetEase(row.ease);
        for (int i = 1; i <= 4; ++i) {
            step(0.25f);
            EXPECT_NEAR(value, row.at[i], 1e-5f) << row.name << " at t=" << i * 0.25f;
        }
        // The start is checked on the curve itself, because the first frame has already carried
        // the tween to t = 0.25.
        EXPECT_NEAR(EvaluateEase(row.ease, 0), row.at[0], 1e-6f) << row.name;
        Ease parsed;
        // An assertion rather than an expectation, since parsed has no initial value and must not
        // be compared after a failed lookup.
        ASSERT_TRUE(EaseFromName(row.name, parsed));
        EXPECT_EQ(parsed, row.ease);
    }
}

TEST_F(TweenTest, MoveReachesTheEndAndCompletesOnce) {
    t.setPosition({1, 0, 0});
    int completes = 0, kills = 0;
    Tweens::Move(t, {3, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // Half of the way from 1 to 3 is x = 2.
    step(0.5f);
    EXPECT_NEAR(t.position().x, 2, 1e-5f);
    // This frame overshoots, 1.25 s into a 1 s tween, and x must stop at exactly 3. The extra
    // frame after it would expose a second completion.
    step(0.75f);
    EXPECT_FLOAT_EQ(t.position().x, 3);
    step(0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(TweenManager::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
    t.setLocalPosition({0, 0, 0});
    TweenHandle h = Tweens::LocalMove(t, {0, 0, 4}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    step(0.25f);
    t.setLocalPosition({0, 0, 2});  // moved during the delay: the tween starts from here
    // The 0.5 s delay ends exactly here with no time left for the tween, so z is still the 2 set
    // by hand.
    step(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().z, 2);
    // Half way from 2 to 4 is 3. Had the start been read when the tween was created, z would be 2.
    step(0.5f);
    EXPECT_NEAR(t.localPosition().z, 3, 1e-5f);
    EXPECT_TRUE(h.active());
}

// One looping setup and its outcome. With loops set to -1 the tween never ends, so completes stays
// 0.
struct LoopCase {
    LoopType type;
    int loops;
    std::vector<float> expect;  // value after each 0.5 s frame of a 1 s, 0 -> 1 linear tween
    int completes;
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    // A frame that lands on a loop boundary shows the start of the next pass: Restart reads 0 at 1
    // s, not 1. Only the last pass keeps its end value, and the fifth frame of the finite rows
    // shows that it holds. Incremental begins its second pass where the first ended, so it reaches
    // 2.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, 1},
        {LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, 1},
        {LoopType::Incremental, 2, {0.5f, 1.0f, 1.5f, 2.0f, 2.0f}, 1},
        {LoopType::Yoyo, -1, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f}, 0},
    };
    for (const auto& c : cases) {
        float value = 0;
        int completes = 0, steps = 0;
        TweenHandle h = Tweens::To<float>(world, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
        for (size_t i = 0; i < c.expect.size(); ++i) {
            step(0.5f);
            EXPECT_NEAR(value, c.expect[i], 1e-5f) << "loop type " << static_cast<int>(c.type) << " frame " << i;
        }
        EXPECT_EQ(completes, c.completes);
        // The last pass counts as a step too, so two loops give two step callbacks as well as one
        // completion.
        if (c.loops > 0) EXPECT_EQ(steps, c.loops);
        // The endless row is still running here, and its lambdas refer to locals that are about to
        // go out of scope.
        h.Kill();
    }
}

// Killing by id returns how many tweens were stopped. The ids differ by one trailing character,
// which shows that an id has to match in full.
TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    float a = 0, b = 0;
    int completeA = 0, completeB = 0, killA = 0, killB = 0;
    Tweens::To<float>(world, [&] { return a; }, [&](const float& v) { a = v; }, 10.0f, 1.0f)
        .SetId("counter").OnComplete([&] { ++completeA; }).OnKill([&] { ++killA; });
    Tweens::To<float>(world, [&] { return b; }, [&](const float& v) { b = v; }, 10.0f, 1.0f)
        .SetId("counter2").OnComplete([&] { ++completeB; }).OnKill([&] { ++killB; });
    step(0.25f);
    const float bBefore = b;
    auto& m = TweenManager::Of(world);
    // With true the tween first jumps to its end, so a becomes 10 and both callbacks run. With
    // false only OnKill runs and b stays where the last frame left it.
    EXPECT_EQ(m.Kill("counter", true), 1);
    EXPECT_EQ(m.Kill("counter2", false), 1);
    EXPECT_FLOAT_EQ(a, 10);
    EXPECT_EQ(completeA, 1);
    EXPECT_EQ(killA, 1);
    EXPECT_FLOAT_EQ(b, bBefore);
    EXPECT_EQ(completeB, 0);
    EXPECT_EQ(killB, 1);
    step(1);
    EXPECT_FLOAT_EQ(b, bBefore);
    // Nothing carries this id any more, so the count is 0 and the call does no harm.
    EXPECT_EQ(m.Kill("counter"), 0);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndIgnoresEndlessLoops) {
    t.setLocalScale(Vector3(1));
    int done = 0;
    TweenHandle h = Tweens::Scale(t, 3.0f, 2).OnComplete([&] { ++done; });
    // No frame has run yet, so the jump to the end happens inside Complete() itself, callback
    // included.
    h.Complete();
    EXPECT_FLOAT_EQ(t.localScale().x, 3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(h.active());

    // An endless tween has no end to jump to, so Complete() leaves it running instead of finishing
    // it.
    TweenHandle spin = Tweens::LocalRotateBeyond360(t, {0, 360, 0}, 1).SetLoops(-1, LoopType::Incremental);
    step(0.5f);
    spin.Complete();
    EXPECT_TRUE(spin.active());
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTransformsTweens) {
    GameObject* other = world.CreateGameObject("Other");
    Tweens::Move(t, {5, 0, 0}, 1);
    Tweens::Scale(t, 2.0f, 1);
    Tweens::Move(other->transform(), {5, 0, 0}, 1).SetEase(Ease::Linear);
    auto& m = TweenManager::Of(world);
    EXPECT_TRUE(m.IsTweening(&t));
    // Both the move and the scale hang on this Transform, hence 2. They die before their first
    // frame, which is why x is still 0 below.
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_TRUE(m.IsTweening(&other->transform()));
    step(0.5f);
    EXPECT_FLOAT_EQ(t.position().x, 0);
    EXPECT_NEAR(other->transform().position().x, 2.5f, 1e-5f);
}

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutTouchingIt) {
    int updates = 0, completes = 0, kills = 0;
    Tweens::Move(t, {5, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    step(0.25f);
    EXPECT_EQ(updates, 1);
    // From here on t dangles, so the checks use only the counters. The tween must notice the loss
    // before it writes: no further update, no completion, one OnKill.
    world.DestroyImmediate(go);
    step(0.25f);
    step(1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(TweenManager::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, GetterSetterTweenDiesWithItsComponentTarget) {
    struct Panel : Component { float fill = 0; };
    auto* panel = go->AddComponent<Panel>();
    float written = -1;
    // The component is passed as the target to tie the tween's life to it. Both lambdas hold the
    // raw panel pointer and must not be called once it is destroyed; written lives outside the
    // panel so it can still be read then.
    Tweens::To<float>(*panel, [panel] { return panel->fill; }, [&written, panel](const float& v) { panel->fill = v; written = v; }, 1.0f, 1);
    step(0.5f);
    EXPECT_GT(written, 0);
    const float last = written;
    world.DestroyImmediate(panel);
    step(0.5f);
    EXPECT_FLOAT_EQ(written, last);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensOnly) {
    float game = 0, ui = 0;
    Tweens::To<float>(world, [&] { return game; }, [&](const float& v) { game = v; }, 1.0f, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so it keeps playing while the game is
    // paused.
    Tweens::To<float>(world, [&] { return ui; }, [&](const float& v) { ui = v; }, 1.0f, 1).SetEase(Ease::Linear).SetUpdate(true);
    int calls = 0;
    Tweens::DelayedCall(world, 0.5f, [&] { ++calls; });
    world.time().timeScale = 0;
    // Four frames of 0.25 s are one full second of real time: the unscaled tween finishes, while
    // the scaled one and the delayed call have not advanced at all.
    step(0.25f, 4);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_FLOAT_EQ(ui, 1);
    EXPECT_EQ(calls, 0);
    world.time().timeScale = 1;
    // Half a second of game time brings the first tween to 0.5 and is just enough for the delayed
    // call.
    step(0.25f, 2);
    EXPECT_NEAR(game, 0.5f, 1e-5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, JumpArcsAboveTheLineAndLandsOnTheEnd) {
    t.setPosition({0, 1, 0});
    // The arguments after the end point are height, number of hops and duration.
    Tweens::Jump(t, {4, 1, 0}, 2, 1, 1).SetEase(Ease::Linear);
    step(0.5f);
    EXPECT_NEAR(t.position().x, 2, 1e-5f);
    EXPECT_NEAR(t.position().y, 3, 1e-5f);  // the peak: height above the straight line
    step(0.25f);
    // The arc adds 4 * height * p * (1 - p) to the line. At p = 0.75 with height 2 that is 1.5, so
    // y is 2.5.
    EXPECT_NEAR(t.position().y, 1 + 4 * 2 * 0.75f * 0.25f, 1e-5f);
    step(0.25f);
    EXPECT_NEAR(t.position().y, 1, 1e-6f);
    EXPECT_NEAR(t.position().x, 4, 1e-6f);

    t.setPosition({0, 0, 0});
    // Two hops share the second, 0.5 s each, so 0.25 s is the top of the first and 0.5 s the
    // ground between them.
    Tweens::Jump(t, {0, 0, 2}, 1, 2, 1).SetEase(Ease::Linear);
    step(0.25f);
    EXPECT_NEAR(t.position().y, 1, 1e-5f);  // first of two hops at its top
    step(0.25f);
    EXPECT_NEAR(t.position().y, 0, 1e-5f);  // touches down between hops
}

TEST_F(TweenTest, RotateToYawTakesTheShortWay) {
    t.setRotation(Math::euler({0, 170, 0}));
    // From 170 the short way to -170 runs up through 180 to 190. Angles are compared with
    // deltaAngle because 190 and -170 are the same heading.
    Tweens::RotateToYaw(t, -170, 1).SetEase(Ease::Linear);
    step(0.5f);
    // Half way through the 20 degree turn across 180, not the 340 degree one.
    EXPECT_NEAR(Math::deltaAngle(t.eulerAngles().y, 180), 0, 1e-3f);
    step(0.5f);
    EXPECT_NEAR(Math::deltaAngle(t.eulerAngles().y, 190), 0, 1e-3f);
}

TEST_F(TweenTest, PunchSwingsPastTheStartAndRestsThere) {
    t.setLocalScale(Vector3(1));
    Tweens::PunchScale(t, Vector3(0.5f), 1, 4, 1);
    float maxX = 1, minX = 1;
    // Forty frames of 0.025 s cover the whole second, so the extremes are sampled along the way
    // and the last frame must bring the scale back to 1.
    for (int i = 0; i < 40; ++i) {
        step(0.025f);
        maxX = std::max(maxX, t.localScale().x);
        minX = std::min(minX, t.localScale().x);
    }
    EXPECT_NEAR(maxX, 1.5f, 0.02f);
    EXPECT_LT(minX, 0.75f);  // elasticity 1 swings back below the start
    EXPECT_FLOAT_EQ(t.localScale().x, 1);

    // Elasticity 0 never goes past the start.
    for (float e = 0; e <= 1; e += 0.01f) EXPECT_GE(Tweens::PunchOffset({1, 0, 0}, 1, 10, 0, e).x, -1e-6f);
}

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacksKeepTheirTimes) {
    GameObject* b = world.CreateGameObject("B");
    std::vector<std::string> log;
    auto& s = Tweens::Sequence(world);
    s.Append(Tweens::LocalMoveY(t, 1, 1).SetEase(Ease::Linear));       // 0 .. 1
    // Join starts together with the tween appended last. Being shorter, it does not move the point
    // where the next Append goes.
    s.Join(Tweens::ScaleX(t, 3, 0.5f).SetEase(Ease::Linear));          // 0 .. 0.5
    s.AppendInterval(0.5f);                                            // 1 .. 1.5
    s.AppendCallback([&] { log.push_back("cb@1.5"); });
    s.Append(Tweens::LocalMoveY(b->transform(), 2, 1).SetEase(Ease::Linear));  // 1.5 .. 2.5
    // Insert takes an absolute time and leaves the end alone, so the length stays 1 + 0.5 + 1 =
    // 2.5.
    s.Insert(0.25f, Tweens::DelayedCall(world, 0, [&] { log.push_back("insert@0.25"); }));
    s.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.duration(), 2.5f);

    step(0.5f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(t.localScale().x, 3, 1e-5f);
    EXPECT_EQ(log, std::vector<std::string>{"insert@0.25"});
    // This one frame crosses the end of the first move and lands on 1.5, where the callback fires
    // and b's move begins, still at 0.
    step(1.0f);  // 1.5
    EXPECT_FLOAT_EQ(t.localPosition().y, 1);
    EXPECT_FLOAT_EQ(b->transform().localPosition().y, 0);
    EXPECT_EQ(log.size(), 2u);
    step(0.5f);  // 2.0
    EXPECT_NEAR(b->transform().localPosition().y, 1, 1e-5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(b->transform().localPosition().y, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"insert@0.25", "cb@1.5", "done"}));
    // Nested tweens are the sequence's, not the manager's.
    EXPECT_EQ(TweenManager::Of(world).activeCount(), 0u);
}

TEST_F(TweenTest, NestedTweenReadsItsStartWhenTheSequenceReachesIt) {
    auto& s = Tweens::Sequence(world);
    s.AppendInterval(1);
    // The start is read at 1 s, when the sequence gets here, not when it is built. From 4 the
    // midpoint is 7; from the original 0 it would be 5.
    s.Append(Tweens::LocalMoveY(t, 10, 1).SetEase(Ease::Linear));
    step(0.5f);
    t.setLocalPosition({0, 4, 0});
    step(1.0f);  // 1.5: half way from 4 to 10
    EXPECT_NEAR(t.localPosition().y, 7, 1e-5f);
}

TEST_F(TweenTest, YoyoSequenceRewindsItsTweens) {
    auto& s = Tweens::Sequence(world);
    s.Append(Tweens::LocalMoveY(t, 1, 1).SetEase(Ease::Linear));
    s.Append(Tweens::ScaleX(t, 2, 1).SetEase(Ease::Linear));
    // The way back plays the timeline in reverse: the scale is undone from 2 s to 3 s, then the
    // move from 3 s to 4 s. At 2.5 s the scale is therefore 1.5, and at 3.5 s y is 0.5.
    s.SetLoops(2, LoopType::Yoyo);
    step(2);
    EXPECT_FLOAT_EQ(t.localScale().x, 2);
    step(0.5f);
    EXPECT_NEAR(t.localScale().x, 1.5f, 1e-5f);
    step(1);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-5f);
    step(1);
    EXPECT_FLOAT_EQ(t.localPosition().y, 0);
}

TEST_F(TweenTest, KillingASequenceKillsItsTweensAndDeadTargetsAreSkipped) {
    GameObject* b = world.CreateGameObject("B");
    int after = 0;
    auto& s = Tweens::Sequence(world);
    s.Append(Tweens::LocalMoveY(b->transform(), 1, 0.5f));
    s.AppendCallback([&] { ++after; });
    s.Append(Tweens::LocalMoveY(t, 1, 0.5f));
    step(0.25f);
    world.DestroyImmediate(b);
    // The time is now 0.75 s, past the callback at 0.5 and half way through the second move, so
    // the kill below catches t in mid-motion.
    step(0.5f);
    EXPECT_EQ(after, 1);  // the sequence goes on without the dead target
    TweenHandle h(s);
    h.Kill();
    const float y = t.localPosition().y;
    step(0.5f);
    EXPECT_FLOAT_EQ(t.localPosition().y, y);
}

TEST_F(TweenTest, TweensStartedInCallbacksRunFromTheNextFrame) {
    float value = 0;
    Tweens::DelayedCall(world, 0.1f, [&] {
        Tweens::To<float>(world, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1).SetEase(Ease::Linear);
    });
    // The new tween gets none of the frame that created it. The next 0.5 s frame then takes it to
    // exactly 0.5.
    step(0.1f);
    EXPECT_FLOAT_EQ(value, 0);
    step(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTest, MoneyCounterRollsWholeNumbersAndRelativeEndsAddToTheStart) {
    int64_t shown = 100;
    Tweens::To<int64_t>(world, [&] { return shown; }, [&](const int64_t& v) { shown = v; }, int64_t{1100}, 0.5f).SetEase(Ease::Linear);
    // A quarter of the way from 100 to 1100 is 350.
    step(0.125f);
    EXPECT_EQ(shown, 350);
    step(0.5f);
    EXPECT_EQ(shown, 1100);

    t.setLocalPosition({1, 1, 1});
    // Relative makes {0, 2, 0} an offset: y ends at 1 + 2 = 3 and x stays 1. As an absolute end it
    // would give y = 2 and x = 0.
    Tweens::LocalMove(t, {0, 2, 0}, 1).SetRelative().SetEase(Ease::Linear);
    step(1);
    EXPECT_FLOAT_EQ(t.localPosition().y, 3);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1);
}

TEST_F(TweenTest, FadeWritesOnlyTheAlpha) {
    struct Image : Component { Color color{1, 0.5f, 0.25f, 0}; };
    auto* img = go->AddComponent<Image>();
    // The getter and setter pass whole colours, so the other channels are written back too and
    // must come through unchanged.
    Tweens::Fade(*img, [img] { return img->color; }, [img](const Color& c) { img->color = c; }, 1, 0.3f).SetEase(Ease::Linear);
    step(0.15f);
    EXPECT_NEAR(img->color.a, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(img->color.g, 0.5f);
}

TEST_F(TweenTest, RestartingSequenceRewindsAndRunsItsCallbacksEveryLoop) {
    int calls = 0, steps = 0;
    auto& s = Tweens::Sequence(world);
    s.Append(Tweens::LocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear));
    s.AppendCallback([&] { ++calls; });
    s.AppendInterval(0.5f);
    s.SetLoops(3).OnStepComplete([&] { ++steps; });
    step(0.25f);
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-5f);
    step(1.0f);  // 1.25: second pass, a quarter in
    EXPECT_NEAR(t.localPosition().y, 0.5f, 1e-5f);
    EXPECT_EQ(calls, 1);
    // One frame goes from 1.25 s to past 3 s and crosses the callbacks at 1.5 and 2.5. Neither may
    // be lost, which makes three calls in all.
    step(2.0f);  // past the end of the third
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_FLOAT_EQ(t.localPosition().y, 1);
}

TEST_F(TweenTest, CompletingASequenceRunsWhatIsLeftInOrder) {
    std::vector<int> order;
    auto& s = Tweens::Sequence(world);
    s.AppendCallback([&] { order.push_back(1); });
    s.Append(Tweens::ScaleX(t, 4, 1));
    s.AppendCallback([&] { order.push_back(2); });
    s.Append(Tweens::LocalMoveY(t, 2, 1));
    s.OnComplete([&] { order.push_back(3); });
    TweenHandle h(s);
    step(0.1f);
    // Callback 1 already ran in the frame above and must not repeat. The second move has not
    // started, yet it still has to land on its end value.
    h.Complete();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(t.localScale().x, 4);
    EXPECT_FLOAT_EQ(t.localPosition().y, 2);
    EXPECT_FALSE(h.active());
}

TEST_F(TweenTest, KillingItselfFromItsOwnUpdateStopsCleanly) {
    float value = 0;
    int updates = 0;
    // Declared before the tween so that the lambda can capture it; it is filled in before the
    // first frame runs the callback.
    TweenHandle h;
    h = Tweens::To<float>(world, [&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1)
            .OnUpdate([&] { if (++updates == 2) h.Kill(); });
    step(0.1f, 5);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(h.active());
}

TEST_F(TweenTest, KeptTweensCanBeRestartedAndMovedAround) {
    float value = 0;
    TweenHandle h = Tweens::To<float>(world, [&] { return value; }, [&](const float& v) { value = v; }, 10.0f, 1)
                        .SetEase(Ease::Linear).SetAutoKill(false);
    step(1.5f);
    EXPECT_FLOAT_EQ(value, 10);
    ASSERT_TRUE(h.active());
    // Goto and Restart write the value at once, without a frame. Restart goes back to the first
    // start, 0, and not to the current 2.5.
    h.get()->Goto(0.25f);
    EXPECT_NEAR(value, 2.5f, 1e-5f);
    h.get()->Restart();
    EXPECT_FLOAT_EQ(value, 0);
    step(0.5f);
    EXPECT_NEAR(value, 5, 1e-5f);
}

} // namespace
