/*
 * Turns the happy, sad and angry weights into local scales, rotations and positions of the face
 * parts. Awake finds the weights and registers with the AnimationSystem; Start records each part's
 * rest pose. Pose computes from that rest and not from the current transform, so repeated calls do
 * not build up and zero weights bring the authored face back.
 */
#include "platform/anim/FaceRig.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/BlendShapes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Engine {

BOUTIQUE_COMPONENT(FaceRig)

void FaceRig::Fields(FieldList<FaceRig>& f) {
    f("shapes", &FaceRig::shapes)("leftEye", &FaceRig::leftEye)("rightEye", &FaceRig::rightEye)("leftBrow", &FaceRig::leftBrow)(
        "rightBrow", &FaceRig::rightBrow)("mouth", &FaceRig::mouth)("browTilt", &FaceRig::browTilt)("browLift", &FaceRig::browLift)(
        "mouthWiden", &FaceRig::mouthWiden);
}

void FaceRig::Awake() {
    // A reference already assigned is kept; only an empty one is looked up on this object.
    if (!shapes) shapes = Ref<BlendShapes>(GetComponent<BlendShapes>());
    if (!registered_) {
        registered_ = true;
        AnimationSystem::Of(world()).Add(*this);
    }
}

void FaceRig::capture(Ref<GameObject>& part, Rest& rest) {
    // Captured once only: a later capture would take a posed transform as the rest. An empty part
    // stays uncaptured and is tried again at the next Pose.
    if (!part || rest.captured) return;
    auto& t = part->transform();
    rest = {t.localPosition(), t.localRotation(), t.localScale(), true};
}

void FaceRig::Start() { captureAll(); }

void FaceRig::captureAll() {
    capture(leftEye, leftEye_);
    capture(rightEye, rightEye_);
    capture(leftBrow, leftBrow_);
    capture(rightBrow, rightBrow_);
    capture(mouth, mouth_);
}

void FaceRig::Pose() {
    BlendShapes* b = shapes.get();
    if (!b) return;
    captureAll();  // parts assigned after Start still get a rest pose
    // A shape missing from the list gives index -1, which reads as 0, so that expression stays
    // off.
    const float happy = b->Normalized(b->IndexOf("Happy"));
    const float sad = b->Normalized(b->IndexOf("Sad"));
    const float angry = b->Normalized(b->IndexOf("Angry"));

    auto eye = [&](Ref<GameObject>& part, const Rest& r) {
        if (!part || !r.captured) return;
        auto& t = part->transform();
        // Smiling eyes close to a slit; angry ones narrow a little.
        float squint = std::max(0.15f, 1 - 0.6f * happy - 0.3f * angry);
        // Full happy and full angry together give 1 - 0.6 - 0.3 = 0.1, raised to 0.15 so the eye
        // keeps some height.
        t.setLocalScale({r.scale.x, r.scale.y * squint, r.scale.z});
    };
    eye(leftEye, leftEye_);
    eye(rightEye, rightEye_);

    auto brow = [&](Ref<GameObject>& part, const Rest& r, float side) {
        if (!part || !r.captured) return;
        auto& t = part->transform();
        // side -1 left, +1 right: the inner end drops when angry, rises when sad.
        float roll = side * (browTilt * angry - 0.8f * browTilt * sad);
        // With browTilt 22, full angry rolls the left brow -22 degrees and full sad +17.6; the
        // right brow mirrors both.
        t.setLocalRotation(r.rotation * Math::euler({0, 0, roll}));
        t.setLocalPosition(r.position + Vector3(0, browLift * happy - 0.6f * browLift * angry, 0));
    };
    brow(leftBrow, leftBrow_, -1);
    brow(rightBrow, rightBrow_, 1);

    if (mouth && mouth_.captured) {
        auto& t = mouth->transform();
        // Expressions add up: full happy alone gives 1.4 wide at the default mouthWiden, and full
        // angry on top brings it to 1.05.
        float wide = 1 + mouthWiden * happy - 0.35f * angry - 0.2f * sad;
        float tall = 1 + 0.5f * happy + 0.2f * sad - 0.3f * angry;
        t.setLocalScale({mouth_.scale.x * wide, mouth_.scale.y * tall, mouth_.scale.z});
        t.setLocalPosition(mouth_.position + Vector3(0, 0.01f * happy - 0.012f * sad - 0.006f * angry, 0));
    }
}

} // namespace Engine
