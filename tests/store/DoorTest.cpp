// The store floor's fixtures: the entrance door that swings for shoppers, and
// the floor mark that sparkles under the player. Bodies are moved by code, the
// physics reports the zone, and the manual clock runs the tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../frame/FrameTestWorld.h"
#include "StoreFixture.h"
#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "money/PlayerMoney.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerCharacter.h"
#include "services/QuilloSFX.h"
#include "store/CircleTrigger.h"
#include "store/Door.h"
#include "store/Shop.h"

namespace door_test {

using Brindlex::Gameplay::CircleTrigger;
using Brindlex::Gameplay::Door;
using Engine::GameObject;
using Engine::Vector3;

// A local yaw in degrees, -180..180.
float SignedYaw(const Engine::Transform& t) {
    // Euler angles may come back in the range 0 to 360, where a door swung to -90 reads 270. The
    // loops bring that to 270 - 360 = -90, so the tests can compare with the door's own angle.
    // Exactly -180 becomes 180.
    float y = t.localEulerAngles().y;
    while (y > 180) y -= 360;
    while (y <= -180) y += 360;
    return y;
}

// The zone reaches 1.5 to either side of the origin along z and a walker's radius is 0.3, so 6
// units away is clearly outside it.
constexpr Vector3 kOutside{0, 0, -6};
constexpr Vector3 kInDoorway{0, 0, 0};

// Gives the tests a door and the bodies that walk through it. Bodies jump from place to place and
// the trigger sees them at the next physics step, so a move has to be followed by steps before its
// effect can be checked.
class DoorTest : public BoutiqueTest::StoreFixture {
public:  // the case tables build their objects through these
    using StoreFixture::Make;
    // Set by MakeDoor for the current world. A case that boots again must call MakeDoor again
    // before it uses this or `hinge`.
    Door* door = nullptr;
    GameObject* hinge = nullptr;

    // A doorway zone 2 wide and 3 deep at the origin, the hinge on its left post.
    void MakeDoor() {
        auto* g = Make("Door");
        auto* zone = g->AddComponent<Engine::BoxCollider>();
        zone->size = {2, 2.6f, 3};
        zone->center = {0, 1.3f, 0};
        zone->isTrigger = true;
        // The door turns this object, not itself, so the trigger zone stays in place while the
        // leaf swings about the post.
        hinge = Make("Hinge", g, {-1, 0, 0});
        Make("Leaf", hinge, {0.5f, 1.1f, 0});
        door = g->AddComponent<Door>();
        door->anchor = hinge;
        // Opening and closing take different times on purpose, so that a door using the wrong one
        // is caught in the middle of its swing.
        door->openDuration = 0.3f;
        door->closeDuration = 0.5f;
        door->angle = -90;
    }
    // A body the physics sees walking (kinematic, standing capsule), parked outside.
    GameObject* MakeWalker(const std::string& name) {
        auto* g = Make(name, nullptr, kOutside);
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = {0, 0.9f, 0};
        return g;
    }
    // A shopper as the door sees it: the Customer component marks it. Left switched
    // off so that it does not go looking for a store of its own.
    GameObject* MakeShopper(const std::string& name) {
        auto* g = MakeWalker(name);
        g->AddComponent<Brindlex::Gameplay::Customer>()->setEnabled(false);
        return g;
    }
    // The same body as any other walker, plus the two player components. It carries no Customer,
    // which is what the door looks for.
    GameObject* MakePlayer() {
        auto* g = MakeWalker("Player");
        g->AddComponent<Brindlex::Gameplay::PlayerMoney>();
        g->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        return g;
    }
    float Yaw() const { return SignedYaw(hinge->transform()); }
    // One step is 0.02 s. The result is rounded because a float division such as 0.22 / 0.02 can
    // come out just below 11, and cutting it off would lose a step.
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s / 0.02f))); }
};

TEST_F(DoorTest, OpensForTheFirstShopperAndClosesOnlyWhenTheLastHasLeft) {
    world->BeginBatch();
    MakeDoor();
    auto* a = MakeShopper("Shopper A");
    auto* b = MakeShopper("Shopper B");
    world->EndBatch();
    Step(2);
    // Shut while both shoppers are parked outside, so the swing that follows can only come from
    // the first one entering.
    ASSERT_EQ(Yaw(), 0.0f);

    a->transform().setPosition(kInDoorway);
    // A third of the 0.3 s opening time. The bounds are wide because the exact yaw depends on the
    // easing and on the frame in which the trigger fires.
    StepSeconds(0.1f);
    EXPECT_LT(Yaw(), -5.0f) << "swinging open";
    EXPECT_GT(Yaw(), -85.0f) << "still swinging after a third of the open time";
    // 0.32 s in total, just past the opening time, which leaves a frame for the trigger to notice
    // the shopper.
    StepSeconds(0.22f);
    EXPECT_NEAR(Yaw(), -90.0f, 1e-3f) << "open after openDuration";

    b->transform().setPosition({0.5f, 0, 0.5f});
    Step(2);
    EXPECT_EQ(door->unitsInTrigger.size(), 2u);

    a->transform().setPosition(kOutside);
    // Twice the closing time, so a door that had wrongly begun to close would be shut by now.
    StepSeconds(1.0f);
    EXPECT_NEAR(Yaw(), -90.0f, 1e-3f) << "one shopper still in the doorway keeps it open";
    ASSERT_EQ(door->unitsInTrigger.size(), 1u);
    // The list must drop the shopper that left and keep the other. The size alone would not show a
    // mix-up.
    EXPECT_EQ(door->unitsInTrigger[0].get(), b);

    // Leaves on the far side, through the shop, which has to count as leaving just like going back
    // out.
    b->transform().setPosition({0, 0, 6});
    StepSeconds(0.3f);
    EXPECT_GT(Yaw(), -90.0f + 5) << "closing";
    // After 0.3 s a swing timed by openDuration would be over. With the closing time of 0.5 s it
    // is still on its way.
    EXPECT_LT(Yaw(), -1.0f) << "closing takes closeDuration, not openDuration";
    StepSeconds(0.22f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "shut after the last one left";
    EXPECT_TRUE(door->unitsInTrigger.empty());

    // Back in before it has shut: it turns round from where it stands.
    a->transform().setPosition(kInDoorway);
    // The door has neither opened nor closed fully at any of these turns, so each new swing starts
    // from a yaw in between and has to replace the one still running.
    StepSeconds(0.1f);
    a->transform().setPosition(kOutside);
    StepSeconds(0.1f);
    b->transform().setPosition(kInDoorway);
    // Just over one opening time counted from the last turn. An older closing swing still running
    // would pull the door away from -90.
    StepSeconds(0.32f);
    EXPECT_NEAR(Yaw(), -90.0f, 1e-3f);
}

TEST_F(DoorTest, OnlyShoppersOpenIt) {
    struct Case {
        const char* what;
        // Makes the body in the fixture passed to it, since the object must belong to the world
        // booted for that row and not to the one in place when the table was written.
        std::function<GameObject*(DoorTest&)> make;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"the player", [](DoorTest& t) { return t.MakePlayer(); }, false},
        {"a body without a Customer", [](DoorTest& t) { return t.MakeWalker("Crate"); }, false},
        {"a shopper whose collider sits on a child", [](DoorTest& t) {
             auto* g = t.Make("Shopper", nullptr, kOutside);
             g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
             // The Customer is on the parent and the collider on its child, so the door has to
             // look upwards from the collider it is given.
             g->AddComponent<Brindlex::Gameplay::Customer>()->setEnabled(false);
             auto* body = t.Make("Body", g);
             auto* c = body->AddComponent<Engine::SphereCollider>();
             c->radius = 0.3f;
             c->center = {0, 0.9f, 0};
             return g;
         }, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(DefaultSettings());
        world->BeginBatch();
        MakeDoor();
        GameObject* who = c.make(*this);
        world->EndBatch();
        Step(2);
        who->transform().setPosition(kInDoorway);
        // Longer than the 0.3 s opening, so a door that reacts at all is fully open by then.
        StepSeconds(0.4f);
        EXPECT_NEAR(Yaw(), c.opens ? -90.0f : 0.0f, 1e-3f);
        ASSERT_EQ(door->unitsInTrigger.size(), c.opens ? 1u : 0u);
        if (c.opens) EXPECT_EQ(door->unitsInTrigger[0].get(), who) << "the shopper is listed, not its collider's object";
        who->transform().setPosition(kOutside);
        // Longer than the 0.5 s closing. For the bodies that never opened the door this shows that
        // leaving does not move it either.
        StepSeconds(0.6f);
        EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
    }
}

// A shopper that disappears in the doorway (sent away by the sale, cleared with
// the scene) must not hold the door open for ever.
TEST_F(DoorTest, AShopperGoneFromInsideTheZoneNoLongerHoldsItOpen) {
    struct Case {
        const char* what;
        // Destroy and DestroyImmediate end the object, while a deactivated one still exists. The
        // door must treat all three as gone.
        std::function<void(Engine::World&, GameObject*)> remove;
    };
    const std::vector<Case> cases = {
        {"Destroy", [](Engine::World& w, GameObject* g) { w.Destroy(g); }},
        {"DestroyImmediate", [](Engine::World& w, GameObject* g) { w.DestroyImmediate(g); }},
        {"deactivated", [](Engine::World&, GameObject* g) { g->SetActive(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boot(DefaultSettings());
        world->BeginBatch();
        MakeDoor();
        auto* a = MakeShopper("Shopper A");
        auto* b = MakeShopper("Shopper B");
        world->EndBatch();
        Step(2);
        a->transform().setPosition(kInDoorway);
        b->transform().setPosition({0.5f, 0, 0.5f});
        StepSeconds(0.4f);
        ASSERT_EQ(door->unitsInTrigger.size(), 2u);

        c.remove(*world, a);
        // More than the closing time, so a door that closed on the first loss would have been
        // caught shut.
        StepSeconds(0.6f);
        EXPECT_NEAR(Yaw(), -90.0f, 1e-3f) << "the other shopper is still there";
        ASSERT_EQ(door->unitsInTrigger.size(), 1u);
        EXPECT_EQ(door->unitsInTrigger[0].get(), b);

        c.remove(*world, b);
        // Enough for the door to notice the loss and finish the closing swing.
        StepSeconds(0.6f);
        EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "nobody left: the door shuts";
        EXPECT_TRUE(door->unitsInTrigger.empty());
    }
}

// Stores the kind of each pulse, so a test can tell a Selection pulse from another kind as well as
// count them.
struct RecordingHaptics : Engine::HapticsBackend {
    std::vector<Engine::HapticPulse> pulses;
    void Pulse(Engine::HapticPulse p) override { pulses.push_back(p); }
};

// Builds on DoorTest for its walkers and player, and adds what a mark needs: a registered chime, a
// sparkle template and a haptics recorder.
class CircleTriggerTest : public DoorTest {
protected:
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<Engine::HapticsBackend> previousHaptics;
    bool hapticsWereOn = true;
    // Made by the first MakeCircle and shared by the later ones. It belongs to the current world,
    // so it must not be used after another Boot.
    GameObject* sparkleTemplate = nullptr;

    void SetUp() override {
        DoorTest::SetUp();
        // The chime goes through the game's sound effects, registered as shipped.
        Engine::Resources::SetOverride("Settings/SoundRegisters/Marks.json", R"({"type": "QuilloSFX_SoundRegister",
            "registeredSFX": [{"ID": "SFX_Crystals", "clip": "SFX_Crystals", "minRandomPitch": 1, "maxRandomPitch": 1}]})");
        world->BeginBatch();
        auto* sounds = Make("QuilloSFX");
        auto* sfx = sounds->AddComponent<Quillo::Audio::QuilloSFX>();
        // The path is given without the .json ending under which the override above is filed. The
        // register ties the chime's ID to its clip, and equal pitch limits leave no random change
        // in the sound.
        sfx->soundRegisters = {"Settings/SoundRegisters/Marks"};
        sfx->AS_SFX.reset(Make("AS_SFX", sounds)->AddComponent<Engine::AudioSource>());
        world->EndBatch();
        previousHaptics = Engine::Haptics::SetBackend(haptics);
        // Read before it is switched on, so that TearDown can restore the setting as it was found.
        hapticsWereOn = Engine::Haptics::enabled();
        Engine::Haptics::SetEnabled(true);
    }
    void TearDown() override {
        Engine::Haptics::SetBackend(previousHaptics);
        Engine::Haptics::SetEnabled(hapticsWereOn);
        DoorTest::TearDown();
    }
    // Makes a mark 1.3 wide at the given place. `cashboxCircle` decides about the pulse and
    // `withEffect` about the sparkles and the chime, so the tests can vary the two apart.
    CircleTrigger* MakeCircle(const std::string& name, Vector3 at, bool cashboxCircle, bool withEffect) {
        if (!sparkleTemplate) {
            world->BeginTemplate();
            sparkleTemplate = Make("Sparkles");
            world->EndTemplate();
        }
        auto* g = Make(name, nullptr, at);
        auto* zone = g->AddComponent<Engine::BoxCollider>();
        zone->size = {1.3f, 1.2f, 1.3f};
        zone->center = {0, 0.6f, 0};
        zone->isTrigger = true;
        auto* circle = g->AddComponent<CircleTrigger>();
        circle->cashboxCircle = cashboxCircle;
        if (withEffect) circle->particlesPrefab = Engine::Prefab{"Sparkles", sparkleTemplate};
        // Effects are put under this child, which lets Effects count them without meeting the
        // mark's other objects.
        circle->particlesRoot = Make("Effect Root", g, {0, 0.05f, 0});
        return circle;
    }
    static int Effects(const CircleTrigger& c) {
        int n = 0;
        // An object marked for destruction can remain among the children for a while, so it is
        // left out. The name check keeps anything else under the root from counting.
        for (auto* t : c.particlesRoot->transform().children()) n += t->gameObject().name() == "Sparkles" && !t->gameObject().isBeingDestroyed();
        return n;
    }
    int Chimes() {
        auto* null = Engine::AudioSystem::Of(*world).nullBackend();
        int n = 0;
        // The history holds whatever was played, so the clip is checked, and the gain of 1 demands
        // that the chime was played at full volume.
        for (auto& r : null->history()) n += r.clip == CircleTrigger::kSound && r.gain == 1.0f;
        return n;
    }
};

TEST_F(CircleTriggerTest, ThePlayerSteppingOnTheMarkSparklesOncePerStepForFiveSeconds) {
    world->BeginBatch();
    auto* desk = MakeCircle("Desk Circle", {10, 0, 0}, /*cashboxCircle*/ true, true);
    // The marks lie 10 units apart, so a body standing on one cannot touch another, and a jump
    // between them is a clean exit and entry.
    auto* floor = MakeCircle("Floor Circle", {20, 0, 0}, false, true);
    auto* bare = MakeCircle("Bare Circle", {30, 0, 0}, true, /*withEffect*/ false);
    auto* player = MakePlayer();
    auto* shopper = MakeShopper("Shopper");
    world->EndBatch();
    // 2205 samples at 22050 a second make a clip of 0.1 s. It has to exist before the first step
    // on a mark, or there would be no chime to find in the history.
    Engine::AudioSystem::Of(*world).AddClip(CircleTrigger::kSound, Engine::AudioClip::FromFloats(CircleTrigger::kSound, 22050, std::vector<float>(2205, 0.1f)));
    Step(2);

    // The shopper stays on the mark when the player arrives, so the mark must react to the player
    // even with somebody already in its zone.
    shopper->transform().setPosition({10, 0, 0});
    Step(5);
    EXPECT_EQ(Effects(*desk), 0) << "shoppers do not set it off";
    EXPECT_EQ(Chimes(), 0);

    player->transform().setPosition({10, 0, 0});
    Step(1);
    EXPECT_EQ(Effects(*desk), 1);
    EXPECT_EQ(Chimes(), 1);
    EXPECT_EQ(haptics->pulses, std::vector<Engine::HapticPulse>{Engine::HapticPulse::Selection});
    // With the step before it this makes 4.82 s, just short of the effect's 5 s. The next 0.3 s
    // carry it past the end.
    StepSeconds(4.8f);
    EXPECT_EQ(Effects(*desk), 1) << "standing on it: still the one effect";
    StepSeconds(0.3f);
    EXPECT_EQ(Effects(*desk), 0) << "gone after 5 s";

    player->transform().setPosition({20, 0, 0});
    Step(2);
    EXPECT_EQ(Effects(*floor), 1);
    EXPECT_EQ(Chimes(), 2);
    EXPECT_EQ(haptics->pulses.size(), 1u) << "only the desk's mark pulses";

    // This mark is a desk mark too, yet gives no pulse: without an effect set, nothing of the
    // reaction happens.
    player->transform().setPosition({30, 0, 0});
    Step(2);
    EXPECT_EQ(Effects(*bare), 0);
    EXPECT_EQ(Chimes(), 2) << "a mark without an effect stays silent";
    EXPECT_EQ(haptics->pulses.size(), 1u);

    // Each step on is one more effect, beside the ones still playing.
    player->transform().setPosition({20, 0, 0});
    Step(2);
    // Five units to the side is off the mark, so the next move counts as a new step onto it.
    player->transform().setPosition({20, 0, 5});
    Step(2);
    player->transform().setPosition({20, 0, 0});
    Step(2);
    // The first step on this mark was only ten steps ago, 0.2 s, so its effect is still playing
    // beside the two new ones. The chimes add up to one at the desk and three here.
    EXPECT_EQ(Effects(*floor), 3);
    EXPECT_EQ(Chimes(), 4);
}

// The entrance and the desk's mark as they ship, with the store played for real.
TEST(ShippedDoor, SwingsForRealShoppersAndTheDeskMarkSparklesUnderThePlayer) {
    FrameTestWorld s;
    Engine::DataFolder::Set(std::filesystem::temp_directory_path() / "boutique-shipped-door-test");
    // A save left by an earlier run could start the game further on, so the progress is removed
    // before Boot reads it.
    std::filesystem::remove(Engine::DataFolder::File("progress.json"));
    Brindlex::Utilities::GameBoot::Boot(*s.world);
    s.sdk->FinishInit();
    // The scene loads over several frames. The loop waits until the level, the shop and the cash
    // desk all exist, and gives up after 600 steps so that a failed load cannot hang the test.
    for (int i = 0; i < 600 && !(Brindlex::Gameplay::Level::Exists() && Brindlex::Gameplay::Shop::Instance() &&
                                 Brindlex::Gameplay::Cashbox::Instance());
         ++i)
        s.Step();
    s.Step(5);
    // Starts after loading, so the error check at the end covers only play from here on.
    Engine::ScopedLogCapture log;
    std::vector<Door*> doors;
    // The entrance has two leaves with a Door each. Both have to pass the checks, so a missing
    // part is reported with the path of its leaf.
    for (const char* leaf : {"/Level/Shop Front/Door/Left Leaf", "/Level/Shop Front/Door/Right Leaf"}) {
        auto* g = s.world->Find(leaf);
        ASSERT_NE(g, nullptr) << leaf;
        auto* d = g->GetComponent<Door>();
        ASSERT_NE(d, nullptr) << leaf;
        ASSERT_TRUE(d->anchor) << leaf;
        EXPECT_NEAR(SignedYaw(d->anchor->transform()), 0.0f, 1e-3f) << "shut while nobody is about";
        doors.push_back(d);
    }

    // The player on the desk's serving mark.
    auto* mark = s.world->Find("/Level/Cash Desk/Glow Circle");
    ASSERT_NE(mark, nullptr);
    auto* circle = mark->GetComponent<CircleTrigger>();
    ASSERT_NE(circle, nullptr);
    // Both are set in the scene data. Without them the mark would stay silent and the counts below
    // would mean nothing.
    ASSERT_TRUE(circle->particlesPrefab && circle->particlesRoot);
    auto* player = Brindlex::Gameplay::PlayerCharacter::Instance();
    ASSERT_NE(player, nullptr);
    player->transform().setPosition(mark->transform().position());
    s.Step(3);
    EXPECT_EQ(circle->particlesRoot->transform().children().size(), 1u) << "one effect under the mark";
    // Slightly more than the effect's 5 s. The player has not moved, so no second effect takes its
    // place.
    s.StepSeconds(5.1f);
    EXPECT_EQ(circle->particlesRoot->transform().children().size(), 0u) << "the effect was removed";

    s.Tap();
    // With the round running, shoppers come in by themselves. From here the test only watches and
    // moves nobody.
    Brindlex::Gameplay::Shop::Instance()->SetRoundInProgress(true);
    bool opened = false, shutAgain = false;
    // At most 5400 steps, left early once the doors have opened and shut again. How soon a shopper
    // arrives is up to the game, so the test waits for the event and not for a set time.
    for (int i = 0; i < 60 * 90 && !shutAgain; ++i) {
        s.Step();
        bool allOpen = true, allShut = true;
        for (auto* d : doors) {
            const float y = SignedYaw(d->anchor->transform());
            // Compared with the leaf's own angle, because the two need not turn the same way. The
            // list must also be filled, so the door is open because of a shopper and not by
            // chance.
            allOpen = allOpen && std::fabs(y - d->angle) < 0.01f && !d->unitsInTrigger.empty();
            allShut = allShut && std::fabs(y) < 0.01f && d->unitsInTrigger.empty();
        }
        opened = opened || allOpen;
        // The doors start out shut, so being shut counts only after both have been seen open in
        // the same step.
        shutAgain = opened && allShut;
    }
    EXPECT_TRUE(opened) << "a shopper walking in swings both leaves open";
    EXPECT_TRUE(shutAgain) << "and they shut behind the shoppers";
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
}

} // namespace door_test
