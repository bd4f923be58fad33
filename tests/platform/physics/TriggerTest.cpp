/*
 * Drives a small world through physics steps and checks which objects hear which trigger enters
 * and exits, and in what order. Each test runs on a trigger box and a kinematic player, whose log
 * components append to one shared list in the order the events arrive. A test moves, switches,
 * relayers or destroys one of the two, steps the world, then takes the list, so a comparison
 * covers just the events since the last take. Expected lists are exact: an extra, repeated or
 * reordered event fails as surely as a lost one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace Engine;

namespace {

// Writes "<own object> enter|exit <other collider's object>" for every trigger event it hears.
struct TriggerLog : Component {
    // Must be set before the first event arrives, as the handlers push through it unchecked.
    std::vector<std::string>* lines = nullptr;
    void OnTriggerEnter(Collider& other) override { lines->push_back(name() + " enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { lines->push_back(name() + " exit " + other.gameObject().name()); }
};

// A trigger zone at the origin and a kinematic player standing 5 units away.
struct ZoneScene {
    // The box covers x from -1 to 1 and the capsule starts at 4.7, so the step that ends the
    // constructor opens no pair and tests begin with an empty list.
    ZoneScene() {
        zone = world.CreateGameObject("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->size = {2, 1, 2};
        box->isTrigger = true;
        zoneCollider = box;
        zone->AddComponent<TriggerLog>()->lines = &lines;

        player = world.CreateGameObject("Player");
        player->transform().setPosition({5, 0, 0});
        player->AddComponent<Rigidbody>()->isKinematic = true;
        auto* capsule = player->AddComponent<CapsuleCollider>();
        // The capsule is centred 1 above the object's origin, while the zone's top is at y 0.5.
        // They meet because the capsule reaches below that height.
        capsule->center = {0, 1, 0};
        capsule->radius = 0.3f;
        playerCollider = capsule;
        player->AddComponent<TriggerLog>()->lines = &lines;
        world.Step(0.02f);
    }
    void walkIn() {
        player->transform().setPosition({0, 0, 0});
        world.Step(0.02f);
    }
    std::vector<std::string> take() {
        auto out = lines;
        lines.clear();
        return out;
    }

    std::vector<std::string> lines;  // before the world: the world's teardown may still log
    World world;
    // Pointers to objects that live in the world. A case that destroys the player or the zone must
    // not use that object's pointers afterwards.
    GameObject* zone = nullptr;
    GameObject* player = nullptr;
    Collider* zoneCollider = nullptr;
    Collider* playerCollider = nullptr;
};

// The scene is separate from the gtest fixture so that a table of cases can build a new one for
// each case.
class TriggerTest : public ::testing::Test, public ZoneScene {};

using Lines = std::vector<std::string>;

TEST_F(TriggerTest, EnterAndExitReachBothSidesOnce) {
    EXPECT_TRUE(lines.empty());
    walkIn();
    EXPECT_EQ(take(), (Lines{"Zone enter Player", "Player enter Zone"}));
    world.Step(0.02f);
    EXPECT_TRUE(take().empty()) << "staying inside reports nothing";
    // At x 3 the capsule covers 2.7 to 3.3, clear of the zone's edge at 1.
    player->transform().setPosition({3, 0, 0});
    world.Step(0.02f);
    EXPECT_EQ(take(), (Lines{"Zone exit Player", "Player exit Zone"}));
}

TEST_F(TriggerTest, ClosingAPairReportsTheExitToTheSidesStillThere) {
    struct Case {
        const char* what;
        std::function<void(ZoneScene&)> act;
        Lines expected;
    };
    // Disabling a collider leaves both objects active, so both logs hear the exit. Deactivating or
    // destroying an object silences its own log, so just the other side reports.
    const std::vector<Case> cases = {
        {"player's collider disabled", [](ZoneScene& t) { t.playerCollider->setEnabled(false); },
         {"Zone exit Player", "Player exit Zone"}},
        {"zone's collider disabled", [](ZoneScene& t) { t.zoneCollider->setEnabled(false); },
         {"Zone exit Player", "Player exit Zone"}},
        {"player deactivated", [](ZoneScene& t) { t.player->SetActive(false); }, {"Zone exit Player"}},
        {"player destroyed", [](ZoneScene& t) { t.world.Destroy(t.player); }, {"Zone exit Player"}},
        {"player destroyed now", [](ZoneScene& t) { t.world.DestroyImmediate(t.player); }, {"Zone exit Player"}},
        {"zone destroyed", [](ZoneScene& t) { t.world.Destroy(t.zone); }, {"Player exit Zone"}},
        {"zone switched to solid", [](ZoneScene& t) { t.zoneCollider->isTrigger = false; },
         {"Zone exit Player", "Player exit Zone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneScene s;
        s.walkIn();
        ASSERT_EQ(s.take().size(), 2u);
        c.act(s);
        s.world.Step(0.02f);  // deferred destroys and switches happen within this frame
        s.world.Step(0.02f);
        EXPECT_EQ(s.take(), c.expected);
        EXPECT_EQ(PhysicsWorld::Of(s.world).triggerPairCount(), 0u);
    }
}

TEST_F(TriggerTest, DestroyedObjectIsStillReadableDuringItsExit) {
    walkIn();
    take();
    std::string seenName;
    bool seenAlive = false;
    struct Peek : Component {
        std::function<void(Collider&)> fn;
        void OnTriggerExit(Collider& other) override { fn(other); }
    };
    // The lambda writes to locals of this test, while the zone lives on in the fixture's world.
    // The step below closes the pair before those locals go away. The results are copied out
    // because the player may be gone once the step returns.
    zone->AddComponent<Peek>()->fn = [&](Collider& other) {
        seenName = other.gameObject().name();
        seenAlive = other.alive();
    };
    world.Destroy(player);
    world.Step(0.02f);
    EXPECT_EQ(seenName, "Player");
    EXPECT_TRUE(seenAlive);
}

TEST_F(TriggerTest, ReenablingInsideEntersAgainAtTheNextStep) {
    walkIn();
    take();
    playerCollider->setEnabled(false);
    // Discards the exits told by the disabling itself. Had they waited for the step, they would
    // show up in the last comparison.
    take();
    playerCollider->setEnabled(true);
    EXPECT_TRUE(take().empty()) << "enters come from the physics step, not from enabling";
    world.Step(0.02f);
    EXPECT_EQ(take(), (Lines{"Zone enter Player", "Player enter Zone"}));
}

TEST_F(TriggerTest, SolidSwitchedBackToTriggerEntersAgain) {
    walkIn();
    take();
    zoneCollider->isTrigger = false;
    world.Step(0.02f);
    take();
    zoneCollider->isTrigger = true;
    world.Step(0.02f);
    EXPECT_EQ(take(), (Lines{"Zone enter Player", "Player enter Zone"}));
}

TEST_F(TriggerTest, IgnoredLayerPairsNeverTrigger) {
    zone->setLayer(3);
    player->setLayer(5);
    PhysicsWorld::Of(world).IgnoreLayerCollision(5, 3);
    walkIn();
    EXPECT_TRUE(take().empty());
    // Ignoring was set as (5, 3) and is lifted as (3, 5), so the order of the layers must not
    // matter. Nobody moves afterwards: the enters come from the rule change alone.
    PhysicsWorld::Of(world).IgnoreLayerCollision(3, 5, false);
    world.Step(0.02f);
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(TriggerTest, SceneryWithoutBodiesNeverTriggersScenery) {
    auto* wall = world.CreateGameObject("Wall");
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<TriggerLog>()->lines = &lines;
    world.Step(0.02f);
    EXPECT_TRUE(take().empty());
}

TEST_F(TriggerTest, HeightRangesMustMeet) {
    // In plan the two still overlap after walkIn, but the zone now spans y 4.5 to 5.5, above the
    // capsule. At y 1 it spans 0.5 to 1.5, around the capsule's centre.
    zone->transform().setPosition({0, 5, 0});  // a volume overhead
    walkIn();
    EXPECT_TRUE(take().empty());
    zone->transform().setPosition({0, 1, 0});  // moved by code: the static collider follows
    world.Step(0.02f);
    EXPECT_EQ(take().size(), 2u);
}

TEST_F(TriggerTest, ChildColliderAlsoTellsTheBodysObject) {
    auto* hand = world.CreateGameObject("Hand", &player->transform());
    hand->AddComponent<SphereCollider>()->radius = 0.2f;
    hand->AddComponent<TriggerLog>()->lines = &lines;
    // With the capsule off, the hand is the one collider that can open a pair. The hand has no
    // Rigidbody of its own, so it belongs to the player's, and that is why the player's log hears
    // the enter too.
    playerCollider->setEnabled(false);
    hand->transform().setLocalPosition({0, 0.3f, 0});
    walkIn();
    EXPECT_EQ(take(), (Lines{"Zone enter Hand", "Hand enter Zone", "Player enter Zone"}));
}

TEST_F(TriggerTest, HandlerThatDestroysTheOtherSideGetsNoSecondCall) {
    struct Killer : Component {
        int calls = 0;
        void OnTriggerEnter(Collider& other) override {
            ++calls;
            world().DestroyImmediate(&other.gameObject());
        }
    };
    // The log was added to the zone before the killer, so it writes the enter first. The killer
    // then destroys the player, which closes the pair and gives the zone its exit before the
    // player's side is ever told.
    auto* killer = zone->AddComponent<Killer>();
    walkIn();
    EXPECT_EQ(killer->calls, 1);
    EXPECT_EQ(take(), (Lines{"Zone enter Player", "Zone exit Player"}));
    EXPECT_EQ(PhysicsWorld::Of(world).triggerPairCount(), 0u);
}

} // namespace
