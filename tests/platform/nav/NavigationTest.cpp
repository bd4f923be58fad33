/*
 * Checks walkable-point searches, path finding, queued path requests, the agents that follow
 * paths, and the building of the mesh itself. Most tests share an L-shaped floor with a rack on
 * it, built from JSON and stepped once so that the surface builds its mesh. Paths come either
 * straight from CalculatePath or from RequestPath, which delivers on a later Step; agents given a
 * destination wait for that delivery, while SetPath hands them a path at once. Expected numbers
 * come from the geometry, with walkable ground ending 0.3 short of floor edges and racks. The last
 * tests build worlds of their own to cover islands, late floors, missing floors, obstacles and a
 * very large store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;

namespace {

// An L of floor: [0,10] x [0,4] and [0,4] x [0,10] (x by z), with a rack standing in
// the first arm over x 6.5..7.5, z 0..3, so the way past it is the strip z 3..4.
// Agents keep 0.3 from edges and racks.
const char* kLScene = R"({"objects": [
    {"name": "Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.3, "cellSize": 0.1}]},
    {"name": "Arm A", "position": [5, 0, 2], "layer": 8, "components": [{"type": "Floor", "size": [10, 0.1, 4], "center": [0, -0.05, 0]}]},
    {"name": "Arm B", "position": [2, 0, 5], "layer": 8, "components": [{"type": "Floor", "size": [4, 0.1, 10], "center": [0, -0.05, 0]}]},
    {"name": "Rack", "position": [7, 0, 1.5], "components": [{"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0]}]}
]})";

// Shrinks each arm by the margin as a rectangle of its own, so the inner corner is squared off,
// not rounded. The middle of the 0.3 arc there, about (3.79, 3.79), passes with margin 0.2 (limit
// 3.8) but would fail with 0.25 (limit 3.75).
bool onLFloor(const Vector3& p, float margin) {
    bool armA = p.x >= margin && p.x <= 10 - margin && p.z >= margin && p.z <= 4 - margin;
    bool armB = p.x >= margin && p.x <= 4 - margin && p.z >= margin && p.z <= 10 - margin;
    return armA || armB;
}
// Strict comparisons, so a point on a face is not inside. No lower z bound is needed, as the rack
// starts at z = 0, the edge of the floor.
bool inRack(const Vector3& p) { return p.x > 6.5f && p.x < 7.5f && p.z < 3; }

// Leaves height out, so a small difference between the mesh and the floor surface does not count
// as an error.
float planeDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use nav without
    // checking it for null.
    void SetUp() override {
        auto result = SceneLoader::Build(world, Json::parse(kLScene), "l.json");
        ASSERT_EQ(result.errors, 0);
        world.Step(1 / 60.0f);  // the surface builds on its first frame
        nav = &NavMesh::Of(world);
        ASSERT_TRUE(nav->isBuilt());
    }
    World world;
    // Belongs to the world and is good only as long as the world lives.
    NavMesh* nav = nullptr;
};

TEST_F(NavigationTest, NearestWalkablePointKeepsClearOfRacksAndEdges) {
    NavMeshHit hit;
    // Inside the rack: the nearest free point is 0.3 beyond either long side.
    ASSERT_TRUE(nav->SamplePosition({7, 0, 1}, hit, 2));
    // 0.5 from the rack's middle to its long face plus 0.3 clearance makes 0.8. The 0.12 tolerance
    // allows for an edge that is off by one 0.1 cell.
    EXPECT_NEAR(hit.distance, 0.8f, 0.12f);
    EXPECT_TRUE(std::abs(hit.position.x - 6.2f) < 0.12f || std::abs(hit.position.x - 7.8f) < 0.12f) << hit.position.x;
    EXPECT_EQ(hit.area, NavMesh::GetAreaFromName("Walkable"));
    // Far off the floor: nothing within 1, the arm's end at any distance.
    EXPECT_FALSE(nav->SamplePosition({20, 0, 2}, hit, 1));
    ASSERT_TRUE(nav->SamplePosition({20, 0, 2}, hit, NavMesh::kAnyDistance));
    // The arm ends at x = 10, less the clearance of 0.3.
    EXPECT_NEAR(hit.position.x, 9.7f, 0.12f);
    EXPECT_NEAR(hit.position.z, 2, 0.12f);
    // A flat search box reaches sideways only.
    EXPECT_FALSE(nav->FindNearestInBox({7, 0, 1}, {0.5f, 1, 0.5f}, hit));
    // The vector holds half sizes: 0.5 reaches x 6.5 to 7.5 and finds only rack, while 1 reaches 6
    // to 8 and takes in the free ground at 6.2 and 7.8. The thin z side of 0.2 keeps the answer
    // level with the centre.
    ASSERT_TRUE(nav->FindNearestInBox({7, 0, 1}, {1, 1, 0.2f}, hit));
    EXPECT_NEAR(hit.position.z, 1, 0.01f);
    // On open floor the point itself.
    ASSERT_TRUE(nav->SamplePosition({2, 0, 8}, hit, 0.5f));
    EXPECT_LT(planeDistance(hit.position, {2, 0, 8}), 0.01f);
}

// Projects p on each segment, clamps the foot of the projection to the segment's ends and keeps
// the smallest distance. The y of p is a world z. Consecutive points must differ, since the
// projection divides by the squared segment length, and a line of fewer than two points gives 1e9.
float distanceToPolyline(const std::vector<Vector3>& line, Vector2 p) {
    float best = 1e9f;
    for (size_t i = 1; i < line.size(); ++i) {
        Vector2 a(line[i - 1].x, line[i - 1].z), b(line[i].x, line[i].z);
        float t = glm::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        best = std::min(best, glm::length(a + (b - a) * t - p));
    }
    return best;
}

// By hand, with the 0.3 clearance as circles round the rack's corner C1 (7.5, 3) and
// the inner corner of the L, C2 (4, 4), from S (9, 1) to E (2, 8):
//   S to its tangent on C1 (at 30 deg)       sqrt(2.5^2 - 0.3^2)    = 2.482
//   round C1 to 83.5 deg                     0.3 * 0.935            = 0.280
//   crossing tangent C1 -> C2 (263.5 deg)    sqrt(3.640^2 - 0.6^2)  = 3.590
//   round C2 to 202.7 deg                    0.3 * 1.062            = 0.319
//   tangent on to E                          sqrt(4.472^2 - 0.3^2)  = 4.462
// in all 11.13; the mesh cuts the arcs with chords, so its path is a little longer.
constexpr float kHandLength = 11.13f;

TEST_F(NavigationTest, PathGoesRoundTheRackAndTheInnerCorner) {
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({9, 0, 1}, {2, 0, 8}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_TRUE(path.endWalkable());
    EXPECT_NEAR(path.length(), kHandLength, 0.1f);
    // The hand length is the shortest way that keeps the clearance, so a path shorter than it has
    // cut a corner. The 0.02 covers rounding in the sum and in the mesh.
    EXPECT_GE(path.length(), kHandLength - 0.02f);
    // It touches both circles where the tangents do.
    for (Vector2 tangent : {Vector2(7.76f, 3.15f), Vector2(7.53f, 3.30f), Vector2(3.97f, 3.70f), Vector2(3.72f, 3.88f)}) {
        SCOPED_TRACE(testing::Message() << tangent.x << "," << tangent.y);
        // Each point is a circle centre plus 0.3 at one of the angles above: the first is 7.5 +
        // 0.3 cos 30 = 7.76 and 3 + 0.3 sin 30 = 3.15. Measuring to the line instead of to the
        // corners lets the mesh put its corners elsewhere along the arc.
        EXPECT_LT(distanceToPolyline(path.corners, tangent), 0.1f);
    }
    for (const auto& c : path.corners) {
        EXPECT_FALSE(inRack(c));
        // The margin is a little under the clearance of 0.3, to leave room for the mesh's cell
        // size.
        EXPECT_TRUE(onLFloor(c, 0.25f));
    }
    EXPECT_LT(planeDistance(path.corners.front(), {9, 0, 1}), 0.01f);
    EXPECT_LT(planeDistance(path.endPoint(), {2, 0, 8}), 0.01f);
}

TEST_F(NavigationTest, PathToAPointOffTheFloorEndsAtItsNearestWalkablePoint) {
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({1, 0, 1}, {1, 0, 30}, path));
    // Arm B ends at z = 10, so walkable ground ends at 9.7, and the straight way there from z = 1
    // is 8.7 long. The call still returns true, so a caller who cares must compare the end point
    // with the goal.
    EXPECT_NEAR(path.endPoint().z, 9.7f, 0.12f);
    EXPECT_NEAR(path.length(), 8.7f, 0.15f);
}

TEST_F(NavigationTest, PathResultArrivesOnALaterFrameOnly) {
    std::vector<uint64_t> deliveredAt;
    NavMeshPath got;
    auto* asker = world.CreateGameObject("Asker");
    nav->RequestPath(Ref<Object>(asker), {9, 0, 1}, {2, 0, 8}, [&](const NavMeshPath& p) {
        deliveredAt.push_back(world.time().frameCount);
        // Copied, because the check on its length comes after the callback has returned.
        got = p;
    });
    // Read before the next Step, so that a delivery within the asking frame would show up as an
    // equal frame number.
    const uint64_t asked = world.time().frameCount;
    EXPECT_TRUE(deliveredAt.empty());
    world.Step(1 / 60.0f);
    ASSERT_EQ(deliveredAt.size(), 1u);
    EXPECT_GT(deliveredAt[0], asked);
    EXPECT_NEAR(got.length(), kHandLength, 0.1f);
    world.Step(1 / 60.0f);
    EXPECT_EQ(deliveredAt.size(), 1u) << "delivered once";
}

TEST_F(NavigationTest, RequestFromACallbackWaitsForTheNextFrame) {
    std::vector<uint64_t> frames;
    nav->RequestPath({}, {1, 0, 1}, {2, 0, 8}, [&](const NavMeshPath&) {
        frames.push_back(world.time().frameCount);
        // Asked while results are being handed out. If the delivery also worked off requests added
        // meanwhile, both numbers would arrive in the first Step and the size check below would
        // see 2. The empty requester ties the request to no object, and its result is still
        // delivered.
        nav->RequestPath({}, {1, 0, 1}, {9, 0, 1}, [&](const NavMeshPath&) { frames.push_back(world.time().frameCount); });
    });
    world.Step(1 / 60.0f);
    ASSERT_EQ(frames.size(), 1u);
    world.Step(1 / 60.0f);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(NavigationTest, ResultForAGoneRequesterIsDropped) {
    // Each callback adds a different power of ten, so the sum tells which ones ran: 1 means the
    // staying object's alone, 101 would mean the leaving one's as well.
    int calls = 0;
    auto* leaving = world.CreateGameObject("Leaving");
    auto* staying = world.CreateGameObject("Staying");
    nav->RequestPath(Ref<Object>(leaving), {1, 0, 1}, {2, 0, 8}, [&](const NavMeshPath&) { calls += 100; });
    nav->RequestPath(Ref<Object>(staying), {1, 0, 1}, {2, 0, 8}, [&](const NavMeshPath&) { calls += 1; });
    auto* gone = world.CreateGameObject("Gone")->AddComponent<NavAgent>();
    nav->RequestPath(Ref<Object>(gone), {1, 0, 1}, {2, 0, 8}, [&](const NavMeshPath&) { calls += 10; });
    world.Destroy(leaving);                          // still there, but on its way out
    world.DestroyImmediate(&gone->gameObject());     // the component itself asked
    world.Step(1 / 60.0f);
    world.Step(1 / 60.0f);
    EXPECT_EQ(calls, 1);
    // Dropped requests must leave the queue too, not wait there for good.
    EXPECT_EQ(nav->pendingRequests(), 0u);
}

// --- the agent ---------------------------------------------------------------------------------

struct Walk {
    // Steps taken before the one that ended the walk: an agent that arrives on the first Step
    // leaves 0 here. Without an arrival it equals maxFrames.
    int frames = 0;
    bool arrived = false;
    bool leftFloor = false;
    bool enteredRack = false;
};

// Steps the world until the agent arrives or the frames run out. The two flags are gathered after
// each Step and stay set, so one bad frame anywhere on the way is enough to fail the caller's
// check.
Walk walkUntilArrival(World& w, NavAgent& agent, int maxFrames) {
    Walk r;
    for (; r.frames < maxFrames; ++r.frames) {
        w.Step(1 / 60.0f);
        Vector3 p = agent.transform().position();
        r.leftFloor |= !onLFloor(p, 0.2f);
        r.enteredRack |= inRack(p);
        // The end only counts with a path in hand and none on order; otherwise an agent that has
        // not yet got its path might be taken for one that has arrived.
        if (!agent.pathPending() && agent.hasPath() && agent.reachedEndOfPath()) {
            r.arrived = true;
            break;
        }
    }
    return r;
}

TEST_F(NavigationTest, AgentWalksThePathAndArrivesWithinHalfAUnit) {
    auto* shopper = world.CreateGameObject("Shopper");
    shopper->transform().setPosition({9, 0.0f, 1});
    auto* agent = shopper->AddComponent<NavAgent>();
    agent->speed = 4;
    ASSERT_TRUE(agent->SetDestination({2, 0, 8}));
    // SetDestination only places the request, so the agent has no path until the next Step
    // delivers it.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    world.Step(1 / 60.0f);
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    // The agent may already have walked in the frame that brought the path, at most 4 / 60 =
    // 0.067, which the tolerance covers.
    EXPECT_NEAR(agent->remainingDistance(), kHandLength, 0.15f);

    Walk walk = walkUntilArrival(world, *agent, 600);
    ASSERT_TRUE(walk.arrived);
    EXPECT_FALSE(walk.leftFloor);
    EXPECT_FALSE(walk.enteredRack);
    EXPECT_LE(planeDistance(shopper->transform().position(), {2, 0, 8}), 0.5f + 1e-3f);
    // (11.13 - 0.5) / 4 units per second at 60 frames: about 159 frames.
    EXPECT_NEAR(walk.frames, (kHandLength - 0.5) / 4 * 60, 6);
    EXPECT_FLOAT_EQ(shopper->transform().position().y, 0);
    // It goes on to the end itself and faces the way it walked (towards -x, +z).
    for (int i = 0; i < 30; ++i) world.Step(1 / 60.0f);
    // Thirty frames at speed 4 are worth 2 units, ample for the last half unit.
    EXPECT_LT(planeDistance(shopper->transform().position(), {2, 0, 8}), 0.01f);
    EXPECT_EQ(agent->remainingDistance(), 0);
    Vector3 fwd = shopper->transform().forward();
    EXPECT_LT(fwd.x, 0);
    // The last leg runs from the inner corner's tangent (3.72, 3.88) to (2, 8), a direction of
    // about (-0.39, 0.92).
    EXPECT_GT(fwd.z, 0.8f);
}

TEST_F(NavigationTest, AgentStandsStillWhenStoppedOrAtTimeScaleZero) {
    auto* shopper = world.CreateGameObject("Shopper");
    shopper->transform().setPosition({1, 0, 1});
    auto* agent = shopper->AddComponent<NavAgent>();
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({1, 0, 1}, {1, 0, 9}, path));
    // A path set directly needs no request, so the very next Step already moves the agent.
    agent->SetPath(path);
    world.Step(1 / 60.0f);
    const Vector3 at = shopper->transform().position();
    EXPECT_GT(at.z, 1.01f);

    // Frames go on while scaled time stands still, so the agent must move by scaled time to stay
    // put here.
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f);
    EXPECT_EQ(shopper->transform().position(), at);
    world.time().timeScale = 1;

    agent->Stop();
    for (int i = 0; i < 10; ++i) world.Step(1 / 60.0f);
    EXPECT_EQ(shopper->transform().position(), at);
    EXPECT_TRUE(agent->hasPath()) << "a stop keeps the path";
    agent->Resume();
    world.Step(1 / 60.0f);
    // Exactly one frame of walking: the ten frames spent stopped must not be made up for. The path
    // runs straight along z, so z alone measures it.
    EXPECT_NEAR(shopper->transform().position().z - at.z, agent->speed / 60, 1e-3);
}

TEST_F(NavigationTest, AgentTurnsNoFasterThanItsAngularSpeed) {
    auto* shopper = world.CreateGameObject("Shopper");
    shopper->transform().setPosition({9, 0, 3.5f});  // facing +z
    auto* agent = shopper->AddComponent<NavAgent>();
    agent->angularSpeed = 120;
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({9, 0, 3.5f}, {1, 0, 3.5f}, path));  // straight towards -x, past the rack
    // Only start and end, so the wanted heading stays the same all along the walk and the turn can
    // be measured against it.
    ASSERT_EQ(path.corners.size(), 2u);
    agent->SetPath(path);
    world.Step(1 / 60.0f);
    EXPECT_NEAR(shopper->transform().eulerAngles().y, 360 - 2, 0.01f);  // 2 degrees a frame
    for (int i = 0; i < 60; ++i) world.Step(1 / 60.0f);
    // From 358 degrees there are 88 left to turn, or 44 frames at 2 degrees. The other frames
    // check that the agent holds the heading and does not overshoot.
    EXPECT_NEAR(shopper->transform().eulerAngles().y, 270, 0.01f);
}

TEST_F(NavigationTest, WarpSnapsToTheFloorAndDropsThePath) {
    auto* shopper = world.CreateGameObject("Shopper");
    auto* agent = shopper->AddComponent<NavAgent>();
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({1, 0, 1}, {1, 0, 9}, path));
    agent->SetPath(path);
    ASSERT_TRUE(agent->Warp({7, 0, 1}));  // into the rack: lands beside it
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(inRack(shopper->transform().position()));
    // Far beyond both arms, so there is no ground near enough to land on and Warp reports failure.
    EXPECT_FALSE(agent->Warp({30, 0, 30}));
}

TEST_F(NavigationTest, DestroyedAgentNeverGetsItsPath) {
    auto* shopper = world.CreateGameObject("Shopper");
    shopper->transform().setPosition({1, 0, 1});
    shopper->AddComponent<NavAgent>()->SetDestination({2, 0, 8});
    world.DestroyImmediate(shopper);
    world.Step(1 / 60.0f);  // would crash or write into freed memory if delivered
    EXPECT_EQ(nav->pendingRequests(), 0u);
}

TEST(NavAgentIsland, UnreachableDestinationNeverCountsAsArrived) {
    World w;
    Json doc = Json::parse(R"({"objects": [
        {"name": "Nav", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Main", "position": [2, 0, 2], "components": [{"type": "Floor", "size": [4, 0.1, 4], "center": [0, -0.05, 0]}]},
        {"name": "Island", "position": [7, 0, 1], "components": [{"type": "Floor", "size": [2, 0.1, 2], "center": [0, -0.05, 0]}]}]})");
    // The main floor ends at x = 4 and the island starts at x = 6, so no walkable ground joins
    // them.
    ASSERT_EQ(SceneLoader::Build(w, doc, "island.json").errors, 0);
    w.Step(1 / 60.0f);
    auto* walker = w.CreateGameObject("Walker");
    walker->transform().setPosition({1, 0, 1});
    auto* agent = walker->AddComponent<NavAgent>();
    agent->SetDestination({7, 0, 1});
    for (int i = 0; i < 120; ++i) w.Step(1 / 60.0f);
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->path().status, NavMeshPathStatus::Partial);
    EXPECT_FALSE(agent->path().endWalkable());
    EXPECT_NEAR(walker->transform().position().x, 3.7f, 0.12f) << "as close as the floor allows";
    // The remaining distance is measured to the end of the path, not to the destination, so it
    // falls to 0 on a partial path as well. Callers have to ask reachedEndOfPath to learn whether
    // the agent really got there.
    EXPECT_LT(agent->remainingDistance(), 0.01f);
    EXPECT_FALSE(agent->reachedEndOfPath());
}

TEST(NavMeshBuild, RebuildsWhenALevelSceneIsAdded) {
    World w;
    auto* surface = w.CreateGameObject("Nav")->AddComponent<NavMeshSurface>();
    w.scenes().RegisterScene("Core", [](World&, Scene&) { return true; });
    w.scenes().RegisterScene("Level 1", [](World& world, Scene&) {
        world.CreateGameObject("Floor")->AddComponent<Floor>()->size = {8, 0.1f, 8};
        return true;
    });
    {
        // Swallows the log output of a build that finds no floor, which is expected here.
        ScopedLogCapture quiet;
        w.Step(1 / 60.0f);  // nothing to stand on yet
    }
    EXPECT_FALSE(surface->built());
    w.scenes().LoadScene("Level 1", LoadSceneMode::Additive);
    // No Step comes between the load and this check, so the build must happen within LoadScene.
    EXPECT_TRUE(surface->built()) << "built as the scene finished loading";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Of(w).SamplePosition({3, 0, 3}, hit, 0.2f));
    // The floor's edge is at 4 and walkable ground ends at 3.7, which is 0.2 from the point and so
    // out of the 0.15 reach.
    EXPECT_FALSE(NavMesh::Of(w).SamplePosition({3.9f, 0, 0}, hit, 0.15f)) << "0.3 clear of the edge";
}

TEST(NavMeshBuild, NothingToStandOnBuildsNothing) {
    World w;
    ScopedLogCapture log;
    EXPECT_FALSE(NavMesh::Of(w).Build({}));
    EXPECT_FALSE(NavMesh::Of(w).isBuilt());
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::Of(w).CalculatePath({0, 0, 0}, {1, 0, 1}, path));
    // A failed call must also mark the path Invalid, so code that looks only at the status is not
    // misled.
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(log.sink().contains("no floor", LogLevel::Warning));
}

TEST(NavMeshBuild, MovingBodiesAndTriggersAreNotObstacles) {
    World w;
    Json doc = Json::parse(R"({"objects": [
        {"name": "Nav", "components": [{"type": "NavMeshSurface"}]},
        {"name": "Floor", "components": [{"type": "Floor", "size": [6, 0.1, 6]}]},
        {"name": "Pad", "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]},
        {"name": "Shopper", "position": [2, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
                                                                  {"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Crate", "position": [-2, 0, 0], "components": [{"type": "NavMeshObstacle", "size": [1, 1, 1]}]}]})");
    ASSERT_EQ(SceneLoader::Build(w, doc, "t.json").errors, 0);
    w.Step(1 / 60.0f);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Of(w).SamplePosition({0, 0, 0}, hit, 0.2f)) << "under the trigger pad";
    EXPECT_TRUE(NavMesh::Of(w).SamplePosition({2, 0, 0}, hit, 0.2f)) << "under the shopper";
    // The crate's half size of 0.5 plus the clearance of 0.3 puts the nearest free ground 0.8 from
    // its centre, outside the 0.5 reach. It has no collider: the obstacle component alone cuts the
    // hole.
    EXPECT_FALSE(NavMesh::Of(w).SamplePosition({-2, 0, 0}, hit, 0.5f)) << "under the crate";
}

} // namespace

// A store as large as the biggest layouts: a 32 x 32 grid of racks on a 136 x 143
// floor. The search must reach across all of it, not stop when a small node pool
// runs out and hand back a path to nowhere.
TEST(NavMeshBuild, PathsCrossTheWholeOfABigStore) {
    World w;
    w.CreateGameObject("Nav")->AddComponent<NavMeshSurface>()->agentRadius = 0.3f;
    auto* floor = w.CreateGameObject("Floor");
    // Shifts the 143 deep floor to z -12 to 131, which leaves a margin round rack rows at z 0 to
    // 124.
    floor->transform().setPosition({0, 0, 59.5f});
    floor->AddComponent<Floor>()->size = {136, 0.1f, 143};
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            auto* rack = w.CreateGameObject("Rack");
            // Centres the 32 columns on x = 0, from -62 to 62. Racks 2 wide at a pitch of 4 leave
            // aisles of 2, or 1.4 once both sides keep their clearance.
            rack->transform().setPosition({(static_cast<float>(c) - 15.5f) * 4, 0, static_cast<float>(r) * 4});
            auto* box = rack->AddComponent<BoxCollider>();
            box->size = {2, 1.6f, 0.8f};
            box->center = {0, 0.8f, 0};
        }
    w.Step(1 / 60.0f);
    NavMesh& nav = NavMesh::Of(w);
    ASSERT_TRUE(nav.isBuilt());
    ASSERT_GT(nav.polygonCount(), 4096) << "big enough to need more than a small search pool";
    NavMeshPath path;
    // From in front of the first row to just behind the last rack in the far corner, whose
    // clearance ends at z = 124.7, so the goal at 125 is itself walkable.
    ASSERT_TRUE(nav.CalculatePath({-60, 0, -10}, {62, 0, 125}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_LT(planeDistance(path.endPoint(), {62, 0, 125}), 0.5f);
}
