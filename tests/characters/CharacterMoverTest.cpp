/*
 * Moves a bare character around and checks when its arrival callbacks run, what state the agent
 * and animator are left in, and how a walk affects a turn in progress. MakeWalker wires agent,
 * animator and mover on one object; MoveToPosition then starts a walk and stepping the world
 * carries it to arrival, where the queued callbacks run. The later tests leave out the mover and
 * drive CharacterAnimator directly, to check the playback rate and its copy on a second body.
 */
#include <gtest/gtest.h>

#include "ShopperFixture.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// The world owns these objects; the struct merely gives a test direct access to them. After the
// walker is destroyed the pointers must not be used.
struct Walker {
    GameObject* object;
    Engine::NavAgent* agent;
    CharacterMover* mover;
    Engine::Animator* params;
};

// The animator must be handed to CharacterAnimator through SetAnimator, since the tests read
// walking state from that same params object. Speed 2 and a reach of 0.01 fix the travel times and
// the closeness of arrival used below.
Walker MakeWalker(ShopperWorld& w) {
    w.world->BeginBatch();
    GameObject* g = w.world->CreateGameObject("Walker");
    auto* agent = g->AddComponent<Engine::NavAgent>();
    agent->speed = 2;
    agent->endReachedDistance = 0.01f;
    // With the agent not turning the body, a change of rotation in these tests can be put down to
    // the mover's own turn.
    agent->updateRotation = false;
    auto* anim = g->AddComponent<CharacterAnimator>();
    auto* params = g->AddComponent<Engine::Animator>();
    anim->SetAnimator(params);
    auto* mover = g->AddComponent<CharacterMover>();
    w.world->EndBatch();
    return {g, agent, mover, params};
}

// A second MoveToPosition replaces the destination but not the callbacks already queued. Both run
// at the single arrival, in the order they were added.
TEST(CharacterMover, CallbacksAccumulateAndRunOnceAtTheArrivalFirstAddedFirst) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    std::vector<std::string> calls;
    k.mover->MoveToPosition({4, 0, 0}, [&] { calls.push_back("first"); });
    w.Step(10);
    k.mover->MoveToPosition({2, 0, 0}, [&] { calls.push_back("second"); });
    EXPECT_TRUE(k.params->GetBool("IsWalking"));
    ASSERT_TRUE(w.RunUntil([&] { return !calls.empty(); }, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_NEAR(k.object->transform().position().x, 2.0f, 1e-4f);  // the later destination wins
    EXPECT_FALSE(k.params->GetBool("IsWalking"));
    EXPECT_TRUE(k.agent->isStopped());
    // A further 120 steps at the destination catch a mover that reports the same arrival again on
    // later frames.
    w.Step(120);
    EXPECT_EQ(calls.size(), 2u);  // never again
}

TEST(CharacterMover, ArrivalTakesAboutDistanceOverSpeed) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    bool arrived = false;
    // The clock is read before the walk starts, because the test measures a difference and not an
    // absolute world time.
    const double start = w.Now();
    k.mover->MoveToPosition({3, 0, 4}, [&] { arrived = true; });  // 5 units at 2 u/s
    ASSERT_TRUE(w.RunUntil([&] { return arrived; }, 10));
    EXPECT_NEAR(w.Now() - start, 2.5, 0.1);
}

// Covers a callback that calls back into the mover while the queue is being run. The inner
// callback must neither be lost with the finished batch nor run in the same frame, or a chain of
// zero-length walks could loop within one update.
TEST(CharacterMover, ACallbackStartingANewWalkKeepsItsCallbackForTheNextArrival) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    int firstCalls = 0, secondCalls = 0;
    uint64_t secondFrame = 0, firstFrame = 0;
    k.mover->MoveToPosition({1, 0, 0}, [&] {
        ++firstCalls;
        firstFrame = w.world->time().frameCount;
        // Same point: the new walk arrives at once, but not within this frame.
        k.mover->MoveToPosition({1, 0, 0}, [&] {
            ++secondCalls;
            secondFrame = w.world->time().frameCount;
        });
    });
    ASSERT_TRUE(w.RunUntil([&] { return secondCalls > 0; }, 5));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_GT(secondFrame, firstFrame);
}

// After StopAndClear the body stays put and the queue is empty, but IsWalking remains true. A
// caller that wants an idle pose has to switch the animation itself.
TEST(CharacterMover, StopAndClearDropsCallbacksAndLeavesTheWalkAnimationAlone) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    bool called = false;
    k.mover->MoveToPosition({3, 0, 0}, [&] { called = true; });
    w.Step(20);
    k.mover->StopAndClear();
    const Vector3 stoppedAt = k.object->transform().position();
    // Five seconds is well over the 1.5 seconds that the whole 3 unit walk takes at speed 2, so a
    // walk still alive would have arrived.
    w.RunFor(5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(k.params->GetBool("IsWalking"));
    EXPECT_EQ(k.object->transform().position(), stoppedAt);
    EXPECT_EQ(k.mover->pendingCallbacks(), 0u);
}

// Callbacks capture state by reference, so running one for a destroyed walker could touch things
// that are gone. Destruction must drop the queue and not flush it.
TEST(CharacterMover, DestroyedBeforeArrivalRunsNoCallback) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    bool called = false;
    k.mover->MoveToPosition({3, 0, 0}, [&] { called = true; });
    w.Step(5);
    w.world->Destroy(k.object);
    w.RunFor(5);
    EXPECT_FALSE(called);
}

TEST(CharacterMover, ANewWalkKillsTheTurnLeftFromTheLastArrival) {
    ShopperWorld w;
    Walker k = MakeWalker(w);
    k.mover->FaceToCamera();  // a 0.5 s turn
    // Three steps leave the turn part way, which gives a rotation that differs from both its start
    // and its end.
    w.Step(3);
    const Engine::Quaternion midTurn = k.object->transform().rotation();
    k.mover->MoveToPosition({0, 0, 2}, {});
    // One second outlasts the 0.5 second turn, so a turn that was still running would have reached
    // its end by now.
    w.RunFor(1);
    // The turn stopped where it stood instead of finishing at 180°.
    EXPECT_NEAR(glm::dot(k.object->transform().rotation(), midTurn), 1.0f, 1e-4f);
}

// The rate is speed divided by speedForDefaultWalkRate, held between 0 and 5. With a default of 2,
// speed 1 gives 0.5 and speed 4 gives 2, while 1000 would give 500 and is cut to 5, and -3 is
// raised to 0.
TEST(CharacterAnimator, WalkRateIsSpeedOverDefaultRateClampedAndMirroredOnlyWhileActive) {
    ShopperWorld w;
    w.world->BeginBatch();
    GameObject* g = w.world->CreateGameObject("Animated");
    auto* anim = g->AddComponent<CharacterAnimator>();
    anim->speedForDefaultWalkRate = 2;
    auto* params = g->AddComponent<Engine::Animator>();
    GameObject* other = w.world->CreateGameObject("OtherBody");
    auto* mirror = other->AddComponent<Engine::Animator>();
    w.world->EndBatch();
    anim->SetAnimator(params);
    anim->newCharacterAnimator.reset(mirror);

    struct Case { float speed; float expected; };
    for (Case c : {Case{0, 0}, Case{1, 0.5f}, Case{4, 2}, Case{1000, 5}, Case{-3, 0}}) {
        anim->SetSpeedMultiplier(c.speed);
        EXPECT_FLOAT_EQ(params->GetFloat("SpeedMultiplier"), c.expected) << c.speed;
        EXPECT_FLOAT_EQ(mirror->GetFloat("SpeedMultiplier"), c.expected) << c.speed;
    }
    // An inactive second body gets neither the rate nor the walking flag, while the main animator
    // still takes both.
    other->SetActive(false);
    anim->SetSpeedMultiplier(2);
    anim->SwitchWalkingState(true);
    EXPECT_FLOAT_EQ(params->GetFloat("SpeedMultiplier"), 1);
    EXPECT_FLOAT_EQ(mirror->GetFloat("SpeedMultiplier"), 0);  // kept from the last case, untouched since
    EXPECT_TRUE(params->GetBool("IsWalking"));
    EXPECT_FALSE(mirror->GetBool("IsWalking"));
}

// A default walk speed of 0 would be a division by zero in the rate. It is replaced by 1, which is
// why speed 3 then yields a rate of exactly 3.
TEST(CharacterAnimator, ANonPositiveDefaultWalkSpeedIsLoggedAndReplaced) {
    ShopperWorld w;
    Engine::ScopedLogCapture log;
    w.world->BeginBatch();
    GameObject* g = w.world->CreateGameObject("Broken");
    auto* anim = g->AddComponent<CharacterAnimator>();
    anim->speedForDefaultWalkRate = 0;
    auto* params = g->AddComponent<Engine::Animator>();
    w.world->EndBatch();
    anim->SetAnimator(params);
    EXPECT_TRUE(log.sink().contains("speedForDefaultWalkRate", Engine::LogLevel::Error));
    anim->SetSpeedMultiplier(3);
    EXPECT_FLOAT_EQ(params->GetFloat("SpeedMultiplier"), 3);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
