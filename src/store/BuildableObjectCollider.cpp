#include "store/BuildableObjectCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildableObjectCollider)

void BuildableObjectCollider::Awake() {
    if (!selfCollider) selfCollider = GetComponent<Engine::BoxCollider>();
}

bool BuildableObjectCollider::IsPlayer(const Engine::Collider& c) { return PlayerZone::PlayerOf(c) != nullptr; }

bool BuildableObjectCollider::PlayerInside() const {
    auto* box = selfCollider.get();
    if (!box) return false;
    // The box as it stands in the world: its centre carried by the transform and
    // its half sizes by the scale, so the test covers exactly what would block.
    const Engine::Transform& t = box->transform();
    const Engine::Vector3 scale = t.lossyScale();
    const Engine::Vector3 half{std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f,
                               std::fabs(box->size.z * scale.z) * 0.5f};
    auto& physics = Engine::PhysicsWorld::Of(world());
    physics.SyncTransforms();
    for (auto* c : physics.OverlapBox(t.TransformPoint(box->center), half, t.rotation()))
        if (c != box && IsPlayer(*c)) return true;
    return false;
}

void BuildableObjectCollider::OnEnable() {
    auto* box = selfCollider.get();
    if (!box) return;
    box->isTrigger = PlayerInside();
}

void BuildableObjectCollider::OnTriggerExit(Engine::Collider& other) {
    auto* box = selfCollider.get();
    if (!box || !box->isTrigger || &other == box || !IsPlayer(other)) return;
    // Another trigger on this object may be what the player left: solid again
    // only once the player is out of the box itself.
    if (!PlayerInside()) box->isTrigger = false;
}

} // namespace Brindlex::Gameplay
