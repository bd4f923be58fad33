#pragma once
// Animates a character built from primitives by moving, turning and scaling its
// limb objects from the Animator's parameters and gesture states:
//   walk cycle (IsWalking, scaled by SpeedMultiplier), idle breathing (IdleOffset),
//   carry pose with arms forward (HaveStack, BusyHands > 0, HaveBag without TwoHands),
//   two-hands carry with bags at the sides (TwoHands, BusyHands >= 2),
//   paying / tipping / checkout gestures, angry, calm, stealing (IsStealing),
//   running (Run), caught (Caught) and hoverboard balance (IsOnHoverboard).
// Limbs turn about their own origin, so build each arm with its object at the
// shoulder and each leg at the hip, the visible primitive as a child below it.
// Poses blend in and out (blendSpeed per second) so switches never snap.
#include <array>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

template <class T> class FieldList;
class Animator;
class GameObject;

class ProceduralCharacterRig : public Component {
public:
    // Pivots of a standing character about `height` tall under `character`:
    // "Body" (hips), "Head" (neck), "ArmL"/"ArmR" (shoulders), "LegL"/"LegR" (hips),
    // and a "Face" on the head with "EyeL", "EyeR", "BrowL", "BrowR", "Mouth" plus its
    // BlendShapes and FaceRig. Objects already there by those names are reused.
    // Adds (or reuses) an Animator and this rig on `character` and links everything.
    // Hang the visible primitives under the pivots (an arm's box centred below its shoulder).
    static ProceduralCharacterRig* BuildSkeleton(GameObject& character, float height = 1.8f);

    void Step(float deltaTime);

    // The current blend weights (0..1), for tests and debugging views.
    struct Weights {
        float walk = 0, run = 0, carry = 0, twoHands = 0, gesture = 0, angry = 0, calm = 0, stealing = 0, caught = 0, hover = 0;
    };
    const Weights& weights() const { return w_; }
    float walkPhase() const { return phase_; }

    // --- fields ---
    Ref<Animator> animator;  // empty: the Animator on this object or a parent
    Ref<GameObject> body, head, leftArm, rightArm, leftLeg, rightLeg;
    float stepsPerSecond = 1.6f;  // full walk cycles per second at SpeedMultiplier 1
    float strideDegrees = 32;     // leg swing either way
    float armSwingDegrees = 28;
    float bobHeight = 0.04f;
    float blendSpeed = 8;

    static void Fields(FieldList<ProceduralCharacterRig>& f);
    void Awake() override;
    void Start() override;

private:
    // A part's rest pose, and the turn and offset last put on it: the rig owns its parts'
    // local pose, so a part whose pose has not moved since is not touched (a standing
    // character's legs, arms and head stay as they are for most of its visit).
    struct Rest {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        bool captured = false;
        bool posed = false;
        Vector3 euler{0}, offset{0};
    };
    void captureAll();
    static void capture(Ref<GameObject>& part, Rest& rest);
    static void pose(Ref<GameObject>& part, Rest& rest, const Vector3& euler, const Vector3& offset = Vector3(0));

    // What the animator's current state means to the rig, worked out when the state
    // changes rather than by comparing its name every frame.
    struct StateKinds {
        bool gesture = false, run = false, angry = false, calm = false, caught = false;
    };
    void readState(const Animator& a);

    Rest body_, head_, leftArm_, rightArm_, leftLeg_, rightLeg_;
    const Animator* stateOf_ = nullptr;
    int stateIndex_ = -2;
    StateKinds kinds_;
    Weights w_;
    std::array<Animator::ParameterSlot, 9> slots_{};
    float phase_ = 0;  // radians of the walk cycle
    float clock_ = 0;  // seconds, for idle and shaking
    bool registered_ = false;
};

} // namespace Engine
