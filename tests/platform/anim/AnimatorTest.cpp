/*
 * Drives the animation code with short time steps and reads back state names, enter and exit
 * events, parameters, and the rotations and scales of body parts. Values set on an Animator are
 * acted on by the next step, which may change its state. The character rig turns those states and
 * parameters into limb and body poses, while the face rig turns blend shape weights into eye, brow
 * and mouth shapes. The tests therefore set something, step, and only then look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/BlendShapes.h"
#include "platform/anim/FaceRig.h"
#include "platform/anim/ProceduralCharacterRig.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

// The members are initialised in the order they are declared: the character needs the world, and
// the animator needs the character. Changing their order would break the fixture.
class AnimatorTest : public ::testing::Test {
protected:
    World world;
    GameObject* character = world.CreateGameObject("Shopper");
    Animator* animator = character->AddComponent<Animator>();
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

TEST_F(AnimatorTest, TriggerEntersTheGestureOnceAndItsExitIsReported) {
    std::vector<std::string> exits;
    animator->onStateExit += [&](const std::string& s) { exits.push_back(s); };
    int payExits = 0;
    // This listener hears about one named state only, while onStateExit above passes on the name
    // of whichever state is left.
    animator->OnStateExit("Pay", [&] { ++payExits; });

    // Set by hash and asked for by name: both must reach the same parameter. The trigger stays set
    // until a step uses it.
    animator->SetTrigger(Animator::StringToHash("Pay"));
    EXPECT_TRUE(animator->IsTriggerSet("Pay"));
    step(0.1f);
    EXPECT_EQ(animator->currentState(), "Pay");
    EXPECT_FALSE(animator->IsTriggerSet("Pay"));  // consumed by the transition
    step(0.1f, 6);                                  // 0.7 s into a 0.8 s gesture
    EXPECT_EQ(animator->currentState(), "Pay");
    EXPECT_EQ(payExits, 0);
    // Two more steps make 0.9 s, past the gesture's end, so the animator returns to Default
    // without any trigger.
    step(0.1f, 2);
    EXPECT_EQ(animator->currentState(), "Default");
    EXPECT_EQ(payExits, 1);
    EXPECT_EQ(exits, (std::vector<std::string>{"Default", "Pay"}));
    // Another second must not replay the gesture, because its trigger is already used up.
    step(0.1f, 10);
    EXPECT_EQ(payExits, 1);
}

TEST_F(AnimatorTest, AngryHoldsUntilCalmThenSettles) {
    std::vector<std::string> entered;
    animator->onStateEnter += [&](const std::string& s) { entered.push_back(s); };
    animator->SetTrigger("GetAngry");
    step(0.1f, 30);  // angry loops for as long as it takes
    EXPECT_EQ(animator->currentState(), "Angry");
    animator->SetTrigger("Calm");
    step(0.1f);
    EXPECT_EQ(animator->currentState(), "Calm");
    // Calm needs no trigger to end: 1.3 s more is enough for it to give way to Default.
    step(0.1f, 13);
    EXPECT_EQ(animator->currentState(), "Default");
    // Default appears only at the end, for the return. The state the animator started in is not in
    // the list.
    EXPECT_EQ(entered, (std::vector<std::string>{"Angry", "Calm", "Default"}));
}

TEST_F(AnimatorTest, ParametersKeepTheirTypesAndUnknownOnesWarnOnce) {
    animator->SetBool("IsWalking", true);
    animator->SetFloat("SpeedMultiplier", 2.5f);
    animator->SetInteger("BusyHands", 2);
    EXPECT_TRUE(animator->GetBool("IsWalking"));
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedMultiplier"), 2.5f);
    EXPECT_EQ(animator->GetInteger("BusyHands"), 2);

    // The capture begins after the valid calls, so only the ones below are counted.
    ScopedLogCapture log;
    animator->SetBool("NoSuchThing", true);
    animator->SetBool("NoSuchThing", true);
    animator->SetFloat("IsWalking", 3);  // wrong type: the bool keeps its value
    EXPECT_FALSE(animator->GetBool("NoSuchThing"));
    EXPECT_TRUE(animator->GetBool("IsWalking"));
    int warnings = 0;
    for (auto& l : log.sink().lines) warnings += l.level == LogLevel::Warning;
    // One warning is for the unknown name, though it was set twice, and one is for the float
    // written to a bool. Reading the unknown name afterwards adds none.
    EXPECT_EQ(warnings, 2);
}

// A slot found in one animator must still read the right parameter of another one
// that lists its parameters in another order, lacks one or types it differently.
TEST(AnimatorSlotTest, SlotReadsWhatTheHashReadsInAnyAnimator) {
    World world;
    // Builds an animator on an object of its own, with parameters in the order given. The prefix
    // keeps the names apart from those the other tests use on an animator nobody added parameters
    // to.
    auto make = [&](std::vector<std::pair<std::string, AnimatorParameterType>> params) {
        auto* a = world.CreateGameObject("A")->AddComponent<Animator>();
        for (auto& [name, type] : params) a->AddParameter("Slot" + name, type);
        return a;
    };
    using T = AnimatorParameterType;
    Animator* first = make({{"Walk", T::Bool}, {"Speed", T::Float}, {"Hands", T::Int}});
    Animator* reordered = make({{"Hands", T::Int}, {"Pad", T::Bool}, {"Speed", T::Float}, {"Walk", T::Bool}});
    Animator* lacking = make({{"Pad", T::Bool}, {"Hands", T::Int}});
    Animator* retyped = make({{"Speed", T::Int}, {"Walk", T::Float}, {"Hands", T::Bool}});
    ScopedLogCapture typeWarnings;  // the retyped animator's parameters refuse the other types
    int n = 0;
    // Here n runs from 1 to 4, so each animator gets values of its own and a slot that read from
    // the wrong animator would be noticed. The HasParameter checks skip what an animator lacks.
    for (Animator* a : {first, reordered, lacking, retyped}) {
        ++n;
        if (a->HasParameter(Animator::StringToHash("SlotWalk"))) a->SetBool("SlotWalk", n % 2 == 1);
        if (a->HasParameter(Animator::StringToHash("SlotSpeed"))) a->SetFloat("SlotSpeed", 0.5f * n);
        if (a->HasParameter(Animator::StringToHash("SlotHands"))) a->SetInteger("SlotHands", n);
    }
    // A slot is made from the hash alone and picks up the parameter's place while reading. The
    // same three slots must serve all the animators, or nothing would be carried from one to the
    // next.
    const Animator::ParameterSlot walk{Animator::StringToHash("SlotWalk")}, speed{Animator::StringToHash("SlotSpeed")},
        hands{Animator::StringToHash("SlotHands")};
    // Twice round, so every read after the first goes through a slot found elsewhere.
    for (int round = 0; round < 2; ++round)
        for (Animator* a : {first, reordered, lacking, retyped, first}) {
            SCOPED_TRACE(round);
            EXPECT_EQ(a->GetBool(walk), a->GetBool(walk.hash));
            EXPECT_EQ(a->GetFloat(speed), a->GetFloat(speed.hash));
            EXPECT_EQ(a->GetInteger(hands), a->GetInteger(hands.hash));
            EXPECT_EQ(a->HasParameter(speed), a->HasParameter(speed.hash));
        }
    // The comparisons above would also pass if slot and hash were wrong in the same way, so these
    // pin real values: n was 2 for reordered, giving 0.5 * 2 = 1, and 3 for lacking.
    EXPECT_TRUE(first->GetBool(walk));
    EXPECT_FLOAT_EQ(reordered->GetFloat(speed), 1.0f);
    EXPECT_EQ(lacking->GetInteger(hands), 3);
    EXPECT_FALSE(lacking->HasParameter(walk));
    EXPECT_EQ(retyped->GetInteger(hands), 0) << "a bool is not read as a number";
}

TEST_F(AnimatorTest, ConditionsCompareNumbersAndWaitForExitTime) {
    world.BeginBatch();  // Awake waits, so the empty controller is seen
    GameObject* g = world.CreateGameObject("Door");
    auto* a = g->AddComponent<Animator>();
    // An empty controller name leaves the animator without parameters or states, so the test can
    // build its own small graph.
    a->controller = "";
    world.EndBatch();
    EXPECT_EQ(a->parameterCount(), 0u);
    a->AddParameter("Open", AnimatorParameterType::Float);
    // The state added first is the one the animator starts in. Nothing else puts it in Closed
    // before the first check.
    a->AddState("Closed", 1, true);
    a->AddState("Opening", 0.5f, false);
    using M = Animator::Condition::Mode;
    a->AddTransition("Closed", "Opening", {{"Open", M::Greater, 0.5f}});
    auto& back = a->AddTransition("Opening", "Closed", {{"Open", M::Less, 0.5f}});
    back.hasExitTime = true;
    // Greater is strict: 0.5 is not greater than 0.5, so the door stays closed.
    a->SetFloat("Open", 0.5f);
    a->Step(0.1f);
    EXPECT_EQ(a->currentState(), "Closed");
    a->SetFloat("Open", 0.9f);
    a->Step(0.1f);
    EXPECT_EQ(a->currentState(), "Opening");
    a->SetFloat("Open", 0);
    // Opening lasts 0.5 s. After this step 0.3 s of it have passed and the way back must wait; the
    // next one makes 0.6 s and lets it through.
    a->Step(0.3f);
    EXPECT_EQ(a->currentState(), "Opening");  // conditions hold, exit time not yet
    a->Step(0.3f);
    EXPECT_EQ(a->currentState(), "Closed");
}

class RigTest : public AnimatorTest {
protected:
    // The position is local to the character, which is the parent of every part made here.
    GameObject* part(const char* name, Vector3 at) {
        GameObject* g = world.CreateGameObject(name, &character->transform());
        g->transform().setLocalPosition(at);
        return g;
    }
    ProceduralCharacterRig* rig = nullptr;
    void SetUp() override {
        rig = character->AddComponent<ProceduralCharacterRig>();
        rig->body = Ref<GameObject>(part("Body", {0, 1, 0}));
        rig->head = Ref<GameObject>(part("Head", {0, 1.6f, 0}));
        rig->leftArm = Ref<GameObject>(part("ArmL", {-0.3f, 1.4f, 0}));
        rig->rightArm = Ref<GameObject>(part("ArmR", {0.3f, 1.4f, 0}));
        rig->leftLeg = Ref<GameObject>(part("LegL", {-0.12f, 0.8f, 0}));
        rig->rightLeg = Ref<GameObject>(part("LegR", {0.12f, 0.8f, 0}));
        // Comes after all six parts are assigned, so the rig has them from its first update and
        // each test begins from a settled pose.
        step(0.02f);
    }
    // Where a limb hanging straight down points now.
    Vector3 down(const Ref<GameObject>& limb) { return limb->transform().localRotation() * Vector3(0, -1, 0); }
};

TEST_F(RigTest, WalkSwingsTheLegsOppositeAndSpeedScalesTheCycle) {
    animator->SetBool("IsWalking", true);
    animator->SetFloat("SpeedMultiplier", 1);
    step(0.02f, 5);
    EXPECT_GT(std::abs(down(rig->leftLeg).z), 0.05f);
    EXPECT_LT(down(rig->leftLeg).z * down(rig->rightLeg).z, 0);  // one leg forward, one back
    // Both measurements cover a single frame of 0.02 s, so the advance can differ only through the
    // multiplier: doubling it must double the step in phase.
    const float p0 = rig->walkPhase();
    step(0.02f);
    const float slow = rig->walkPhase() - p0;
    animator->SetFloat("SpeedMultiplier", 2);
    const float p1 = rig->walkPhase();
    step(0.02f);
    EXPECT_NEAR(rig->walkPhase() - p1, 2 * slow, 1e-4f);

    animator->SetBool("IsWalking", false);
    // Two seconds give the walk time to fade. The weight must then be exactly 0, not merely small,
    // which is why it is compared without a tolerance.
    step(0.02f, 100);
    EXPECT_LT(std::abs(down(rig->leftLeg).z), 0.01f);  // legs settle together
    EXPECT_EQ(rig->weights().walk, 0.0f);              // and stop there

    Transform& leg = rig->leftLeg->transform();
    (void)leg.rotation();
    // The count is taken once the walk has faded out. If it is the same ten frames later, nothing
    // has written to the leg's transform in between.
    const uint32_t still = leg.changeCount();
    step(0.02f, 10);
    EXPECT_EQ(leg.changeCount(), still);  // a settled leg is left alone
    animator->SetBool("IsWalking", true);
    step(0.02f, 5);
    EXPECT_GT(std::abs(down(rig->leftLeg).z), 0.05f);  // and swings again with the next walk
}

TEST_F(RigTest, CarryPutsBothArmsForwardAndTwoHandsKeepsThemDown) {
    animator->SetBool("HaveStack", true);
    step(0.02f, 60);
    // For an arm that hangs at rest, z is 0 and y is -1. A z above 0.9 means the arm points
    // forward to within about 26 degrees.
    EXPECT_GT(down(rig->leftArm).z, 0.9f);
    EXPECT_GT(down(rig->rightArm).z, 0.9f);

    // The stack is dropped before the bags are taken, so the arms must also come back down from
    // the carrying pose. The 60 frames give 1.2 s for that change.
    animator->SetBool("HaveStack", false);
    animator->SetBool("TwoHands", true);
    step(0.02f, 60);
    // The arms still hang, but lean outwards by at least about 6 degrees, each to its own side:
    // the left arm sits at negative x and the right one at positive x.
    EXPECT_LT(down(rig->leftArm).y, -0.9f);
    EXPECT_LT(down(rig->leftArm).x, -0.1f);  // out to the side, holding a bag
    EXPECT_GT(down(rig->rightArm).x, 0.1f);
}

TEST_F(RigTest, GesturesAndStatesPoseTheBody) {
    animator->SetTrigger("Pay");
    // 20 frames are 0.4 s, half of the 0.8 s that Pay lasts. Only the right arm may be raised.
    step(0.02f, 20);  // mid-gesture
    EXPECT_GT(down(rig->rightArm).z, 0.5f);
    EXPECT_LT(down(rig->leftArm).z, 0.1f);

    animator->SetTrigger("Caught");
    step(0.02f, 60);
    EXPECT_GT(down(rig->leftArm).y, 0.8f);  // hands up

    animator->SetTrigger("Run");
    animator->SetBool("IsWalking", true);
    step(0.02f, 60);
    EXPECT_GT(rig->weights().run, 0.9f);
    // The body's own up direction must tip towards positive z, the way the carrying arms point, by
    // more than about 8.6 degrees.
    EXPECT_GT((rig->body->transform().localRotation() * Vector3(0, 1, 0)).z, 0.15f);  // leaning into the run
}

TEST(BlendShapesTest, BlendsOverTimeAndSetCancelsABlend) {
    World world;
    // A frame's time is capped by this value. It is raised so that steps of 0.25 s and 0.5 s count
    // in full; cut short, they would leave the weights below the expected numbers.
    world.time().maximumDeltaTime = 10;
    GameObject* face = world.CreateGameObject("Face");
    auto* shapes = face->AddComponent<BlendShapes>();
    ASSERT_EQ(shapes->shapeCount(), 3);
    EXPECT_EQ(shapes->IndexOf("Angry"), 2);
    // The blend is even over time: after 0.25 s of 0.5 s the weight is half of 80. The next step
    // goes 0.25 s past the end and must stop at 80.
    shapes->BlendTo(0, 80, 0.5f);
    world.Step(0.25f);
    EXPECT_NEAR(shapes->GetBlendShapeWeight(0), 40, 1e-4f);
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(shapes->GetBlendShapeWeight(0), 80);
    EXPECT_FALSE(shapes->isBlending(0));

    shapes->BlendTo(2, 100, 1);
    world.Step(0.25f);
    // The blend has run for a quarter of its time here. If it were still alive, the next step
    // would lift the weight from 0 again.
    shapes->SetBlendShapeWeight(2, 0);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(shapes->GetBlendShapeWeight(2), 0);
    shapes->SetBlendShapeWeight(7, 5);  // ignored, not a crash
    EXPECT_FLOAT_EQ(shapes->GetBlendShapeWeight(7), 0);
}

TEST(FaceRigTest, HappySquintsAndAngrySlantsTheBrowsInward) {
    World world;
    GameObject* face = world.CreateGameObject("Face");
    auto* shapes = face->AddComponent<BlendShapes>();
    auto* rig = face->AddComponent<FaceRig>();
    auto child = [&](const char* n, Vector3 p) {
        GameObject* g = world.CreateGameObject(n, &face->transform());
        g->transform().setLocalPosition(p);
        return Ref<GameObject>(g);
    };
    rig->leftEye = child("EyeL", {-0.1f, 0, 0});
    rig->rightEye = child("EyeR", {0.1f, 0, 0});
    rig->leftBrow = child("BrowL", {-0.1f, 0.1f, 0});
    rig->rightBrow = child("BrowR", {0.1f, 0.1f, 0});
    rig->mouth = child("Mouth", {0, -0.1f, 0});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(rig->leftEye->transform().localScale().y, 1);

    shapes->SetWeight("Happy", 100);
    // SetWeight takes effect at once, without a blend, so one step is enough for the face to
    // follow.
    world.Step(0.02f);
    EXPECT_LT(rig->leftEye->transform().localScale().y, 0.6f);
    EXPECT_GT(rig->mouth->transform().localScale().x, 1.2f);

    // Happy widens the mouth and Angry narrows it, so the first has to be cleared before the
    // second is measured.
    shapes->SetWeight("Happy", 0);
    shapes->SetWeight("Angry", 100);
    world.Step(0.02f);
    // Euler angles may come back as 0 to 360, so a roll of -15 can read as 345. deltaAngle turns
    // that into a signed angle that can be compared with -10 and 10.
    const float rollL = Math::deltaAngle(0, rig->leftBrow->transform().localEulerAngles().z);
    const float rollR = Math::deltaAngle(0, rig->rightBrow->transform().localEulerAngles().z);
    EXPECT_LT(rollL, -10);
    EXPECT_GT(rollR, 10);
    EXPECT_LT(rig->mouth->transform().localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(rig->leftEye->transform().localScale().y, 0.7f);
}

TEST(SkeletonTest, BuiltSkeletonWalksAndMakesFacesAndRebuildingReusesIt) {
    World world;
    GameObject* c = world.CreateGameObject("Assistant");
    auto* rig = ProceduralCharacterRig::BuildSkeleton(*c);
    ASSERT_NE(rig, nullptr);
    // Counted after the first build. The second call must return the same rig and create no
    // object.
    const size_t objects = world.objectCount();
    EXPECT_EQ(ProceduralCharacterRig::BuildSkeleton(*c), rig);
    EXPECT_EQ(world.objectCount(), objects);  // nothing doubled

    // No animator was added here by hand: building the skeleton supplies it, along with the part
    // names looked up below.
    auto* animator = c->GetComponent<Animator>();
    animator->SetBool("IsWalking", true);
    Transform* leg = c->transform().Find("LegL");
    ASSERT_NE(leg, nullptr);
    const Quaternion rest = leg->localRotation();
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    // The dot product of two equal unit quaternions is 1. Being off by more than 0.0001 means the
    // leg has turned by at least about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(rest, leg->localRotation()) - 1), 1e-4f);

    // Find follows a path of child names, so renaming or moving a part of the skeleton breaks this
    // lookup.
    Transform* face = c->transform().Find("Body/Head/Face");
    ASSERT_NE(face, nullptr);
    face->gameObject().GetComponent<BlendShapes>()->SetWeight("Happy", 100);
    world.Step(0.02f);
    EXPECT_LT(face->Find("EyeL")->localScale().y, 0.6f);
}

} // namespace
