// The player zone's contract: one visit per stay however many colliders take part,
// nobody but the player, and a visit ended by switching the zone off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"

namespace PlayerZoneTests {

using Brindlex::Gameplay::PlayerCharacter;
using Brindlex::Gameplay::PlayerZone;
constexpr float kDt = 0.02f;  // one fixed step per frame

// Sets up a trigger zone with recording handlers, a player made of two colliders and a shopper who
// is not a player. Tests move the walkers by setting their positions and step the world; the
// zone's enter, stay and exit events then land in the counters below, which are compared with what
// the zone itself reports.
class PlayerZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table test calls SetUp again for each case, so everything is rebuilt here. The old
        // world goes before the counters are cleared, so nothing its zone might still tell while
        // being destroyed is counted in the new case.
        world.reset();
        enters = exits = 0;
        lastStay = -1;
        entered = nullptr;
        world = std::make_unique<Engine::World>();
        world->BeginBatch();
        zoneObject = world->CreateGameObject("Zone");
        auto* box = zoneObject->AddComponent<Engine::BoxCollider>();
        // Together with the centre this covers x and z from -1 to 1 and y from 0 to 1; the
        // positions used by the tests are chosen against these bounds.
        box->size = {2, 1, 2};
        box->center = {0, 0.5f, 0};
        box->isTrigger = true;
        zone = zoneObject->AddComponent<PlayerZone>();
        zone->onEnter += [this](PlayerCharacter& p) {
            ++enters;
            entered = &p;
        };
        zone->onStay += [this](float t) { lastStay = t; };
        zone->onExit += [this] { ++exits; };
        // The player: a capsule on its body and a second collider (a sphere on a child) 1.5 to its right.
        player = Walker("Player", {-6, 0, 0});
        player->AddComponent<PlayerCharacter>();
        auto* arm = world->CreateGameObject("Arm", &player->transform());
        arm->transform().setLocalPosition({1.5f, 0, 0});
        auto* sphere = arm->AddComponent<Engine::SphereCollider>();
        sphere->radius = 0.6f;
        sphere->center = {0, 0.5f, 0};
        armCollider = sphere;
        shopper = Walker("Shopper", {0, 0, -6});
        world->EndBatch();
        // Both walkers start 6 units out, so these frames settle the scene without starting a
        // visit.
        Step(2);
    }

    // Makes a body with one capsule and nothing that marks it as the player; PlayerCharacter is
    // added separately, and that is the difference between the player and the shopper.
    Engine::GameObject* Walker(const std::string& name, Engine::Vector3 at) {
        auto* g = world->CreateGameObject(name);
        g->transform().setPosition(at);
        // Kinematic, so that the body stays where a test puts it instead of falling or being
        // pushed.
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = {0, 0.9f, 0};
        return g;
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }

    std::unique_ptr<Engine::World> world;
    Engine::GameObject* zoneObject = nullptr;
    PlayerZone* zone = nullptr;
    Engine::GameObject* player = nullptr;
    Engine::GameObject* shopper = nullptr;
    Engine::Collider* armCollider = nullptr;
    int enters = 0;
    int exits = 0;
    // Time inside cannot be negative, so -1 means that no stay has been told since it was last
    // set.
    float lastStay = -1;
    PlayerCharacter* entered = nullptr;
};

// What happens, then the totals the zone has told since the start.
enum class Act {
    BodyIn,         // only the capsule inside (the arm is out to the right)
    BothIn,         // capsule and arm inside
    ArmOnlyIn,      // the capsule has left, the arm is still inside
    Out,            // nothing of the player inside
    ArmOff,         // the arm's collider switched off
    ArmOn,
    ShopperIn,
    ShopperOut,
    ZoneOff,        // the zone's object deactivated
    ZoneOn,
};
// One step of a script: the act, then the totals since the case began, not the change made by this
// step. A collider leaving while another stays therefore repeats the previous numbers.
struct Expect {
    Act act;
    int enters;
    int exits;
    bool inside;
};
struct Case {
    const char* name;
    std::vector<Expect> script;
};

// Read each row from left to right as one continuous story. In the first, the second BodyIn gives
// 2 enters against 1 exit because the first visit is already closed. Switching the zone off counts
// as an exit although the player has not moved, and switching it on again finds the player still
// there and counts a new enter.
const Case kCases[] = {
    {"one collider in and out", {{Act::BodyIn, 1, 0, true}, {Act::Out, 1, 1, false}, {Act::BodyIn, 2, 1, true}, {Act::Out, 2, 2, false}}},
    {"two colliders of one player count once", {{Act::BothIn, 1, 0, true}, {Act::Out, 1, 1, false}}},
    {"leaving with one of two colliders keeps the visit",
     {{Act::BothIn, 1, 0, true}, {Act::ArmOnlyIn, 1, 0, true}, {Act::Out, 1, 1, false}}},
    {"a collider switched off is one fewer inside",
     {{Act::BothIn, 1, 0, true}, {Act::ArmOff, 1, 0, true}, {Act::ArmOn, 1, 0, true}, {Act::Out, 1, 1, false}}},
    {"a body that is not the player is ignored",
     {{Act::ShopperIn, 0, 0, false}, {Act::BodyIn, 1, 0, true}, {Act::ShopperOut, 1, 0, true}, {Act::Out, 1, 1, false}}},
    {"switching the zone off inside ends the visit, on again starts one",
     {{Act::BothIn, 1, 0, true}, {Act::ZoneOff, 1, 1, false}, {Act::ZoneOn, 2, 1, true}, {Act::Out, 2, 2, false}}},
    {"switched off and on outside tells nothing",
     {{Act::ZoneOff, 0, 0, false}, {Act::ZoneOn, 0, 0, false}, {Act::BodyIn, 1, 0, true}}},
};

TEST_F(PlayerZoneTest, EntersStaysAndExitsAsTheTableSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (size_t i = 0; i < c.script.size(); ++i) {
            const Expect& e = c.script[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (e.act) {
            // The capsule spans 0.5 to 1.1 and overlaps the zone, while the arm's sphere sits at
            // 2.3 and begins at 1.7, outside it.
            case Act::BodyIn: player->transform().setPosition({0.8f, 0, 0}); break;  // the arm reaches past the right edge
            // The arm is at x = 1.0 and its sphere begins at 0.4, so both colliders overlap the
            // zone.
            case Act::BothIn: player->transform().setPosition({-0.5f, 0, 0}); break;
            // The capsule ends at -1.3, just outside, while the arm at -0.1 is well within.
            case Act::ArmOnlyIn: player->transform().setPosition({-1.6f, 0, 0}); break;
            case Act::Out: player->transform().setPosition({-6, 0, 0}); break;
            case Act::ArmOff: armCollider->setEnabled(false); break;
            case Act::ArmOn: armCollider->setEnabled(true); break;
            case Act::ShopperIn: shopper->transform().setPosition({0, 0, 0}); break;
            case Act::ShopperOut: shopper->transform().setPosition({0, 0, -6}); break;
            case Act::ZoneOff: zoneObject->SetActive(false); break;
            case Act::ZoneOn: zoneObject->SetActive(true); break;
            }
            // The physics needs to run for a move or a switch to become an enter or an exit, so
            // nothing is compared before these frames.
            Step(2);
            EXPECT_EQ(enters, e.enters);
            EXPECT_EQ(exits, e.exits);
            EXPECT_EQ(zone->PlayerInside(), e.inside);
            if (e.inside) {
                EXPECT_EQ(zone->Player(), player->GetComponent<PlayerCharacter>());
                EXPECT_EQ(entered, zone->Player()) << "the enter names the player";
            } else {
                // Outside a visit the zone must have let go of the player, not merely report that
                // nobody is inside.
                EXPECT_EQ(zone->Player(), nullptr);
            }
        }
    }
}

TEST_F(PlayerZoneTest, TheStayCountsTheSecondsInsideFromTheFrameOfTheStepIn) {
    player->transform().setPosition({-0.5f, 0, 0});
    Step(1);
    EXPECT_NEAR(lastStay, kDt, 1e-6f) << "told on the frame of the step in";
    Step(4);
    // One frame and then four more: 5 * 0.02 = 0.1 s, counted from the frame of entry itself.
    EXPECT_NEAR(lastStay, 5 * kDt, 1e-5f);
    EXPECT_NEAR(zone->TimeInside(), 5 * kDt, 1e-5f);
    player->transform().setPosition({-6, 0, 0});
    Step(1);
    // Set after the frame in which the player leaves, so that any later stay would overwrite the
    // -1 and show up.
    lastStay = -1;
    Step(3);
    EXPECT_EQ(lastStay, -1) << "no stay after the exit";
    player->transform().setPosition({-0.5f, 0, 0});
    Step(1);
    EXPECT_NEAR(lastStay, kDt, 1e-6f) << "a new visit counts from zero";
}

TEST_F(PlayerZoneTest, AReachZoneFollowsTheReachCheckAndNotItsTriggers) {
    // The zone still has its trigger box, and the player is about to stand in it; with this flag
    // set, that alone must not begin a visit.
    zone->reach = true;
    player->transform().setPosition({-0.5f, 0, 0});
    Step(2);
    EXPECT_EQ(enters, 0) << "a reach zone's trigger pairs are not the player's reach";
    auto& pc = *player->GetComponent<PlayerCharacter>();
    // The world is not stepped here, so the 0.06 s come purely from the times passed in. The first
    // call opens the visit and the other two only lengthen it.
    for (int i = 0; i < 3; ++i) zone->Reach(pc, kDt);
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(zone->PlayerInside());
    EXPECT_NEAR(lastStay, 3 * kDt, 1e-6f);
    zone->LeaveReach();
    // The second call finds no visit open and must not tell another exit.
    zone->LeaveReach();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(zone->PlayerInside());
    zone->Reach(pc, kDt);
    EXPECT_EQ(enters, 2);
    zoneObject->SetActive(false);
    EXPECT_EQ(exits, 2) << "switched off in reach ends the visit";
}

TEST_F(PlayerZoneTest, EnsureFindsOrAddsOneZoneOfEachKind) {
    // The fixture's zone was added without setting reach, which makes it the trigger kind, so it
    // is found and nothing new is added.
    PlayerZone& trigger = PlayerZone::Ensure(*zoneObject, PlayerZone::Kind::Trigger);
    EXPECT_EQ(&trigger, zone);
    // No reach zone exists yet, so a second component is added to the same object. Asking again
    // must return that one, or repeated calls would pile up zones.
    PlayerZone& reach = PlayerZone::Ensure(*zoneObject, PlayerZone::Kind::Reach);
    EXPECT_NE(&reach, zone);
    EXPECT_EQ(&PlayerZone::Ensure(*zoneObject, PlayerZone::Kind::Reach), &reach);
    // On only looks: the shopper has no zone, and the answer is null instead of a new component.
    EXPECT_EQ(PlayerZone::On(*shopper, PlayerZone::Kind::Trigger), nullptr);
    EXPECT_EQ(PlayerZone::PlayerOf(*armCollider), player->GetComponent<PlayerCharacter>()) << "a child collider is the player's";
    EXPECT_EQ(PlayerZone::PlayerOf(*shopper->GetComponent<Engine::Collider>()), nullptr);
}

} // namespace PlayerZoneTests
