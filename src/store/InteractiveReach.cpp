/*
 * Stands in for another interactive object: the reach action and the trigger's enter and exit are
 * passed to whatever Target returns, and dropped when it returns null. Awake settles the target
 * before any of that.
 */
#include "store/InteractiveReach.h"

#include "platform/core/Log.h"
#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(InteractiveReach)

void InteractiveReach::Awake() {
    // The search starts at the parent, as this component is an InteractiveObject too and would
    // find itself.
    if (!target)
        if (auto* parent = transform().parent())
            target.reset(parent->gameObject().GetComponentInParent<InteractiveObject>(true));
    if (!target) Engine::Log::error("{}: a reach volume needs an interactive object to stand in for", gameObject().name());
}

InteractiveObject* InteractiveReach::Target() const {
    InteractiveObject* t = target.get();
    // A reach aimed at itself counts as having no target; otherwise the action would call itself
    // without end.
    return t == this ? nullptr : t;
}

void InteractiveReach::PerformPlayerActionWhenReached() {
    if (auto* t = Target()) t->PerformPlayerActionWhenReached();
}

void InteractiveReach::OnTriggerEnter(Engine::Collider& other) {
    if (auto* t = Target())
        if (auto* zone = PlayerZone::On(t->gameObject(), PlayerZone::Kind::Trigger)) zone->OnTriggerEnter(other);
}

void InteractiveReach::OnTriggerExit(Engine::Collider& other) {
    if (auto* t = Target())
        if (auto* zone = PlayerZone::On(t->gameObject(), PlayerZone::Kind::Trigger)) zone->OnTriggerExit(other);
}

} // namespace Brindlex::Gameplay
