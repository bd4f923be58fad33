/*
 * Entering or leaving the trigger picks the target yaw, and a tween turns the hinge there in local
 * space: openAngle to open, 0 to shut.
 */
#include "map/BuildingDoorTriggerController.h"

#include "platform/tween/Tweens.h"
#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildingDoorTriggerController)

void BuildingDoorTriggerController::OnTriggerEnter(Engine::Collider& other) {
    if (PlayerZone::PlayerOf(other)) Play(true);
}

void BuildingDoorTriggerController::OnTriggerExit(Engine::Collider& other) {
    if (PlayerZone::PlayerOf(other)) Play(false);
}

void BuildingDoorTriggerController::Play(bool open) {
    // Set before the hinge is looked up, so IsOpen follows the player even when no hinge is
    // assigned.
    open_ = open;
    auto* hinge = BuildingDoorAnimator.get();
    if (!hinge) return;
    Engine::Tweens::LocalRotate(hinge->transform(), Engine::Vector3(0, open ? openAngle : 0.0f, 0), duration)
        .SetEase(Engine::Ease::OutQuad);
}

} // namespace Brindlex::Gameplay
