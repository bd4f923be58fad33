// Where the screen-edge pointer sits and how it turns, for targets around the screen.
#include <gtest/gtest.h>

#include "ui/Pointer.h"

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
