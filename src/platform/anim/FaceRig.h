#pragma once
// Poses the primitive parts of a face (eyes, brows, mouth) from the weights of a
// BlendShapes component: happy squints the eyes, lifts the brows and widens the
// mouth; angry slants the brows in and down and presses the mouth narrow; sad
// tilts the brows up at the middle and drops the mouth. Each part keeps the pose
// it was authored in as its rest pose; parts left empty are skipped.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {

template <class T> class FieldList;
class BlendShapes;
class GameObject;

class FaceRig : public Component {
public:
    // Writes the parts' poses from the current weights.
    void Pose();

    // --- fields ---
    Ref<BlendShapes> shapes;  // empty: the BlendShapes on this object
    Ref<GameObject> leftEye, rightEye, leftBrow, rightBrow, mouth;
    float browTilt = 22;      // degrees at full angry
    float browLift = 0.03f;   // units at full happy
    float mouthWiden = 0.4f;  // scale factor added at full happy

    static void Fields(FieldList<FaceRig>& f);
    void Awake() override;
    void Start() override;

private:
    struct Rest { Vector3 position{0}; Quaternion rotation{1, 0, 0, 0}; Vector3 scale{1}; bool captured = false; };
    void capture(Ref<GameObject>& part, Rest& rest);
    void captureAll();
    Rest leftEye_, rightEye_, leftBrow_, rightBrow_, mouth_;
    bool registered_ = false;
};

} // namespace Engine
