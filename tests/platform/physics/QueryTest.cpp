/*
 * Checks the physics queries and the way bodies move. The query tests share a small scene of
 * floor, rack and trigger pad, and ask it for rays and overlaps by layer mask, either through the
 * static Physics calls or on the PhysicsWorld itself. Several of them change transforms, sizes or
 * layers and then make sure that queries see the change, whether after a step, after an explicit
 * sync or through the query's own partial sync. The body tests build worlds of their own and
 * follow walkers through walls, teleports, pushes and floor edges in steps of 0.02.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Layer numbers, not masks: LayerBit turns one into the mask that a query takes.
constexpr int kFloorLayer = 8;
constexpr int kRackLayer = 9;

// Keeps the order in which the query returned the colliders. Nothing is sorted, so the expected
// lists in the tests, such as Floor before Rack, pin that order down as well.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    return out;
}

// A 10 x 10 floor at the origin, a rack (2 high) and a trigger pad.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* floor = world.CreateGameObject("Floor");
        floor->setLayer(kFloorLayer);
        auto* f = floor->AddComponent<Floor>();
        f->size = {10, 0.1f, 10};
        f->center = {0, -0.05f, 0};  // top at y = 0

        auto* rack = world.CreateGameObject("Rack");
        rack->setLayer(kRackLayer);
        // With the box below, the rack fills x 2.5 to 3.5, y 0 to 2 and z -0.5 to 0.5, which the
        // distances in the tests are worked out from.
        rack->transform().setPosition({3, 0, 0});
        auto* b = rack->AddComponent<BoxCollider>();
        b->size = {1, 2, 1};
        b->center = {0, 1, 0};

        auto* pad = world.CreateGameObject("Pad");
        pad->transform().setPosition({-3, 0, 0});
        auto* s = pad->AddComponent<SphereCollider>();
        s->radius = 0.5f;
        // The pad stays on layer 0, so queries with LayerBit(0) can pick it out without the floor
        // or the rack.
        s->isTrigger = true;
        // Brings the new colliders into the physics before the first query.
        world.Step(0.02f);
    }
    World world;
};

TEST_F(QueryTest, RayStraightDownFindsTheFloorOnlyOverIt) {
    struct Case {
        Vector3 from;
        LayerMask mask;
        bool hit;
    };
    // The floor's edges are at 5, so 4.9 and 5.1 straddle them. The last two cases use the same
    // point and differ only in the mask.
    const std::vector<Case> cases = {
        {{4.9f, 1, 0}, LayerBit(kFloorLayer), true},
        {{0, 1, -4.9f}, LayerBit(kFloorLayer), true},
        {{5.1f, 1, 0}, LayerBit(kFloorLayer), false},
        {{0, 1, 5.1f}, LayerBit(kFloorLayer), false},
        {{0, 1, 0}, LayerBit(kRackLayer), false},  // another layer
        {{0, 1, 0}, kAllLayers, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z);
        RaycastHit hit;
        EXPECT_EQ(Physics::FloorBelow(c.from, c.mask, &hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
            EXPECT_NEAR(hit.point.y, 0, 1e-4);
            // Rays start at y = 1 and the floor's top is at 0.
            EXPECT_NEAR(hit.distance, 1, 1e-4);
            EXPECT_NEAR(hit.normal.y, 1, 1e-4);
        }
    }
}

TEST_F(QueryTest, RaysMeetShapesOverTheirHeightOnly) {
    RaycastHit hit;
    // Level with the rack: hits its near face.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit, 10, LayerBit(kRackLayer)));
    // The near face is at 3 - 0.5 = 2.5, and its normal points back at the ray's start.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3);
    // Over its top: misses; too short: misses.
    EXPECT_FALSE(Physics::Raycast({0, 2.5f, 0}, {1, 0, 0}, 10, LayerBit(kRackLayer)));
    // 0.1 short of the face.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 2.4f, LayerBit(kRackLayer)));
    // Sloping down onto its top.
    ASSERT_TRUE(Physics::Raycast({3, 4, -1}, glm::normalize(Vector3(0, -2, 1)), hit, 10, LayerBit(kRackLayer)));
    // The direction falls 2 for each 1 along z, so from (y 4, z -1) the ray comes to the top at y
    // = 2 just as z reaches 0.
    EXPECT_NEAR(hit.point.y, 2, 1e-3);
    EXPECT_NEAR(hit.point.z, 0, 1e-3);
    // Triggers only when asked.
    EXPECT_TRUE(Physics::Raycast({-3, 0.2f, -5}, {0, 0, 1}, 10, kAllLayers, true));
    EXPECT_FALSE(Physics::Raycast({-3, 0.2f, -5}, {0, 0, 1}, 10, LayerBit(0), false));
}

TEST_F(QueryTest, OverlapsHonourMasksTriggersAndHeights) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and reach the world through
        // the static Physics calls. The query runs in the loop, under its own trace, not while the
        // table is built.
        std::vector<std::string> (*run)();
        std::vector<std::string> expected;
    };
    // The pad cases show how overlaps are judged. The centres are sqrt(0.5^2 + 0.8^2) = 0.94
    // apart, more than the radii's 0.4 + 0.5 = 0.9, yet the pad is expected: distance counts in
    // the ground plane, 0.8 here, and heights are compared as ranges. Above the rack the sphere's
    // range starts at 2.9 - 0.8 = 2.1, over the top at 2. The boxes reach x 2.6 and 2.45 against a
    // face at 2.5.
    const std::vector<Case> cases = {
        {"everything around the rack", [] { return names(Physics::OverlapSphere({2.2f, 0.4f, 0}, 0.5f)); }, {"Floor", "Rack"}},
        {"rack layer only", [] { return names(Physics::OverlapSphere({2.2f, 0.4f, 0}, 0.5f, LayerBit(kRackLayer))); }, {"Rack"}},
        {"level with the rack, floor out of reach", [] { return names(Physics::OverlapSphere({2.2f, 1, 0}, 0.5f)); }, {"Rack"}},
        {"above the rack", [] { return names(Physics::OverlapSphere({3, 2.9f, 0}, 0.8f)); }, {}},
        {"pad with triggers", [] { return names(Physics::OverlapSphere({-3, 0.5f, 0.8f}, 0.4f, LayerBit(0), true)); }, {"Pad"}},
        {"pad without triggers", [] { return names(Physics::OverlapSphere({-3, 0.5f, 0.8f}, 0.4f, LayerBit(0), false)); }, {}},
        {"box reaching the rack", [] { return names(Physics::OverlapBox({2.1f, 1, 0}, {0.5f, 0.5f, 0.5f}, Quaternion(1, 0, 0, 0), ~LayerBit(kFloorLayer))); }, {"Rack"}},
        {"box just short of it", [] { return names(Physics::OverlapBox({2.1f, 1, 0}, {0.35f, 0.5f, 0.35f}, Quaternion(1, 0, 0, 0), ~LayerBit(kFloorLayer))); }, {}},
        // Turned 45 degrees its corner reaches 0.35 * sqrt 2 = 0.49 ahead of its centre.
        {"turned box reaching it", [] { return names(Physics::OverlapBox({2.1f, 1, 0}, {0.35f, 0.5f, 0.35f}, Math::euler({0, 45, 0}), ~LayerBit(kFloorLayer))); }, {"Rack"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.expected);
    }
}

TEST_F(QueryTest, QueriesSeeObjectsMovedEarlierInTheFrameAfterSync) {
    world.Find("Rack")->transform().setPosition({0, 0, 3});
    // No step follows the move, so without this sync the query could still see the rack in its old
    // place. Both places are checked, as a stale copy left behind would be just as wrong.
    PhysicsWorld::Of(world).SyncTransforms();
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 3}, 0.2f, LayerBit(kRackLayer))), std::vector<std::string>{"Rack"});
    EXPECT_TRUE(Physics::OverlapSphere({3, 1, 0}, 0.2f, LayerBit(kRackLayer)).empty());
}

// Colliders at rest are not rebuilt every step, so each kind of change made after
// a few quiet steps must still reach the physics: its own move, a parent's move
// (read only by position, then moved again), a new size, a new layer.
TEST_F(QueryTest, ARestingColliderStillFollowsEveryChange) {
    auto* rack = world.Find("Rack");
    auto* box = rack->GetComponent<BoxCollider>();
    auto* shelf = world.CreateGameObject("Shelf");
    // The shelf stands at the origin, so the rack keeps its place while later moves of the shelf
    // carry it along.
    rack->transform().SetParent(&shelf->transform());
    auto rackAt = [](Vector3 p) { return names(Physics::OverlapSphere(p, 0.2f, LayerBit(kRackLayer))); };
    const std::vector<std::string> found{"Rack"}, none{};
    // Lets the colliders come to rest, so that the next change has to be noticed and cannot ride
    // on a rebuild already under way.
    auto quiet = [&] {
        for (int i = 0; i < 3; ++i) world.Step(0.02f);
    };
    quiet();
    ASSERT_EQ(rackAt({3, 1, 0}), found);

    rack->transform().setPosition({0, 0, 3});
    quiet();
    EXPECT_EQ(rackAt({0, 1, 3}), found);

    shelf->transform().setPosition({1, 0, 0});
    (void)rack->transform().position();
    quiet();
    // The position read just before must not make the rack's collider miss this second move of its
    // parent.
    shelf->transform().setPosition({2, 0, 0});
    quiet();
    EXPECT_EQ(rackAt({2, 1, 3}), found);
    // The rack now spans x 1.5 to 2.5 and the sphere ends at 1.2, so a hit would mean the collider
    // from the first move is still there.
    EXPECT_EQ(rackAt({1, 1, 3}), none);

    box->size = {4, 2, 1};
    quiet();
    // Four wide, the box spans x 0 to 4; at its old width it ended at 2.5.
    EXPECT_EQ(rackAt({3.8f, 1, 3}), found);

    rack->setLayer(kFloorLayer);
    quiet();
    // Same place, but the rack has left the layer that the mask asks for.
    EXPECT_EQ(rackAt({2, 1, 3}), none);
}

// The floor query and the overlaps bring only their masks' layers up to date before they
// look; after each kind of change they must find what they find after a full sync, over a
// row of points.
TEST_F(QueryTest, FloorQueryFindsWhatAFullySyncedRayFinds) {
    auto& physics = PhysicsWorld::Of(world);
    auto* floor = world.Find("Floor");
    auto* rack = world.Find("Rack");
    auto* step = world.CreateGameObject("Step");
    step->setLayer(kFloorLayer);
    step->transform().setPosition({-2, 0, 0});
    auto* stepFloor = step->AddComponent<Floor>();
    stepFloor->size = {1, 0.4f, 1};
    auto* cart = world.CreateGameObject("Cart");
    cart->setLayer(kFloorLayer);
    cart->transform().setPosition({0, 0, -4});
    auto* body = cart->AddComponent<Rigidbody>();
    // Kinematic, so that only the changes below move the cart. The deck is its child with a
    // collider of its own, which covers floor that moves because its parent does.
    body->isKinematic = true;
    auto* deck = world.CreateGameObject("Deck", &cart->transform());
    deck->setLayer(kFloorLayer);
    deck->AddComponent<Floor>()->size = {1, 0.6f, 1};
    world.Step(0.02f);
    // The changes build on one another and are never undone, so their order matters: the step
    // moves off the floor layer only after it has left that layer, and the mat is laid while the
    // floor is still active.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"the floor moves", [&] { floor->transform().setPosition({4, 0, 0}); }},
        {"the floor grows", [&] { floor->GetComponent<Floor>()->size = {20, 0.1f, 20}; }},
        {"the step goes up", [&] { step->transform().setPosition({-2, 0.5f, 0}); }},
        {"the cart rolls", [&] { cart->transform().setPosition({1, 0, 0}); }},
        {"the deck shifts on the cart", [&] { deck->transform().setLocalPosition({0.5f, 0, 0}); }},
        {"the rack becomes floor", [&] { rack->setLayer(kFloorLayer); }},
        {"the rack moves as floor", [&] { rack->transform().setPosition({-1, 0, 0}); }},
        {"the step leaves the floor layer", [&] { step->setLayer(kRackLayer); }},
        {"the step moves off the floor layer", [&] { step->transform().setPosition({0, 0, 0}); }},
        {"the step is switched off", [&] { step->SetActive(false); }},
        {"a new floor is laid", [&] {
             auto* mat = world.CreateGameObject("Mat");
             mat->setLayer(kFloorLayer);
             mat->transform().setPosition({2, 0.2f, 0});
             mat->AddComponent<Floor>()->size = {2, 0.1f, 2};
         }},
        {"the floor is switched off", [&] { floor->SetActive(false); }},
    };
    std::vector<Vector3> probes;
    // Steps of 0.5 are exact in a float, so each row takes in both ends: 21 points along x and 21
    // along z, with y = 1 above the floors they look for.
    for (float x = -5; x <= 5; x += 0.5f) probes.push_back({x, 1, 0});
    for (float z = -5; z <= 5; z += 0.5f) probes.push_back({1, 1, z});
    const LayerMask mask = LayerBit(kFloorLayer);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        world.Step(1e-4f);  // a new frame without a physics step: the queries sync themselves
        // These results must be gathered before the full sync below, which would bring any
        // collider that the partial sync missed up to date and so hide the miss.
        std::vector<RaycastHit> quick(probes.size());
        std::vector<bool> quickFound(probes.size());
        // Overlap queries on other masks between the floor rays keep lists of their own.
        std::vector<std::vector<Collider*>> quickNear(probes.size());
        for (size_t i = 0; i < probes.size(); ++i) {
            quickFound[i] = physics.FloorBelow(probes[i], quick[i], mask);
            // Odd points ask for the rack layer alone and even ones for everything but floor, so
            // the mask changes from one call to the next and a list kept for one mask must not
            // answer for another.
            quickNear[i] = physics.OverlapSphere(probes[i] - Vector3(0, 0.5f, 0), 0.7f, i % 2 ? LayerBit(kRackLayer) : kAllLayers & ~mask);
        }
        physics.SyncTransforms();
        for (size_t i = 0; i < probes.size(); ++i)
            EXPECT_EQ(quickNear[i], physics.OverlapSphere(probes[i] - Vector3(0, 0.5f, 0), 0.7f,
                                                          i % 2 ? LayerBit(kRackLayer) : kAllLayers & ~mask))
                << probes[i].x << " " << probes[i].z;
        for (size_t i = 0; i < probes.size(); ++i) {
            RaycastHit full;
            // The reference answer: a plain ray straight down, long enough to reach any floor,
            // triggers left out, taken after the full sync.
            const bool found = physics.Raycast(probes[i], {0, -1, 0}, full, 1e30f, mask, false);
            ASSERT_EQ(quickFound[i], found) << probes[i].x << " " << probes[i].z;
            // Compared on misses too, so both calls must leave the same collider and distance when
            // they find nothing.
            EXPECT_EQ(quick[i].collider, full.collider) << probes[i].x << " " << probes[i].z;
            EXPECT_FLOAT_EQ(quick[i].distance, full.distance) << probes[i].x << " " << probes[i].z;
        }
    }
    // The changes above did reach the ray: the new mat is found where it lies.
    RaycastHit onMat;
    // The mat covers x 1 to 3 and z -1 to 1. The big floor was switched off last, so it cannot
    // answer in the mat's place.
    ASSERT_TRUE(physics.FloorBelow({2.5f, 1, 0.8f}, onMat, mask));
    EXPECT_EQ(onMat.collider->gameObject().name(), "Mat");
}

// --- bodies ----------------------------------------------------------------------------------

struct Walker {
    GameObject* object;
    Rigidbody* body;
};

// Makes a dynamic body with an upright capsule of radius 0.5. Tests that want a kinematic one set
// the flag before the first step.
Walker makeWalker(World& w, Vector3 at) {
    auto* o = w.CreateGameObject("Walker");
    o->transform().setPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = 0.5f;
    c->center = {0, 1, 0};
    return {o, rb};
}

TEST(RigidbodyTest, StaticCollidersStopADynamicBodyAndYIsKept) {
    for (bool withWall : {false, true}) {
        SCOPED_TRACE(withWall ? "wall" : "open floor");
        World w;
        if (withWall) {
            auto* wall = w.CreateGameObject("Wall");
            wall->transform().setPosition({2, 0, 0});
            wall->AddComponent<BoxCollider>()->size = {1, 3, 4};  // x from 1.5
        }
        auto walker = makeWalker(w, {0, 0.25f, 0});
        for (int i = 0; i < 50; ++i) {  // one second
            // Set before each step, as a player's movement code would do, so that the wall has to
            // stop a body that keeps pushing.
            walker.body->setVelocity({5, 0, 0});
            w.Step(0.02f);
        }
        Vector3 p = walker.object->transform().position();
        // The wall's face at 1.5 less the radius of 0.5 stops the centre at 1.0. On open floor 50
        // steps of 0.02 at speed 5 make 5.0.
        if (withWall) EXPECT_NEAR(p.x, 1.0f, 0.03f);
        else EXPECT_NEAR(p.x, 5.0f, 1e-3f);
        EXPECT_NEAR(p.z, 0, 1e-3f);
        // Neither a fall nor the contact with the wall may change the height.
        EXPECT_FLOAT_EQ(p.y, 0.25f);
    }
}

TEST(RigidbodyTest, CodeMovesWinOverTheBody) {
    World w;
    auto walker = makeWalker(w, {0, 0, 0});
    w.Step(0.02f);
    walker.object->transform().setPosition({7, 0, -2});  // a teleport
    // The step must take the position from the transform; if the body wrote its own back, the
    // walker would return to the origin.
    w.Step(0.02f);
    EXPECT_NEAR(walker.object->transform().position().x, 7, 1e-4);
    EXPECT_NEAR(walker.object->transform().position().z, -2, 1e-4);
}

TEST(RigidbodyTest, KinematicBodyPushesADynamicOne) {
    World w;
    auto pusher = makeWalker(w, {0, 0, 0});
    pusher.body->isKinematic = true;
    auto pushed = makeWalker(w, {1.2f, 0, 0});
    for (int i = 0; i < 25; ++i) {
        // Asks for a place to reach in the coming step, 0.1 further each time, which amounts to a
        // speed of 5.
        pusher.body->MovePosition({0.1f * (i + 1), 0, 0});
        w.Step(0.02f);
    }
    EXPECT_NEAR(pusher.object->transform().position().x, 2.5f, 1e-3);
    // The pusher ends at 2.5 and the two radii add up to 1, so the other body should be near 3.5.
    // The bound of 3.3 leaves room for some overlap at contact.
    EXPECT_GT(pushed.object->transform().position().x, 3.3f);
}

TEST(RigidbodyTest, KinematicBodyWalkedByItsTransformPushesToo) {
    World w;
    auto walker = makeWalker(w, {0, 0, 0});
    walker.body->isKinematic = true;
    auto pushed = makeWalker(w, {1.2f, 0, 0});
    for (int i = 0; i < 25; ++i) {
        walker.object->transform().setPosition({0.1f * (i + 1), 0, 0});  // an agent or a tween
        w.Step(0.02f);
    }
    // Compared as exact floats: the position written by code must come back unchanged, although
    // the body is in contact with the other one.
    EXPECT_FLOAT_EQ(walker.object->transform().position().x, 2.5f);
    EXPECT_GT(pushed.object->transform().position().x, 3.3f);
}

// The player's edge clamp: a velocity part towards a side with no floor ahead is dropped.
TEST(RigidbodyTest, EdgeRaysStopTheWalkerShortOfTheFloorEdge) {
    World w;
    auto* floor = w.CreateGameObject("Floor");
    floor->setLayer(kFloorLayer);
    floor->AddComponent<Floor>()->size = {10, 0.1f, 10};
    auto walker = makeWalker(w, {0, 0, 0});
    // A little more than the capsule's radius of 0.5, so the walker stops before its rim passes
    // the edge.
    const float offset = 0.6f;
    for (int i = 0; i < 150; ++i) {
        Vector3 v(4, 0, 1);
        Vector3 p = walker.object->transform().position();
        // Each axis is probed and dropped by itself. With a single test for both, the walker would
        // stick at the edge instead of sliding along it.
        if (v.x > 0 && !Physics::FloorBelow({p.x + offset, 1, p.z}, LayerBit(kFloorLayer))) v.x = 0;
        if (v.z > 0 && !Physics::FloorBelow({p.x, 1, p.z + offset}, LayerBit(kFloorLayer))) v.z = 0;
        walker.body->setVelocity(v);
        w.Step(0.02f);
    }
    Vector3 p = walker.object->transform().position();
    // The last step may start with the test point just on the edge: one step (0.08) of travel past it.
    EXPECT_GE(p.x, 5 - offset - 1e-3f);
    EXPECT_LE(p.x, 5 - offset + 0.08f + 1e-3f);
    // Three seconds at speed 1. The z probe gets no further than 3.6 on a floor that ends at 5, so
    // this part is not dropped.
    EXPECT_NEAR(p.z, 3, 1e-3f) << "sliding along the edge goes on";
}

TEST(RigidbodyTest, ScenesDeclareCollidersAndBodies) {
    World w;
    Json doc = Json::parse(R"({"objects": [
        {"name": "Zone", "layer": 4, "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]},
        {"name": "Floor", "layer": 8, "components": [{"type": "Floor", "size": [6, 0.2, 6]}]},
        {"name": "Shopper", "position": [0, 0, 0], "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]}]})");
    auto result = SceneLoader::Build(w, doc, "test.json");
    EXPECT_EQ(result.errors, 0);
    w.Step(0.02f);
    auto* zone = w.Find("Zone")->GetComponent<BoxCollider>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->isTrigger);
    // The shopper stands in the middle of the zone and makes the one pair. The floor passes
    // through the zone as well, but must not be counted.
    EXPECT_EQ(PhysicsWorld::Of(w).triggerPairCount(), 1u);
    // A floor 6 wide ends at 3, and the two points lie on either side of that edge.
    EXPECT_TRUE(Physics::FloorBelow({2.9f, 1, 0}, LayerBit(8)));
    EXPECT_FALSE(Physics::FloorBelow({3.1f, 1, 0}, LayerBit(8)));
}

} // namespace
