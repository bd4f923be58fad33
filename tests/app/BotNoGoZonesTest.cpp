/*
 * Checks how the bot keeps out of boxes on the floor, first when a walk is planned and then while
 * it is walked. Crosses is the geometric test for one leg, Detour uses a box to bend a whole path
 * round it, and Steer corrects a single direction from where the player stands. Boxes and steering
 * work in 2D, where y is the world's z, while paths are 3D points. Planning and steering each add
 * a room of their own to the player's radius.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/BotNoGoZones.h"

namespace BotNoGoZonesTest {

using App::BotNoGoZones;
using Engine::Vector2;
using Engine::Vector3;

// A mat of 1.6 x 1.2 m around (0, 0), as a store's exit.
BotNoGoZones::Box Mat() { return {{-0.8f, -0.6f}, {0.8f, 0.6f}}; }

// Drops the height and tests each pair of neighbouring points. A path of fewer than two points has
// no legs and counts as clear.
bool EveryLegClear(const std::vector<Vector3>& path, const BotNoGoZones::Box& box, float room) {
    for (size_t i = 1; i < path.size(); ++i)
        if (BotNoGoZones::Crosses({path[i - 1].x, path[i - 1].z}, {path[i].x, path[i].z}, box, room)) return false;
    return true;
}

} // namespace BotNoGoZonesTest

TEST(BotNoGoZones, TellsWhichLegsPassThroughABox) {
    using namespace BotNoGoZonesTest;
    struct Case {
        const char* what;
        Vector2 a, b;
        float room;
        bool crosses;
    };
    // The mat's upper edge is at 0.6, so a leg at 0.7 is outside it with no room but inside once a
    // room of 0.2 moves the edge to 0.8. The last case is a leg of zero length, which has no
    // direction and must still be recognised as inside.
    const Case cases[] = {
        {"straight across the middle", {-3, 0}, {3, 0}, 0, true},
        {"along the side, outside", {-3, 0.7f}, {3, 0.7f}, 0, false},
        {"along the side, within the room", {-3, 0.7f}, {3, 0.7f}, 0.2f, true},
        {"diagonally past a corner", {0.5f, 2}, {2, 0.2f}, 0, false},
        {"diagonally through a corner", {0.1f, 1.0f}, {1.0f, 0.1f}, 0, true},
        {"stops short of the box", {-3, 0}, {-1, 0}, 0, false},
        {"ends inside it", {0, 3}, {0, 0.1f}, 0, true},
        {"vertical, beside it", {1, -3}, {1, 3}, 0, false},
        {"a standing point inside", {0.1f, 0.1f}, {0.1f, 0.1f}, 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(BotNoGoZones::Crosses(c.a, c.b, Mat(), c.room), c.crosses) << c.what;
}

TEST(BotNoGoZones, DetoursRoundABoxTheWalkWouldCross) {
    using namespace BotNoGoZonesTest;
    BotNoGoZones zones;
    zones.Add(Mat());
    const float room = BotNoGoZones::kPlayerRadius + BotNoGoZones::kPlanRoom;
    auto anywhere = [](const Vector3&) { return true; };
    struct Case {
        const char* what;
        std::vector<Vector3> walk;
    };
    const Case cases[] = {
        {"one leg straight across", {{-3, 0, 0}, {3, 0, 0}}},
        {"the second leg across", {{-3, 0, 3}, {0, 0, 3}, {0, 0, -3}}},
        {"a leg grazing a corner", {{-0.5f, 0, 2}, {2, 0, -0.3f}}},
    };
    for (const auto& c : cases) {
        const auto path = zones.Detour(c.walk, anywhere);
        // Stops here on a path that is too short, so front() and back() below are not called on an
        // empty one.
        ASSERT_GE(path.size(), c.walk.size()) << c.what;
        // A leg may run right along the edge of the widened box, so 3 cm are taken off to keep
        // rounding from counting as a crossing.
        EXPECT_TRUE(EveryLegClear(path, Mat(), room - 0.03f)) << c.what;
        EXPECT_EQ(path.front(), c.walk.front()) << c.what;
        EXPECT_EQ(path.back(), c.walk.back()) << c.what;
        // A way round, not a long way off: under twice the straight walk here.
        float straight = 0, walked = 0;
        for (size_t i = 1; i < c.walk.size(); ++i) straight += glm::length(c.walk[i] - c.walk[i - 1]);
        for (size_t i = 1; i < path.size(); ++i) walked += glm::length(path[i] - path[i - 1]);
        EXPECT_LT(walked, straight * 2) << c.what;
    }
    // A walk clear of it is left as it is.
    const std::vector<Vector3> clear = {{-3, 0, 3}, {3, 0, 3}};
    EXPECT_EQ(zones.Detour(clear, anywhere), clear);
    // Corners off the floor are not used: with the floor ending just above the
    // box, the walk goes round below it.
    auto belowOnly = [](const Vector3& p) { return p.z < 0.5f; };
    const auto below = zones.Detour({{-3, 0, 0}, {3, 0, 0}}, belowOnly);
    // Without a corner in between, the loop below would have nothing to check and would pass.
    ASSERT_GT(below.size(), 2u);
    // The two ends are left out because they lie at z = 0 and would fail the comparison.
    for (size_t i = 1; i + 1 < below.size(); ++i) EXPECT_LT(below[i].z, 0) << "corner " << i;
}

TEST(BotNoGoZones, SteeringSlidesAlongTheEdgeAndLeadsOut) {
    using namespace BotNoGoZonesTest;
    BotNoGoZones zones;
    zones.Add(Mat());
    struct Case {
        const char* what;
        Vector2 me, dir, want;
    };
    const float edge = 0.8f + BotNoGoZones::kPlayerRadius + BotNoGoZones::kSteerRoom + 0.1f;  // just outside the steering's room on the right
    const float s = std::sqrt(0.5f);
    // Directions go in and come out with length 1: sliding turns (-s, s) into (0, 1), not (0, s),
    // so the player keeps his pace. Head-on there is no sideways part to keep, and the nearer end
    // of the side decides: y = 0.2 is above the middle, so he goes up. At (0.7, 0) the right side
    // is 0.1 away and the top 0.6, so he is led out to the right against his wish.
    const Case cases[] = {
        {"far away: untouched", {5, 5}, {1, 0}, {1, 0}},
        {"walking away from it: untouched", {edge, 0}, {1, 0}, {1, 0}},
        {"diagonally into its right side: slides along it", {edge, 0.2f}, {-s, s}, {0, 1}},
        {"head-on at its right side, above the middle: along it, upwards", {edge, 0.2f}, {-1, 0}, {0, 1}},
        {"head-on at its top, left of the middle: along it, to the left", {-0.3f, 0.6f + BotNoGoZones::kPlayerRadius + BotNoGoZones::kSteerRoom + 0.1f}, {0, -1}, {-1, 0}},
        {"already over its edge: out by the nearest side", {0.7f, 0}, {-1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        const Vector2 got = zones.Steer(c.me, c.dir);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 1e-4f) << c.what;
    }
    // Walked step by step with the steering, a player aimed through the box never enters it.
    Vector2 me{-3, 0.1f};
    // 200 steps of 0.05 make 10 m for a straight distance of 6 m, enough to get past the box with
    // the way round it. The direction is taken afresh from each new position.
    for (int i = 0; i < 200; ++i) {
        me += zones.Steer(me, glm::normalize(Vector2(3, 0.1f) - me)) * 0.05f;
        ASSERT_FALSE(zones.Inside(me, BotNoGoZones::kPlayerRadius)) << "step " << i << " at " << me.x << ", " << me.y;
    }
}
