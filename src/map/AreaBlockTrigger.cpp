/*
 * Passes a player's contact to an AreaManager found through the parents, which decides whether to
 * show its message; without one nothing happens.
 */
#include "map/AreaBlockTrigger.h"

#include "map/AreaManager.h"
#include "platform/core/GameObject.h"
#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(AreaBlockTrigger)

void AreaBlockTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!PlayerZone::PlayerOf(other)) return;
    if (auto* area = gameObject().GetComponentInParent<AreaManager>(true)) area->ShowClosedMessage();
}

} // namespace Brindlex::Gameplay
