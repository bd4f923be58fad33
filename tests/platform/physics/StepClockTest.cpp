// The physics step reads no wall clock: Box2D's profile timers are replaced by the
// engine's (see PhysicsWorld.cpp). If the library's own timers ran again (a static
// Box2D, or calls bound inside the library), the profile would show the time spent.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

namespace StepClockTest {

TEST(PhysicsStepClock, BoxTwoDStepsWithoutTimingThemselves) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(50, 1);
    ground->CreateFixture(&floor, 0);
    // Enough awake bodies and steps that real timers could not all read zero.
    b2Body* top = nullptr;
    for (int i = 0; i < 200; ++i) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position.Set(static_cast<float>(i % 40) - 20, 2.0f + static_cast<float>(i / 40) * 1.5f);
        b2Body* b = world.CreateBody(&d);
        b2CircleShape c;
        c.m_radius = 0.4f;
        b->CreateFixture(&c, 1);
        top = b;
    }
    const float topStart = top->GetPosition().y;
    float step = 0, solve = 0, broadphase = 0;
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
        step += world.GetProfile().step;
        solve += world.GetProfile().solve;
        broadphase += world.GetProfile().broadphase;
    }
    // The simulation itself still ran: the bodies fell toward the floor.
    EXPECT_LT(top->GetPosition().y, topStart - 1.0f);
    EXPECT_EQ(step, 0.0f);
    EXPECT_EQ(solve, 0.0f);
    EXPECT_EQ(broadphase, 0.0f);
}

} // namespace StepClockTest
