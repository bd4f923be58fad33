/*
 * Checks the small building blocks the rest of the engine leans on: event dispatch, the world's
 * clock, rounding and saturating money arithmetic, seeded random ranges, log capture and Euler
 * angles. Each test builds its own objects, so none needs another to run first. The numeric tests
 * walk tables of input and expected output, while the event and time tests drive one object
 * through a sequence in which each expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Numbers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace Engine;

TEST(Event, HandlersMayRemoveThemselvesAndOthersDuringDispatch) {
    Event<int> e;
    std::vector<std::string> calls;
    // Both tokens are declared ahead of the handlers because the first lambda captures them by
    // reference and reads them only at dispatch, when `victim` has its real value.
    EventToken self = 0, victim = 0;
    self = e.add([&](int v) {
        calls.push_back("self" + std::to_string(v));
        e.remove(self);
        e.remove(victim);
    });
    victim = e.add([&](int v) { calls.push_back("victim" + std::to_string(v)); });
    e.add([&](int v) {
        calls.push_back("stay" + std::to_string(v));
        // A handler added during a dispatch first runs at the next invoke, so "late1" never
        // appears. The guard on 1 keeps the second invoke from adding another, which leaves two
        // handlers at the end.
        if (v == 1) e.add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    e.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self1", "stay1"}));
    calls.clear();
    e.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"stay2", "late2"}));
    EXPECT_EQ(e.size(), 2u);
    e.clear();
    EXPECT_TRUE(e.empty());
}

TEST(Time, FixedStepsFollowScaledTimeAndClampLongFrames) {
    World w;
    struct Counter : Component {
        int fixed = 0, frames = 0;
        void FixedUpdate() override { ++fixed; }
        void Update() override { ++frames; }
    };
    auto* c = w.CreateGameObject("c")->AddComponent<Counter>();
    w.Step(0.1f);  // 0.1 s at 0.02 s per fixed step
    EXPECT_EQ(c->fixed, 5);
    w.time().timeScale = 0.5f;
    w.Step(0.1f);
    EXPECT_EQ(c->fixed, 5 + 2);  // 0.05 s of game time: two steps, 0.01 s carried over
    w.time().timeScale = 0;
    w.Step(0.1f);
    EXPECT_EQ(c->fixed, 7);
    // Game time sums the scaled steps, 0.1 + 0.05 + 0, while unscaled time takes the full 0.1 of
    // all three.
    EXPECT_NEAR(w.time().time, 0.15, 1e-6);
    EXPECT_NEAR(w.time().unscaledTime, 0.3, 1e-6);
    w.time().timeScale = 1;
    w.Step(5.0f);  // a hitch counts at most maximumDeltaTime of game time
    EXPECT_NEAR(w.time().time, 0.15 + 1.0 / 3.0, 1e-5);
    // Update runs once per Step even at timeScale 0, so the paused step counts among the four.
    EXPECT_EQ(c->frames, 4);
    EXPECT_EQ(Time::frameCount(), 4u);
}

TEST(Numbers, RoundingSendsHalvesToEven) {
    struct Case { double in, out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7, 7},
    };
    for (auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(roundToInt(4.5f), 4);
}

TEST(Numbers, MoneyArithmeticSaturates) {
    using namespace Money;
    // Results past either end stick to that end: kMax / 2 + 1 doubled is just above kMax and gives
    // kMax. Dividing by zero and converting NaN give 0, and fromDouble drops the fraction toward
    // zero. `div` is qualified because a plain div(10, 0) could pick the C library's int overload.
    struct Case { int64_t got, want; } cases[] = {
        {add(kMax, 1), kMax},       {add(kMin, -1), kMin},        {add(5, 7), 12},
        {sub(kMin, 1), kMin},       {sub(kMax, -1), kMax},        {sub(3, 10), -7},
        {mul(kMax / 2 + 1, 2), kMax}, {mul(kMin, 2), kMin},        {mul(-3, kMax), kMin},
        {mul(1LL << 40, 1 << 10), 1LL << 50},
        {fromDouble(1e30), kMax},   {fromDouble(-1e30), kMin},    {fromDouble(std::nan("")), 0},
        {fromDouble(-7.9), -7},     {Money::div(10, 0), 0},       {Money::div(kMin, -1), kMax},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(Random, SeededRangesHaveTheGameBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        // `c` is drawn on every pass, so the three generators stay in step; a single chance match
        // between seeds does no harm.
        differs |= x != c.nextU32();
    }
    EXPECT_TRUE(differs);

    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    float lo = 1, hi = 0;
    // With 20000 draws, missing the lowest or highest thousandth of the unit range is very
    // unlikely, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);  // the maximum is excluded
        sawMin |= v == 3;
        sawMaxMinusOne |= v == 5;
        float f = r.range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        float u = r.value();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.range(5, 5), 5);  // an empty range gives its minimum
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

TEST(Log, CapturingSinkSeesEveryLevel) {
    ScopedLogCapture cap;
    Log::debug("quiet {}", 1);
    Log::error("loud {}", 2);
    EXPECT_TRUE(cap.sink().contains("quiet 1"));
    EXPECT_TRUE(cap.sink().contains("loud 2", LogLevel::Error));
    // The line was logged at debug level, so it is found without a level but not when Warning is
    // asked for.
    EXPECT_FALSE(cap.sink().contains("quiet 1", LogLevel::Warning));
    EXPECT_EQ(cap.sink().count(LogLevel::Error), 1);
}

// Euler angles turn about z, then x, then y: the same numbers as the three turns
// composed by hand, whichever of them are zero.
TEST(Math, EulerIsTheThreeAxisTurnsComposed) {
    // Together these cover every combination of zero and non-zero axes, so a shortcut taken for a
    // zero angle is compared too.
    const Vector3 cases[] = {{0, 0, 0},     {30, 0, 0},    {0, -45, 0},   {0, 0, 12.5f}, {-80, 0, 6},
                             {0, 90, -170}, {17, 33, 0},   {-12, 25, -3}, {170, -10, 65}, {1e-3f, 0, 359.9f}};
    for (const Vector3& d : cases) {
        // A quaternion product applies its rightmost factor first, hence z on the right and y on
        // the left.
        const Quaternion want = glm::angleAxis(d.y * Math::kDeg2Rad, Vector3(0, 1, 0)) *
                                glm::angleAxis(d.x * Math::kDeg2Rad, Vector3(1, 0, 0)) *
                                glm::angleAxis(d.z * Math::kDeg2Rad, Vector3(0, 0, 1));
        const Quaternion got = Math::euler(d);
        // The comparison is exact, not near: a change to the arithmetic in `euler` that shifts
        // even the last bit fails here.
        EXPECT_EQ(got.w, want.w) << d.x << " " << d.y << " " << d.z;
        EXPECT_EQ(got.x, want.x) << d.x << " " << d.y << " " << d.z;
        EXPECT_EQ(got.y, want.y) << d.x << " " << d.y << " " << d.z;
        EXPECT_EQ(got.z, want.z) << d.x << " " << d.y << " " << d.z;
        // And it reads back as the same turn.
        const Vector3 back = Math::eulerAngles(got);
        const Quaternion again = Math::euler(back);
        // The angles read back may differ from `d`, and q and -q are the same turn, so only the
        // size of the dot product matters.
        EXPECT_NEAR(std::abs(glm::dot(again, got)), 1.0f, 1e-5f);
    }
}
