// Where the screen-edge pointer sits and how it turns, for targets around the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/Pointer.h"
#include "platform/camera/Camera.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "../support/TestEnvironment.h"

namespace Brindlex::UI::pointer_test {

TEST(PointerPlacement, OffScreenTargetsLandOnTheInsetBorderOnScreenOnesHideIt) {
    struct Case {
        Engine::Vector3 viewport;
        bool shown;
        Engine::Vector2 at;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 5}, false, {}},
        {{0.0f, 1.0f, 5}, false, {}},       // on the very edge still counts as on screen
        {{1.5f, 0.5f, 5}, true, {0.95f, 0.5f}},   // straight right: right border, centred
        {{-3.0f, 0.5f, 5}, true, {0.05f, 0.5f}},
        {{0.5f, 2.5f, 5}, true, {0.5f, 0.95f}},
        {{2.5f, 2.5f, 5}, true, {0.95f, 0.95f}},  // the corner direction
        {{1.5f, 1.0f, 5}, true, {0.95f, 0.5f + 0.45f * 0.5f}},
        {{0.75f, 0.5f, -5}, true, {0.05f, 0.5f}},  // behind the camera: mirrored
    };
    for (const auto& c : cases) {
        const auto p = Pointer::Place(c.viewport, 0.1f);
        EXPECT_EQ(p.shown, c.shown) << c.viewport.x << "," << c.viewport.y;
        if (!c.shown) continue;
        EXPECT_NEAR(p.viewport.x, c.at.x, 1e-4f) << c.viewport.x << "," << c.viewport.y;
        EXPECT_NEAR(p.viewport.y, c.at.y, 1e-4f) << c.viewport.x << "," << c.viewport.y;
    }
}

TEST(PointerPlacement, ArrowTurnsTowardsTheAimedPoint) {
    EXPECT_NEAR(Pointer::ArrowAngle({0, 1, -5}), 0.0f, 1e-4f);    // above: upright
    EXPECT_NEAR(Pointer::ArrowAngle({1, 0, -5}), -90.0f, 1e-4f);  // right: clockwise
    EXPECT_NEAR(Pointer::ArrowAngle({-1, 0, -5}), 90.0f, 1e-4f);
    EXPECT_NEAR(std::abs(Pointer::ArrowAngle({0, -1, -5})), 180.0f, 1e-4f);
}

} // namespace Brindlex::UI::pointer_test


namespace Brindlex::UI::pointer_test {

// A camera at the origin looking down +z, a HUD, and a pointer at a target.
TEST(PointerOnScreen, ShowsAtTheEdgeForAnOffScreenTargetAndHidesForAVisibleOneOrNone) {
    BoutiqueTest::TestEnvironment env;
    Engine::Screen::SetSize(540, 960);
    Engine::World world;
    Engine::GameObject* cam = world.CreateGameObject("Camera");
    cam->AddComponent<Engine::Camera>()->fieldOfView = 60;
    Engine::GameObject* hud = world.CreateGameObject("HUD");
    hud->AddComponent<Engine::Canvas>();
    Engine::GameObject* target = world.CreateGameObject("Target");
    target->transform().setPosition({0, 0, 10});  // straight ahead: on screen
    Pointer* p = Pointer::Create(world, {}, *target);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->pointerImage);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(p->IsShown());
    EXPECT_FALSE(p->pointerImage->activeSelf());

    target->transform().setPosition({40, 0, 10});  // far to one side
    world.Step(1.0f / 60.0f);
    ASSERT_TRUE(p->IsShown());
    EXPECT_TRUE(p->pointerImage->activeSelf());
    const Engine::Vector2 at = p->GetComponent<Engine::RectTransform>()->screenPosition();
    const bool atSideEdge = std::abs(at.x - 540 * 0.05f) < 3 || std::abs(at.x - 540 * 0.95f) < 3;
    EXPECT_TRUE(atSideEdge) << at.x;
    EXPECT_NEAR(at.y, 480, 3);
    EXPECT_NEAR(std::abs(p->Angle()), 90.0f, 1.0f);

    p->SetTarget(nullptr);
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(p->IsShown());
}

} // namespace Brindlex::UI::pointer_test
