#pragma once
// A further reach volume of an interactive object, on another object (usually a
// child): the player's reach check finds an interactive object on the collider's
// own object, so this one stands in and hands the action on to the target, and
// its trigger's pairs to the target's PlayerZone.
#include "platform/core/Registry.h"
#include "store/InteractiveObject.h"

namespace Brindlex::Gameplay {

class InteractiveReach : public InteractiveObject {
public:
    Engine::Ref<InteractiveObject> target;  // the parent's interactive object when unset

    void PerformPlayerActionWhenReached() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Awake() override;

    static void Fields(Engine::FieldList<InteractiveReach>& f) { f("target", &InteractiveReach::target); }

private:
    InteractiveObject* Target() const;
};

} // namespace Brindlex::Gameplay
