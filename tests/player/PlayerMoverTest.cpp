// The player's walk: the on-screen joystick (driven here by the gamepad stick
// through scripted input) moving a physics body on a floor, the lock count, the
// floor edges and the reach check.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../store/MemoryStoreProgress.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "money/PlayerMoney.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "store/BuildableObject.h"
#include "store/InteractiveObject.h"
#include "store/Rack.h"
#include "ui/JoystickProvider.h"

namespace {

using Brindlex::Gameplay::Player::PlayerMover;
// The layer numbers are turned into masks with LayerBit in SetUp. The mover is told which layer it
// may walk on and which one to search for interactive objects, so anything built by a test has to
// be put on the matching layer to be noticed.
constexpr int kFloorLayer = 8;
constexpr int kInteractiveLayer = 9;
constexpr float kDt = 0.02f;  // one fixed step per frame

// Builds a small playable scene for each test: a canvas with a joystick, a 10 by 10 floor and a
// player at the origin. A test sets the scripted stick, steps the world in fixed 0.02 s frames and
// then reads the body's position or the mover's velocity. The stick keeps its value until it is
// set again, so a test that wants the player at rest must put it back to zero.
class PlayerMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These numbers are what the tests calculate with: a top speed of 6 and a reach of 1.5.
        // The override goes in before the settings instance is reset and before the world exists,
        // so the components built below see these values.
        Engine::Resources::SetOverride("Settings/GameSettings",
                                       R"({"minMovementSpeed": 2, "maxMovementSpeed": 6, "rotateSpeed": 10,
                                           "interactionRadius": 1.5, "joystickSensitivity": 1, "jumpTime": 0.25})");
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::Screen::SetSize(1000, 2000);
        world = std::make_unique<Engine::World>();
        world->setService<Brindlex::Gameplay::IStoreProgress>(std::make_shared<BoutiqueTest::MemoryStoreProgress>());
        input = std::make_unique<Engine::ScriptedInput>(Engine::InputState::Install(*world));

        // Components are added first and their fields filled in afterwards, so everything up to
        // EndBatch belongs to one batch and the scene is complete when it closes.
        world->BeginBatch();
        state = world->CreateGameObject("GameState")->AddComponent<Brindlex::Gameplay::GameState>();
        auto* canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        auto* zoneObject = world->CreateGameObject("Joystick", &canvas->transform());
        auto* zone = zoneObject->AddComponent<Engine::RectTransform>();
        zone->StretchToParent();
        auto* baseObject = world->CreateGameObject("Base", &zoneObject->transform());
        auto* base = baseObject->AddComponent<Engine::RectTransform>();
        base->sizeDelta = {200, 200};
        baseObject->AddComponent<Engine::Image>();
        auto* knobObject = world->CreateGameObject("Knob", &baseObject->transform());
        auto* knob = knobObject->AddComponent<Engine::RectTransform>();
        knob->sizeDelta = {80, 80};
        auto* stick = zoneObject->AddComponent<Engine::Joystick>();
        stick->base = Engine::Ref<Engine::RectTransform>(base);
        stick->knob = Engine::Ref<Engine::RectTransform>(knob);
        // Compared with the length of the stick vector: a push of (0.1, 0.1) is about 0.14 long
        // and stays below it.
        stick->deadZone = 0.2f;
        zoneObject->AddComponent<Brindlex::UI::JoystickProvider>();

        auto* floor = world->CreateGameObject("Shop Floor");
        floor->setLayer(kFloorLayer);
        auto* f = floor->AddComponent<Engine::Floor>();
        f->size = {10, 0.1f, 10};  // x and z in [-5, 5]
        // Half of the 0.1 thickness below zero, which puts the walking surface at exactly y = 0.
        f->center = {0, -0.05f, 0};

        player = world->CreateGameObject("Player");
        player->AddComponent<Engine::Rigidbody>();
        auto* capsule = player->AddComponent<Engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        // Half the height, so the capsule's bottom is at the transform's origin and a position
        // with y = 0 means standing on the floor.
        capsule->center = {0, 0.9f, 0};
        mover = player->AddComponent<PlayerMover>();
        mover->walkableLayer = Engine::LayerBit(kFloorLayer);
        mover->interactiveLayer = Engine::LayerBit(kInteractiveLayer);
        player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        world->EndBatch();
        // Two frames for the new scene to settle before the round starts; the tests' own steps
        // count from after this.
        Step(2);
        state->StartRound();
    }
    void TearDown() override {
        // The world is taken down while the overridden settings and the preference store are still
        // in place. Those are global, so they are put back afterwards to keep this scene's values
        // out of other tests.
        world.reset();
        Engine::Screen::SetSize(540, 960);
        Engine::Resources::ClearOverrides();
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    Engine::Vector3 Position() const { return player->transform().position(); }

    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::ScriptedInput> input;
    // These three point at objects the world owns; they are good until TearDown drops the world.
    Brindlex::Gameplay::GameState* state = nullptr;
    Engine::GameObject* player = nullptr;
    PlayerMover* mover = nullptr;
};

// Locks are counted rather than switched: two stops and one release leave one lock, and the second
// release frees the player. The stick stays pushed across that second release, so the same input
// that did nothing before now moves the body.
TEST_F(PlayerMoverTest, EveryLockNeedsItsOwnRelease) {
    mover->StopMovement();
    mover->StopMovement();
    mover->TryToEnableMovement();
    EXPECT_FALSE(mover->CanMove()) << "one of two locks still holds";
    input->SetStick({1, 0});
    Step(10);
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
    mover->TryToEnableMovement();
    EXPECT_TRUE(mover->CanMove());
    Step(10);
    // Ten frames are 0.2 s, at most 1.2 units at top speed; the lower bound leaves room for
    // turning and getting up to speed.
    EXPECT_GT(Position().x, 0.5f);
    mover->TryToEnableMovement();  // one release too many does not bank a spare
    // If the surplus release had taken the count below zero, this single stop would only bring it
    // back to zero and the player could still move.
    mover->StopMovement();
    EXPECT_FALSE(mover->CanMove());
}

TEST_F(PlayerMoverTest, InsideTheDeadZoneNothingMovesAndLettingGoStops) {
    input->SetStick({0.1f, 0.1f});
    Step(20);
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Position().z, 0.0f, 1e-4f);
    input->SetStick({0, 1});
    Step(10);
    const float walked = Position().z;
    EXPECT_GT(walked, 0.5f);
    input->SetStick({0, 0});
    // Two frames for the released stick to reach the body before the velocity is read.
    Step(2);
    EXPECT_NEAR(glm::length(mover->Velocity()), 0.0f, 1e-4f);
    const Engine::Vector3 stoppedAt = Position();
    Step(10);
    EXPECT_NEAR(Position().z, stoppedAt.z, 1e-4f) << "no drift after letting go";
}

TEST_F(PlayerMoverTest, FullDeflectionWalksAtTopSpeedTimesTheMultiplier) {
    struct Case { float multiplier, expected; };
    // The expected speed is the 6 from the settings times the multiplier: 6 * 1.5 = 9.
    for (const Case c : {Case{1.0f, 6.0f}, Case{1.5f, 9.0f}}) {
        mover->SetSpeedMultiplier(c.multiplier);
        // Starting far to the left keeps the floor edge out of the measurement: 15 frames at speed
        // 9 cover 2.7 units and end near x = -1.3.
        player->transform().setPosition({-4, 0, 0});
        input->SetStick({1, 0});
        // Lets the speed build up first, so the distance below is measured at a steady pace.
        Step(5);
        EXPECT_NEAR(mover->Velocity().x, c.expected, 1e-3f) << "multiplier " << c.multiplier;
        const float x0 = Position().x;
        Step(10);
        // Checks the distance really travelled and not just the reported velocity: 6 * 10 * 0.02 =
        // 1.2 units, and 1.8 for the faster case.
        EXPECT_NEAR(Position().x - x0, c.expected * 10 * kDt, 0.02f);
        input->SetStick({0, 0});
        Step(2);
    }
}

TEST_F(PlayerMoverTest, TheFloorEdgeStopsTheWalkAndTheOtherAxisSlidesOn) {
    // A diagonal of length 1 gives each axis about 0.7071 * 6 = 4.24 units a second, so the edges
    // are reached within the first half of the three seconds.
    input->SetStick({0.7071f, 0.7071f});
    Step(150);  // long enough to reach the +x and then the +z edge
    const Engine::Vector3 p = Position();
    EXPECT_LE(p.x, 5.0f - mover->offsetFromEdges + 0.15f);
    // The lower bounds matter as much as the upper ones: a player who stopped dead at the first
    // edge, or well before it, would fail here.
    EXPECT_GE(p.x, 5.0f - mover->offsetFromEdges - 0.15f);
    EXPECT_LE(p.z, 5.0f - mover->offsetFromEdges + 0.15f);
    EXPECT_GE(p.z, 5.0f - mover->offsetFromEdges - 0.15f) << "slid along the x edge up to the corner";
    // At the x edge only, pushing into it still walks along it.
    player->transform().setPosition({p.x, 0, 0});
    Step(1);
    Step(10);
    // The stick is still held diagonally from the start of the test. Eleven frames of free sliding
    // along z give about 0.93 units, while a player stuck at the edge would stay at 0.
    EXPECT_GT(Position().z, 0.5f);
    EXPECT_LE(Position().x, 5.0f - mover->offsetFromEdges + 0.15f);
}

TEST_F(PlayerMoverTest, ARackInReachHearsThePlayerEveryFrame) {
    world->BeginBatch();
    auto* rackObject = world->CreateGameObject("Rack 1");
    rackObject->setLayer(kInteractiveLayer);
    rackObject->transform().setPosition({3, 0, 0});
    auto* box = rackObject->AddComponent<Engine::BoxCollider>();
    // The box is 1 wide around x = 3, so its near face is at 2.5. That is beyond the reach of 1.5
    // from the origin, but only 0.6 away once the player stands at 1.9.
    box->size = {1, 2, 0.6f};
    box->center = {0, 1, 0};
    auto* items = world->CreateGameObject("Items", &rackObject->transform());
    world->CreateGameObject("Slot0", &items->transform());
    auto* label = world->CreateGameObject("Label", &rackObject->transform());
    auto* rack = rackObject->AddComponent<Brindlex::Gameplay::Rack>();
    rack->itemsRoots = {items};
    rack->scaleRoot = Engine::Ref<Engine::GameObject>(items);
    rack->labelTransform = label;
    world->EndBatch();
    Step(2);
    ASSERT_FLOAT_EQ(label->transform().localScale().x, 0.0f) << "the label starts hidden";
    Step(5);
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0.0f) << "3 units away: out of reach";
    player->transform().setPosition({1.9f, 0, 0});
    // The label grows over several frames, so it gets 0.4 s to reach full size before it is
    // compared.
    Step(20);
    EXPECT_NEAR(label->transform().localScale().x, 1.0f, 1e-3f) << "in reach: the rack shows its label";
}

// A solid obstacle standing on the floor, like a rack or the bench.
Engine::GameObject* MakeObstacle(Engine::World& world, Engine::Vector3 at, Engine::Vector3 size, float yawDegrees = 0) {
    world.BeginBatch();
    auto* g = world.CreateGameObject("Obstacle");
    g->transform().setPosition(at);
    g->transform().setRotation(Engine::Math::euler({0, yawDegrees, 0}));
    auto* box = g->AddComponent<Engine::BoxCollider>();
    box->size = size;
    // Raised by half its height so that the obstacle stands on the floor at the given position
    // instead of being sunk into it.
    box->center = {0, size.y / 2, 0};
    world.EndBatch();
    return g;
}

// The cases share one world, so each builds its obstacle, places the player, walks, and then
// clears up. The result is judged by z alone, because sliding along a face that blocks x still has
// to make progress in z.
TEST_F(PlayerMoverTest, PushingAtAnObstacleSlidesAlongItInsteadOfSticking) {
    // Each case: an obstacle, where the player starts, the stick, and where the
    // player must get to in two seconds (past the obstacle or along its face).
    struct Case {
        const char* what;
        Engine::Vector3 at, size;
        float yaw;
        Engine::Vector3 start;
        Engine::Vector2 stick;
        // The least z that counts as having got past or along. For the bench, which ends at z =
        // 1.7, the player must reach 2.5.
        float minZ;
    };
    // The bench case shows the sideways slip: the bench covers x from 0 to 0.6, and a player of
    // radius 0.3 starting at -0.15 overlaps that by 0.15. The stick points straight along z, so
    // the body must be deflected to the left to get by. In the brushing case, 1.5 - 0.4 - 0.3
    // places the capsule exactly against the face.
    const Case cases[] = {
        {"diagonally into a long face", {1.5f, 0, 0}, {0.8f, 1.4f, 6}, 0, {0, 0, -2}, {0.7071f, 0.7071f}, 1.5f},
        {"nearly head-on into a long face", {1.5f, 0, 0}, {0.8f, 1.4f, 6}, 0, {0, 0, -2}, {0.95f, 0.31f}, -0.5f},
        {"along a face, brushing it", {1.5f, 0, 0}, {0.8f, 1.4f, 6}, 0, {1.5f - 0.4f - 0.3f, 0, -4}, {0.05f, 1}, 3.0f},
        {"into a turned rack's corner", {1.2f, 0, 0}, {2, 1.4f, 0.8f}, 30, {-1, 0, -2.5f}, {0.45f, 0.89f}, 2.0f},
        {"into the corner of a bench", {0.3f, 0, 1}, {0.6f, 0.5f, 1.4f}, 0, {-0.15f, 0, -2}, {0, 1}, 2.5f},
    };
    for (const Case& c : cases) {
        auto* obstacle = MakeObstacle(*world, c.at, c.size, c.yaw);
        player->transform().setPosition(c.start);
        Step(2);
        input->SetStick(c.stick);
        Step(100);  // two seconds
        EXPECT_GE(Position().z, c.minZ) << c.what << ": stuck at " << Position().x << ", " << Position().z;
        input->SetStick({0, 0});
        Step(2);
        world->Destroy(obstacle);
        // Gives the destroyed obstacle a frame to go before the next one is built around the same
        // spot.
        Step(1);
    }
}

TEST_F(PlayerMoverTest, TheHoverboardLiftsTheCharacterWithAnOvershootAndLowersItSmoothly) {
    auto* body = world->CreateGameObject("Body", &player->transform());
    // The lift is applied to this child, so the height is read from its local position while the
    // physics body stays on the floor.
    mover->playerRoot = Engine::Ref<Engine::GameObject>(body);
    mover->yOffsetForHoverboard = 0.4f;
    mover->ActivateMobilityBonus(9, 1.0f);
    float highest = 0;
    // The height after the second frame, 0.04 s in; -1 stands for not sampled yet, which would
    // fail the check below.
    float at005 = -1;
    for (int i = 1; i <= 15; ++i) {  // 0.3 s
        Step(1);
        const float y = body->transform().localPosition().y;
        highest = std::max(highest, y);
        if (i == 2) at005 = y;
        if (i == 1) EXPECT_LT(y, 0.4f) << "no jump onto the board";
    }
    EXPECT_GT(at005, 0.0f);
    EXPECT_GT(highest, 0.4f + 1e-3f) << "the OutBack ease overshoots before it settles";
    EXPECT_NEAR(body->transform().localPosition().y, 0.4f, 1e-3f);
    // With the 15 frames above this makes 55 frames, 1.1 s, so the check lands about 0.1 s into
    // the descent, when the body must be partly down.
    Step(40);  // the bonus ends at 1 s
    EXPECT_FALSE(mover->isMobilityBonusActive);
    const float justOff = body->transform().localPosition().y;
    EXPECT_GT(justOff, 0.05f) << "lowered, not dropped";
    for (int i = 0; i < 15; ++i) {
        Step(1);
        // Checked on each frame because an overshoot like the one on the way up would dip below
        // zero here and be gone by the end.
        EXPECT_GE(body->transform().localPosition().y, -1e-4f) << "never below the floor";
    }
    EXPECT_NEAR(body->transform().localPosition().y, 0.0f, 1e-3f);
}

} // namespace

// Two build zones are in reach at once and the wallet cannot cover even one of them. The test
// alternates between holding and releasing the stick and watches which price falls and when.
TEST_F(PlayerMoverTest, OnlyTheNearestBuildZoneInReachIsPaidAndOnlyOnceTheJoystickIsLetGo) {
    auto* pc = player->GetComponent<Brindlex::Gameplay::PlayerCharacter>();
    auto* wallet = player->AddComponent<Brindlex::Gameplay::PlayerMoney>();
    pc->money.reset(wallet);
    auto makeBuild = [&](const std::string& name, Engine::Vector3 at) {
        auto* g = world->CreateGameObject(name);
        g->setLayer(kInteractiveLayer);
        g->transform().setPosition(at);
        auto* box = g->AddComponent<Engine::BoxCollider>();
        box->size = {1, 1, 1};
        box->center = {0, 0.5f, 0};
        // A trigger does not block the body, so the player can stand within or beside the zone
        // without being pushed out of reach.
        box->isTrigger = true;
        auto* b = g->AddComponent<Brindlex::Gameplay::BuildableObject>();
        b->cost = 1000;
        return b;
    };
    world->BeginBatch();
    auto* nearer = makeBuild("Build near", {4.0f, 0, 0.8f});   // 1.0 from where the player stands
    auto* farther = makeBuild("Build far", {3.4f, 0, -0.6f});  // 1.3 away, also in reach
    world->EndBatch();
    Step(1);
    // A build time of 2 s: a tick pays 1 % of the price.
    Engine::Resources::SetOverride("Settings/GameSettings",
                                   R"({"minMovementSpeed": 2, "maxMovementSpeed": 6, "rotateSpeed": 10, "interactionRadius": 1.5,
                                       "joystickSensitivity": 1, "jumpTime": 0.25, "maxBuildTime": 2})");
    Brindlex::Settings::GameSettings::ResetInstance();
    // The zones were already stepped under the old settings, so they are initialized again after
    // the reset to take up the new build time.
    nearer->Initialize();
    farther->Initialize();
    wallet->AddMoney(600, 0);
    // Pushing into the floor's +x edge: the stick is held and the player stays put in reach.
    player->transform().setPosition({4.6f, 0, 0});
    input->SetStick({1, 0});
    Step(10);
    // The distances worked out for the two zones hold only if the player is still at x = 4.6, so
    // the test stops here if the edge did not hold.
    ASSERT_NEAR(Position().x, 4.6f, 0.05f);
    EXPECT_EQ(nearer->Cost(), 1000) << "nothing is paid while steering";
    EXPECT_EQ(farther->Cost(), 1000);
    EXPECT_EQ(wallet->Money(), 600);
    input->SetStick({0, 0});
    Step(2);
    EXPECT_LT(nearer->Cost(), 1000) << "letting go pays into the nearer zone";
    EXPECT_EQ(farther->Cost(), 1000) << "and only into that one";
    input->SetStick({1, 0});
    Step(1);
    // Taken one frame after the stick is pushed again, once the change has had time to act; from
    // then on the price must stand still.
    const int64_t paid = nearer->Cost();
    Step(10);
    EXPECT_EQ(nearer->Cost(), paid) << "steering again stops the payment";
    input->SetStick({0, 0});
    // Four seconds are ample: at 1 % of 1000 a tick the 600 are used up after 60 ticks, which
    // leaves 1000 - 600 = 400.
    Step(200);
    EXPECT_EQ(nearer->Cost(), 400) << "the whole wallet went in, and no more";
    EXPECT_EQ(wallet->Money(), 0);
    EXPECT_EQ(farther->Cost(), 1000) << "an empty wallet does not move the payment to another zone";
}

// An interactive object that counts how often the player's reach tells it.
struct ReachProbe : Brindlex::Gameplay::InteractiveObject {
    int calls = 0;
    void PerformPlayerActionWhenReached() override { ++calls; }
};

TEST_F(PlayerMoverTest, AnObjectInReachActsOnceAFrameHoweverManyOfItsCollidersAreInReach) {
    world->BeginBatch();
    auto* g = world->CreateGameObject("Counter");
    g->setLayer(kInteractiveLayer);
    g->transform().setPosition({1, 0, 0});
    // From the origin the two boxes begin at x = 0.8 and 1.1, both within the reach of 1.5, so a
    // check that reported colliders instead of objects would call the probe twice a frame.
    for (float dx : {0.0f, 0.3f}) {
        auto* box = g->AddComponent<Engine::BoxCollider>();
        box->size = {0.4f, 1, 0.4f};
        box->center = {dx, 0.5f, 0};
    }
    auto* probe = g->AddComponent<ReachProbe>();
    world->EndBatch();
    Step(1);
    // Clears what was counted while the scene settled, so that ten frames must give exactly ten
    // calls.
    probe->calls = 0;
    Step(10);
    EXPECT_EQ(probe->calls, 10);
    player->transform().setPosition({-4, 0, 0});
    Step(1);
    probe->calls = 0;
    Step(5);
    EXPECT_EQ(probe->calls, 0) << "out of reach";
}
