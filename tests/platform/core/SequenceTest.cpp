/*
 * Drives the coroutine sequences of a World by hand, one fixed 0.1 s frame at a time, and checks
 * after each batch of frames how far their bodies have come. The bodies report through a log or
 * through counters that belong to the test, so a sequence that stops early shows as a missing
 * entry. The cases go from single waits to nested and awaited sequences, and then to the ways a
 * sequence ends before its body does: a stop, a destroyed owner or a deactivated one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/CoroutineWithData.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {
constexpr float kFrame = 0.1f;

struct Owner : Component {};

struct Fixture {
    // Members are built in the order they are declared, so the world must stay above the object
    // and component made from it.
    World w;
    GameObject* g = w.CreateGameObject("owner");
    Owner* owner = g->AddComponent<Owner>();
    std::vector<std::string> log;
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.Step(kFrame);
    }
};

Sequence Steps(std::vector<std::string>& log) {
    log.push_back("a");
    co_await NextFrame{};
    log.push_back("b");
    // A wait of zero or of negative length still gives up the frame, so "c" and "d" each come one
    // frame later and never in the same one.
    co_await WaitForSeconds{0};
    log.push_back("c");
    co_await WaitForSeconds{-1};
    log.push_back("d");
}
} // namespace

TEST(Sequence, StartsEagerlyAndEveryWaitLastsAFrame) {
    Fixture f;
    auto h = f.owner->StartSequence(Steps(f.log));
    EXPECT_EQ(f.log, std::vector<std::string>{"a"});
    EXPECT_TRUE(h.running());
    f.frames(1);
    EXPECT_EQ(f.log.back(), "b");
    f.frames(1);
    EXPECT_EQ(f.log.back(), "c");
    f.frames(1);
    EXPECT_EQ(f.log.back(), "d");
    EXPECT_FALSE(h.running());
}

TEST(Sequence, GameSecondsStandStillAtTimeScaleZeroRealSecondsDoNot) {
    Fixture f;
    int game = 0, real = 0;
    // The lambda captures nothing and takes its counter as a parameter. Captures live in the
    // closure, a temporary gone after this statement, while parameters are kept in the coroutine's
    // frame.
    f.owner->StartSequence([](int& n) -> Sequence { co_await WaitForSeconds{0.5f}; ++n; }(game));
    f.owner->StartSequence([](int& n) -> Sequence { co_await WaitForSecondsRealtime{0.5f}; ++n; }(real));
    f.w.time().timeScale = 0;
    f.frames(10);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    f.w.time().timeScale = 1;
    f.frames(4);
    EXPECT_EQ(game, 0);  // 0.4 s of game time so far
    // Six frames make 0.6 s of game time. The checks sit at 0.4 s and 0.6 s, so neither depends on
    // how five float additions of 0.1 round against 0.5.
    f.frames(2);
    EXPECT_EQ(game, 1);
}

TEST(Sequence, ConditionsAreTestedInTurnWithinAFrame) {
    // Two sequences wait for the same flag; the first one to run takes it back,
    // so the second must not see it in the same frame.
    Fixture f;
    bool flag = false;
    // The name is taken by value because the sequence uses it frames after the call's temporary
    // string is gone; flag and log are the test's own and outlive the wait.
    auto taker = [](bool& flag, std::vector<std::string>& log, std::string name) -> Sequence {
        co_await WaitUntil{[&] { return flag; }};
        flag = false;
        log.push_back(name);
    };
    f.owner->StartSequence(taker(flag, f.log, "first"));
    f.owner->StartSequence(taker(flag, f.log, "second"));
    f.frames(2);
    EXPECT_TRUE(f.log.empty());
    flag = true;
    f.frames(1);
    EXPECT_EQ(f.log, std::vector<std::string>{"first"});
    flag = true;
    f.frames(1);
    EXPECT_EQ(f.log, (std::vector<std::string>{"first", "second"}));

    // WaitWhile is the mirror image.
    bool busy = true;
    int done = 0;
    f.owner->StartSequence([](bool& busy, int& done) -> Sequence { co_await WaitWhile{[&] { return busy; }}; ++done; }(busy, done));
    f.frames(3);
    EXPECT_EQ(done, 0);
    busy = false;
    f.frames(1);
    EXPECT_EQ(done, 1);
}

namespace {
Sequence Child(std::vector<std::string>& log) {
    log.push_back("child-start");
    co_await WaitForSeconds{0.25f};
    log.push_back("child-end");
}
Sequence Parent(std::vector<std::string>& log) {
    log.push_back("parent-start");
    co_await Child(log);
    log.push_back("parent-after-child");
    co_yield 41;
    co_yield 42;
}
} // namespace

TEST(Sequence, NestedSequencesAndResults) {
    Fixture f;
    Brindlex::Utilities::CoroutineWithData cd(f.owner, Parent(f.log));
    EXPECT_EQ(f.log, (std::vector<std::string>{"parent-start", "child-start"}));
    f.frames(2);
    EXPECT_EQ(f.log.size(), 2u);
    // The wait of 0.25 s is still open at 0.2 s and over at 0.3 s. The parent then runs on to its
    // first co_yield, which makes 41 the current result.
    f.frames(1);  // 0.3 s: the child ends and the parent goes on in the same frame
    EXPECT_EQ(f.log.back(), "parent-after-child");
    EXPECT_EQ(cd.resultAs<int>(), 41);

    // Another sequence waits for the first by its handle, then reads the last yield.
    int seen = 0;
    f.owner->StartSequence([](Brindlex::Utilities::CoroutineWithData& cd, int& seen) -> Sequence {
        co_await cd.coroutine;
        seen = cd.resultAs<int>();
    }(cd, seen));
    f.frames(3);
    EXPECT_FALSE(cd.coroutine.running());
    EXPECT_EQ(seen, 42);
}

TEST(Sequence, StoppedSequencesNeverResume) {
    Fixture f;
    int ticks[4] = {};
    auto counter = [](int& n) -> Sequence {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    };
    auto byHandle = f.owner->StartSequence(counter(ticks[0]));
    auto* other = f.g->AddComponent<Owner>();
    f.owner->StartSequence(counter(ticks[1]));
    other->StartSequence(counter(ticks[2]));

    auto* doomed = f.w.CreateGameObject("doomed");
    doomed->AddComponent<Owner>()->StartSequence(counter(ticks[3]));

    // Each live counter stands at 2 after these frames; only ticks[2] goes on, to 2 + 3 = 5.
    f.frames(2);
    byHandle.Stop();
    f.owner->StopAllSequences();  // stops ticks[1], not the other component's
    f.w.DestroyImmediate(doomed);
    f.frames(3);
    EXPECT_EQ(ticks[0], 2);
    EXPECT_EQ(ticks[1], 2);
    EXPECT_EQ(ticks[2], 5);
    EXPECT_EQ(ticks[3], 2);
    EXPECT_EQ(f.w.sequences().runningCount(), 1u);
}

TEST(Sequence, OwnerDestroyedOrDeactivatedWhileWaiting) {
    Fixture f;
    bool resumed = false;
    auto waiter = [](bool& r) -> Sequence {
        co_await WaitForSeconds{0.2f};
        r = true;
    };
    f.owner->StartSequence(waiter(resumed));
    f.w.Destroy(f.g);  // end of this frame
    f.frames(5);
    EXPECT_FALSE(resumed);

    World w;
    auto* g = w.CreateGameObject("g");
    auto* o = g->AddComponent<Owner>();
    bool resumed2 = false;
    o->StartSequence(waiter(resumed2));
    // Switching off ends the waiting sequence, and switching on again must not bring it back.
    g->SetActive(false);
    g->SetActive(true);
    for (int i = 0; i < 5; ++i) w.Step(kFrame);
    EXPECT_FALSE(resumed2);
    // An inactive owner can't start one at all.
    g->SetActive(false);
    EXPECT_FALSE(o->StartSequence(waiter(resumed2)).valid());
}

TEST(Sequence, ASequenceMayStopItselfAndDestroyItsOwner) {
    Fixture f;
    int after = 0;
    SequenceHandle self;
    self = f.owner->StartSequence([](SequenceHandle& self, int& after, World& w, GameObject* g) -> Sequence {
        // The body starts inside StartSequence, before its handle is assigned to self. This wait
        // puts the Stop() off until self holds the handle.
        co_await NextFrame{};
        self.Stop();
        w.DestroyImmediate(g);
        co_await NextFrame{};
        ++after;
    }(self, after, f.w, f.g));
    f.frames(4);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(f.w.sequences().runningCount(), 0u);
}
