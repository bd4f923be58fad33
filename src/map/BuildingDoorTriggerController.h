#pragma once
// The door of an owned store building: it swings open as the player comes near
// and shut as they walk away (the "Door Open" / "Door Close" states).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BuildingDoorTriggerController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> BuildingDoorAnimator;  // the hinge that turns
    float openAngle = -100;  // degrees of local yaw when open
    float duration = 0.35f;

    bool IsOpen() const { return open_; }
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    static void Fields(Engine::FieldList<BuildingDoorTriggerController>& f) {
        f("BuildingDoorAnimator", &BuildingDoorTriggerController::BuildingDoorAnimator)
         ("openAngle", &BuildingDoorTriggerController::openAngle)("duration", &BuildingDoorTriggerController::duration);
    }

private:
    void Play(bool open);
    bool open_ = false;
};

} // namespace Brindlex::Gameplay
