/*
 * Runs particle systems in a real World with hand-picked frame lengths and counts what is alive
 * after each stretch. The numbers follow from rate, lifetime and elapsed time, so lifetimes are
 * either shorter than the run, to see particles die, or much longer, to keep deaths out of the
 * count. Settings are made after the component is added and before Play() or the first step.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/fx/ParticlePresets.h"
#include "platform/fx/ParticleSystem.h"

using namespace Engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    World world;
    GameObject* go = world.CreateGameObject("Effect");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

TEST_F(ParticleTest, BurstEmitsItsCountAtOnceAndEachDiesAtItsLifetime) {
    ps->playOnAwake = false;
    ParticlePresets::Burst(*ps, Color(1, 0, 0), 25);
    // Set after the preset so that the preset can't overwrite it. Both ends of the range are
    // equal, so the 25 particles die together.
    ps->startLifetime = {0.5f, 0.5f};
    ps->seed = 7;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_TRUE(ps->isPlaying());
    step(0.1f, 4);  // 0.4 s
    EXPECT_EQ(ps->particleCount(), 25);
    EXPECT_LT(ps->particles()[0].color.a, 0.5f);  // fading toward endAlpha 0
    step(0.1f);     // 0.5 s: all gone together
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    step(0.1f, 10);
    EXPECT_EQ(ps->particleCount(), 0);  // a one-shot does not come back
}

TEST_F(ParticleTest, RateEmitsPerSecondAndLoopsUntilStopped) {
    ps->emissionRate = 20;
    ps->startLifetime = {10, 10};
    ps->duration = 0.5f;
    ps->looping = true;
    // Play() is not called: the system starts by itself. At 20 a second for one second it emits
    // 20, and since a cycle lasts 0.5 s, half of them need the loop. None dies within its 10 s.
    step(0.05f, 20);  // one second, two cycles
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // the living ones finish
    step(0.05f, 20);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, SameSeedSameParticlesAndGravityPullsDown) {
    GameObject* g2 = world.CreateGameObject("Twin");
    auto* twin = g2->AddComponent<ParticleSystem>();
    for (auto* p : {ps, twin}) {
        p->playOnAwake = false;
        ParticlePresets::Confetti(*p);
        p->seed = 1234;
        p->Play();
    }
    step(0.02f, 30);
    ASSERT_EQ(ps->particleCount(), twin->particleCount());
    ASSERT_GT(ps->particleCount(), 60);  // the second burst at 0.15 s went out too
    for (int i = 0; i < ps->particleCount(); ++i) {
        // Compared exactly, not within a tolerance: the same seed and the same steps must give the
        // very same values.
        EXPECT_EQ(ps->particles()[i].position, twin->particles()[i].position);
        EXPECT_EQ(ps->particles()[i].color, twin->particles()[i].color);
    }
    step(0.02f, 40);
    for (auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 0);  // all falling by now
}

TEST_F(ParticleTest, MaxParticlesCapsAndWorldSpaceStartsAtTheEmitter) {
    ps->playOnAwake = false;
    go->transform().setPosition({5, 2, -3});
    ps->shape = ParticleShape::Point;
    // A point shape and no speed leave nothing to move a particle away, so its position is exactly
    // the emitter's.
    ps->startSpeed = {0, 0};
    ps->maxParticles = 12;
    ps->Emit(40);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_EQ(ps->particles()[0].position, Vector3(5, 2, -3));
}

TEST_F(ParticleTest, FinishedOneShotCanRemoveItsObject) {
    ps->playOnAwake = false;
    ParticlePresets::Burst(*ps, Color(1, 1, 1), 5);
    ps->destroyOnFinish = true;
    ps->Play();
    // The raw pointer can't tell that its object is gone; the Ref turns false when it is.
    Ref<GameObject> handle(go);
    step(0.1f, 12);
    EXPECT_FALSE(handle);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesUnlessUnscaled) {
    ps->playOnAwake = false;
    ps->emissionRate = 10;
    ps->startLifetime = {5, 5};
    ps->Play();
    world.time().timeScale = 0;
    step(0.1f, 10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->useUnscaledTime = true;
    // One unscaled second at 10 a second gives 10. The frozen second before it is not made up for,
    // or there would be 20.
    step(0.1f, 10);
    EXPECT_EQ(ps->particleCount(), 10);
}

} // namespace
