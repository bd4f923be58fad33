#pragma once
// The store's entrance door: a trigger zone across the doorway and a hinge
// (`anchor`) that swings the leaf open while a shopper stands in the zone and
// back shut once the last one has gone.
//
// Every kind of shopper (VIPs and Karens included) carries a Customer, on the
// object whose collider walks through the zone or above it; the player and
// anything else leave the door alone. A shopper destroyed inside the zone is
// told to the door as leaving (the physics reports the exit while the object is
// taken down), so the door never waits for somebody who is gone.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class Door : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> anchor;  // the hinge that turns about its vertical axis
    float openDuration = 0.3f;
    float closeDuration = 0.5f;
    float angle = 90;                        // degrees, local yaw of the anchor when open
    std::vector<Engine::Ref<Engine::GameObject>> unitsInTrigger;

    // The shopper `other` belongs to, or null when it is nobody the door opens for.
    static Engine::GameObject* UnitOf(Engine::Collider& other);

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Awake() override;

    bool IsInTrigger(const Engine::GameObject& unit) const;

    static void Fields(Engine::FieldList<Door>& f);

private:
    void Turn(float yaw, float duration);
};

} // namespace Brindlex::Gameplay
