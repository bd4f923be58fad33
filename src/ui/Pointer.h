#pragma once
// A screen-edge arrow towards something in the store that is off screen (the
// complaining shopper, a robber). Hidden while its target is on screen or when
// it has none; otherwise it sits where the line from the screen centre towards
// the target crosses a border inset from the screen's edge, turned to face it.
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {
class Camera;
class World;
}

namespace Brindlex::UI {

class Pointer : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> pointerImage;  // the arrow; shown only while the target is off screen
    bool rotateTowardsTarget = true;
    Engine::Ref<Engine::GameObject> ignoreRotateTransform;  // a child kept upright (an icon inside the arrow)
    float offsetFromTarget = 0;        // world units from the target towards the player
    float offsetFromScreenEdge = 0.1f;  // inset, as a fraction of the half-screen
    Engine::Ref<Engine::GameObject> target;

    void SetTarget(Engine::GameObject* t) { target.reset(t); }
    void Destroy();

    // Where the arrow goes for a target seen at `viewport` (0..1 on screen):
    // nothing when it is on screen, else the viewport point on the inset border.
    struct Placement {
        bool shown = false;
        Engine::Vector2 viewport{0.5f, 0.5f};
    };
    static Placement Place(Engine::Vector3 viewport, float offsetFromScreenEdge);
    // The arrow's z rotation in degrees for an aimed point in the camera's local space.
    static float ArrowAngle(Engine::Vector3 cameraLocal);

    bool IsShown() const { return shown_; }
    float Angle() const { return angle_; }

    // A pointer from `prefab` (a plain arrow when it is empty) on the HUD, aimed at `t`.
    static Pointer* Create(Engine::World& world, const Engine::Prefab& prefab, Engine::GameObject& t);

    void Awake() override;
    void LateUpdate() override;

    static void Fields(Engine::FieldList<Pointer>& f) {
        f("pointerImage", &Pointer::pointerImage)("rotateTowardsTarget", &Pointer::rotateTowardsTarget)(
            "ignoreRotateTransform", &Pointer::ignoreRotateTransform)("offsetFromTarget", &Pointer::offsetFromTarget)(
            "offsetFromScreenEdge", &Pointer::offsetFromScreenEdge);
    }

private:
    void Show(bool on);
    float defaultIgnoreRotateZ_ = 0;
    bool shown_ = false;
    float angle_ = 0;
};

} // namespace Brindlex::UI
