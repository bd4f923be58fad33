#include "platform/anim/ProceduralCharacterRig.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/BlendShapes.h"
#include "platform/anim/FaceRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace Engine {

BOUTIQUE_COMPONENT(ProceduralCharacterRig)

void ProceduralCharacterRig::Fields(FieldList<ProceduralCharacterRig>& f) {
    f("animator", &ProceduralCharacterRig::animator)("body", &ProceduralCharacterRig::body)("head", &ProceduralCharacterRig::head)(
        "leftArm", &ProceduralCharacterRig::leftArm)("rightArm", &ProceduralCharacterRig::rightArm)(
        "leftLeg", &ProceduralCharacterRig::leftLeg)("rightLeg", &ProceduralCharacterRig::rightLeg)(
        "stepsPerSecond", &ProceduralCharacterRig::stepsPerSecond)("strideDegrees", &ProceduralCharacterRig::strideDegrees)(
        "armSwingDegrees", &ProceduralCharacterRig::armSwingDegrees)("bobHeight", &ProceduralCharacterRig::bobHeight)(
        "blendSpeed", &ProceduralCharacterRig::blendSpeed);
}

void ProceduralCharacterRig::Awake() {
    if (!registered_) {
        registered_ = true;
        AnimationSystem::Of(world()).Add(*this);
    }
}

void ProceduralCharacterRig::Start() { captureAll(); }

ProceduralCharacterRig* ProceduralCharacterRig::BuildSkeleton(GameObject& character, float height) {
    World& w = character.world();
    auto pivot = [&w](Transform& parent, const char* name, Vector3 at) {
        Transform* t = parent.Find(name);
        if (!t) {
            t = &w.CreateGameObject(name, &parent)->transform();
            t->setLocalPosition(at);
        }
        return Ref<GameObject>(&t->gameObject());
    };
    const float h = height;
    Transform& root = character.transform();
    if (!character.GetComponent<Animator>()) character.AddComponent<Animator>();
    auto* rig = character.GetComponent<ProceduralCharacterRig>();
    if (!rig) rig = character.AddComponent<ProceduralCharacterRig>();
    rig->body = pivot(root, "Body", {0, 0.52f * h, 0});
    Transform& body = rig->body->transform();
    rig->head = pivot(body, "Head", {0, 0.33f * h, 0});
    rig->leftArm = pivot(body, "ArmL", {-0.13f * h, 0.27f * h, 0});
    rig->rightArm = pivot(body, "ArmR", {0.13f * h, 0.27f * h, 0});
    rig->leftLeg = pivot(root, "LegL", {-0.06f * h, 0.5f * h, 0});
    rig->rightLeg = pivot(root, "LegR", {0.06f * h, 0.5f * h, 0});

    Ref<GameObject> face = pivot(rig->head->transform(), "Face", {0, 0.07f * h, 0.06f * h});
    Transform& f = face->transform();
    auto* shapes = face->GetComponent<BlendShapes>();
    if (!shapes) shapes = face->AddComponent<BlendShapes>();
    auto* faceRig = face->GetComponent<FaceRig>();
    if (!faceRig) faceRig = face->AddComponent<FaceRig>();
    faceRig->shapes = Ref<BlendShapes>(shapes);
    faceRig->leftEye = pivot(f, "EyeL", {-0.025f * h, 0.01f * h, 0});
    faceRig->rightEye = pivot(f, "EyeR", {0.025f * h, 0.01f * h, 0});
    faceRig->leftBrow = pivot(f, "BrowL", {-0.025f * h, 0.03f * h, 0});
    faceRig->rightBrow = pivot(f, "BrowR", {0.025f * h, 0.03f * h, 0});
    faceRig->mouth = pivot(f, "Mouth", {0, -0.025f * h, 0});
    return rig;
}

void ProceduralCharacterRig::capture(Ref<GameObject>& part, Rest& rest) {
    if (rest.captured || !part) return;
    auto& t = part->transform();
    rest = {t.localPosition(), t.localRotation(), t.localScale(), true};
}

void ProceduralCharacterRig::captureAll() {
    capture(body, body_);
    capture(head, head_);
    capture(leftArm, leftArm_);
    capture(rightArm, rightArm_);
    capture(leftLeg, leftLeg_);
    capture(rightLeg, rightLeg_);
}

void ProceduralCharacterRig::pose(Ref<GameObject>& part, Rest& rest, const Vector3& euler, const Vector3& offset) {
    if (!rest.captured || (rest.posed && rest.euler == euler && rest.offset == offset) || !part) return;
    auto& t = part->transform();
    t.setLocalRotation(rest.rotation * Math::euler(euler));
    t.setLocalPosition(rest.position + offset);
    rest.posed = true;
    rest.euler = euler;
    rest.offset = offset;
}

void ProceduralCharacterRig::readState(const Animator& a) {
    if (&a == stateOf_ && a.currentStateIndex() == stateIndex_) return;
    stateOf_ = &a;
    stateIndex_ = a.currentStateIndex();
    const std::string& state = a.currentState();
    kinds_.gesture = state == "Pay" || state == "DropTips" || state == "Checkout";
    kinds_.run = state == "Run";
    kinds_.angry = state == "Angry";
    kinds_.calm = state == "Calm";
    kinds_.caught = state == "Caught";
}

void ProceduralCharacterRig::Step(float dt) {
    if (!animator) {
        animator = Ref<Animator>(gameObject().GetComponentInParent<Animator>(true));
        stateOf_ = nullptr;  // another animator (perhaps where a gone one was): read its state afresh
    }
    Animator* a = animator.get();
    if (!a) return;
    captureAll();

    // The parameters it reads every frame, each found once in the animator's list.
    Animator::ParameterSlot* slot = slots_.data();
    if (slot[0].hash == 0) {
        const char* names[] = {"IsWalking", "SpeedMultiplier", "HaveStack", "TwoHands", "HaveBag",
                               "BusyHands", "IsStealing", "IsOnHoverboard", "IdleOffset"};
        for (size_t i = 0; i < slots_.size(); ++i) slots_[i].hash = Animator::StringToHash(names[i]);
    }
    const auto& kIsWalking = slot[0];
    const auto& kSpeed = slot[1];
    const auto& kHaveStack = slot[2];
    const auto& kTwoHands = slot[3];
    const auto& kHaveBag = slot[4];
    const auto& kBusyHands = slot[5];
    const auto& kStealing = slot[6];
    const auto& kHover = slot[7];
    const auto& kIdleOffset = slot[8];

    const bool walking = a->GetBool(kIsWalking);
    const float speedMul = std::max(0.0f, a->HasParameter(kSpeed) ? a->GetFloat(kSpeed) : 1.0f);
    const int busy = a->GetInteger(kBusyHands);
    const bool twoHands = a->GetBool(kTwoHands) || busy >= 2;
    const bool carry = !twoHands && (a->GetBool(kHaveStack) || busy == 1 || a->GetBool(kHaveBag));
    readState(*a);
    const bool gesture = kinds_.gesture;

    // Blend every pose toward where the parameters say it should be.
    const float k = std::min(1.0f, blendSpeed * dt);
    // Within a ten-thousandth the weight is where it is going: it settles there instead
    // of creeping on for ever (and the parts it poses can stay still).
    auto blend = [k](float& w, bool on) {
        const float to = on ? 1.0f : 0.0f;
        w += (to - w) * k;
        if (std::abs(to - w) < 1e-4f) w = to;
    };
    blend(w_.walk, walking && speedMul > 0);
    blend(w_.run, kinds_.run);
    blend(w_.carry, carry);
    blend(w_.twoHands, twoHands);
    blend(w_.gesture, gesture);
    blend(w_.angry, kinds_.angry);
    blend(w_.calm, kinds_.calm);
    blend(w_.stealing, a->GetBool(kStealing));
    blend(w_.caught, kinds_.caught);
    blend(w_.hover, a->GetBool(kHover));

    clock_ += dt;
    const float cycleRate = stepsPerSecond * speedMul * (1 + 0.6f * w_.run) * (1 - w_.hover);
    if (walking) {
        // Within one cycle the remainder is the sum itself (fmod is exact): the library's
        // division is only needed on the frame that wraps.
        constexpr float kCycle = 2 * Math::kPi;
        const float next = phase_ + dt * cycleRate * 2 * Math::kPi;
        phase_ = next >= 0 && next < kCycle ? next : std::fmod(next, kCycle);
    }
    const float s = std::sin(phase_);
    const float walk = w_.walk * (1 - w_.hover);
    const float stride = strideDegrees * (1 + 0.4f * w_.run);

    // Legs: opposite swings; still on the hoverboard and when caught.
    const float legs = walk * stride * (1 - w_.caught);
    pose(leftLeg, leftLeg_, {legs * s, 0, 0});
    pose(rightLeg, rightLeg_, {-legs * s, 0, 0});

    // Arms: counter-swing the legs, overridden by what the hands are doing.
    const float free = (1 - w_.carry) * (1 - w_.twoHands) * (1 - w_.stealing) * (1 - w_.caught);
    const float swing = walk * armSwingDegrees * (1 + 0.6f * w_.run) * s * free;
    const float gesturePhase = gesture ? std::sin(std::clamp(a->normalizedTime(), 0.0f, 1.0f) * Math::kPi) : 0;
    // The shake and the reach only move a pose while their weight is on.
    const float shake = w_.angry != 0 ? std::sin(clock_ * 2 * Math::kPi * 6) : 0.0f;
    const float reach = w_.stealing != 0 ? std::sin(clock_ * 2 * Math::kPi * 2.5f) : 0.0f;

    Vector3 left{-swing, 0, 0}, right{swing, 0, 0};
    // Carry: both arms forward under the pile, a little bob with each step.
    left.x += w_.carry * (-80 + 4 * walk * s);
    right.x += w_.carry * (-80 + 4 * walk * s);
    // Bags in both hands: arms hang a little out to the sides, barely swinging.
    left += w_.twoHands * Vector3(6 * walk * s, 0, -12);
    right += w_.twoHands * Vector3(-6 * walk * s, 0, 12);
    // Paying: the right hand reaches forward and back once.
    right.x += w_.gesture * gesturePhase * -75;
    // Angry: fists on the hips, the whole body shaking.
    left += w_.angry * Vector3(-10, 0, -40);
    right += w_.angry * Vector3(-10, 0, 40);
    // Stealing: hunched, both hands reaching in turn.
    left.x += w_.stealing * (-55 - 20 * reach);
    right.x += w_.stealing * (-55 + 20 * reach);
    // Caught: hands up.
    left += w_.caught * Vector3(-170, 0, -10);
    right += w_.caught * Vector3(-170, 0, 10);
    // Hoverboard: arms out for balance.
    left.z += w_.hover * -65;
    right.z += w_.hover * 65;
    pose(leftArm, leftArm_, left);
    pose(rightArm, rightArm_, right);

    // Body: bob with each step, breathe at rest, lean into a run or a theft.
    const float idleOffset = a->GetFloat(kIdleOffset);
    const float breathe = std::sin((clock_ * 0.35f + idleOffset) * 2 * Math::kPi);
    const float bob = walk * bobHeight * std::abs(s) + (1 - walk) * 0.008f * breathe;
    const float crouch = -0.12f * w_.stealing;
    Vector3 bodyTurn{12 * w_.run + 18 * w_.stealing + 3 * w_.carry, 8 * w_.angry * shake, 0};
    // Calm: one slow relieved sway.
    const float calmSway = w_.calm != 0 ? w_.calm * std::sin(clock_ * 2 * Math::kPi * 0.8f) * 6 : 0.0f;
    bodyTurn.z += calmSway;
    pose(body, body_, bodyTurn, {0, bob + crouch, 0});

    Vector3 headTurn{8 * w_.angry - 6 * w_.calm + 10 * w_.stealing, 25 * w_.stealing * reach, -calmSway * 0.5f};
    pose(head, head_, headTurn);
}

} // namespace Engine
