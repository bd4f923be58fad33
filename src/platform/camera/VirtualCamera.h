#pragma once
// A camera shot. Any number may exist; the CameraBrain on the real camera shows
// the live one: the enabled shot with the highest priority (the most recently
// enabled on a tie), blending from the previous shot. A shot places itself at its
// follow target plus `followOffset` (world axes) and turns to its look-at target
// plus `lookAtOffset`; without targets it keeps its own transform.
// A `confine`d shot keeps the view inside the world's CameraBounds: it keeps the
// rotation its offsets give, backs off along its line of sight in a wide window
// (CameraFraming::FitZoom) and slides so that no sky over the back wall, nothing
// in front of the store and nothing beyond its side walls shows, as far as the
// view's size allows (`fitDepth` caps how far a wide window backs off). Objective
// shots leave it off.
//   {"type":"VirtualCamera","priority":10,"follow":"/Player","lookAt":"/Player","followOffset":[0,9,-7],"confine":true}
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Engine {

struct CameraPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 0;  // 0 = leave the real camera's lens alone
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    Vector3 followOffset{0, 10, -10};
    Vector3 lookAtOffset{0, 0, 0};
    float followDamping = 0;  // seconds to close nearly all of the gap to the target; 0 = rigid
    float fieldOfView = 0;    // lens while live (degrees); 0 keeps the real camera's
    bool confine = false;
    float referenceAspect = 0.5625f;  // width / height of the screen the shot is set up for
    float targetHeight = 2;           // how tall the followed character is: kept in view whole
    // > 0: in a window wider than `referenceAspect` the shot backs off only until
    // its view covers this much depth of the bounds, at any aspect. For a long box
    // such as the town street, where fitting the whole box in a landscape window
    // would shrink everything to specks. 0: the whole box at square and wider.
    float fitDepth = 0;

    static void Fields(FieldList<VirtualCamera>& f) {
        f("priority", &VirtualCamera::priority)("follow", &VirtualCamera::follow)("lookAt", &VirtualCamera::lookAt)
         ("followOffset", &VirtualCamera::followOffset)("lookAtOffset", &VirtualCamera::lookAtOffset)
         ("followDamping", &VirtualCamera::followDamping)("fieldOfView", &VirtualCamera::fieldOfView)
         ("confine", &VirtualCamera::confine)("referenceAspect", &VirtualCamera::referenceAspect)
         ("targetHeight", &VirtualCamera::targetHeight)("fitDepth", &VirtualCamera::fitDepth);
    }

    // Puts the shot here at once (no damping), e.g. after a teleport.
    void ForceCameraPosition(const Vector3& position, const Quaternion& rotation);
    // Where the shot aims to stand now: its follow target plus its offset, confined
    // when asked; its own position without a follow target.
    Vector3 TargetPosition() const;
    // The pose the shot shows now.
    CameraPose State() const;
    // Moves the shot for this frame; the brain calls it while the shot is live.
    // `snap` skips damping (the shot just went live).
    void UpdateState(float deltaTime, bool snap);

    uint64_t activationStamp() const { return activationStamp_; }
    void OnEnable() override;
    void OnDisable() override;

private:
    // The confined aim and the rotation that goes with it; false when not confined.
    bool ConfinedAim(Vector3& position, Quaternion& rotation) const;

    uint64_t activationStamp_ = 0;
    bool forced_ = false;
};

} // namespace Engine
