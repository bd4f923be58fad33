#include "map/BuildingTriggerController.h"

#include "map/BuildingManager.h"
#include "platform/physics/Collider.h"
#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildingTriggerController)

void BuildingTriggerController::OnTriggerEnter(Engine::Collider& other) {
    if (entered_ || !PlayerZone::PlayerOf(other)) return;
    auto* building = connectedBuildingManager.get();
    if (!building) return;
    // The scene switch takes a few frames; a second contact in between must not start another.
    entered_ = true;
    for (auto* c : gameObject().GetComponents<Engine::Collider>()) c->setEnabled(false);
    building->EnterBuilding();
}

} // namespace Brindlex::Gameplay
