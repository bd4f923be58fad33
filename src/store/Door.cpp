/*
 * Turns shoppers entering and leaving the trigger into a swing of the anchor. An enter adds the
 * shopper's object to `unitsInTrigger` and turns to `angle`; an exit takes it out and turns back
 * to 0 only when nobody is left. With two shoppers inside, the first to go leaves the door open
 * and the second shuts it.
 */
#include "store/Door.h"

#include <algorithm>

#include "characters/Customer.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"

namespace Brindlex::Gameplay {

void Door::Fields(Engine::FieldList<Door>& f) {
    f("anchor", &Door::anchor)("openDuration", &Door::openDuration)("closeDuration", &Door::closeDuration)("angle", &Door::angle)(
        "unitsInTrigger", &Door::unitsInTrigger);
}

BOUTIQUE_COMPONENT(Door)

Engine::GameObject* Door::UnitOf(Engine::Collider& other) {
    auto* customer = other.gameObject().GetComponentInParent<Customer>(true);
    return customer ? &customer->gameObject() : nullptr;
}

void Door::Awake() {
    if (!anchor) Engine::Log::error("Door '{}': no anchor to turn", gameObject().name());
}

bool Door::IsInTrigger(const Engine::GameObject& unit) const {
    return std::any_of(unitsInTrigger.begin(), unitsInTrigger.end(), [&](auto& u) { return u.get() == &unit; });
}

void Door::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* unit = UnitOf(other);
    if (!unit) return;
    if (!IsInTrigger(*unit)) unitsInTrigger.emplace_back(unit);
    Turn(angle, openDuration);
}

void Door::OnTriggerExit(Engine::Collider& other) {
    // Matched by the object, not by its Customer: a shopper being destroyed may no
    // longer show its components, yet its exit must still let the door close.
    const Engine::GameObject* unit = nullptr;
    // Climbs from the collider to the nearest listed object, because UnitOf may have listed a
    // parent of the collider.
    for (const Engine::Transform* t = &other.transform(); t && !unit; t = t->parent())
        if (IsInTrigger(t->gameObject())) unit = &t->gameObject();
    if (!unit) return;
    // Entries whose object is already gone are dropped too; left in, they would keep the list from
    // ever being empty.
    std::erase_if(unitsInTrigger, [&](auto& u) { return !u || u.get() == unit; });
    if (unitsInTrigger.empty()) Turn(0, closeDuration);
}

void Door::Turn(float yaw, float duration) {
    auto* hinge = anchor.get();
    if (!hinge) return;
    // Ends a swing still under way, so opening and closing never pull the same hinge at once.
    Engine::Tweens::Kill(hinge->transform());
    Engine::Tweens::LocalRotate(hinge->transform(), Engine::Vector3(0, yaw, 0), duration);
}

} // namespace Brindlex::Gameplay
