#include "store/CircleTrigger.h"

#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCharacter.h"
#include "services/QuilloSFX.h"

namespace Brindlex::Gameplay {

void CircleTrigger::Fields(Engine::FieldList<CircleTrigger>& f) {
    f("cashboxCircle", &CircleTrigger::cashboxCircle)("particlesPrefab", &CircleTrigger::particlesPrefab)(
        "particlesRoot", &CircleTrigger::particlesRoot);
}

BOUTIQUE_COMPONENT(CircleTrigger)

namespace {
bool IsPlayerOnMark(Engine::Collider& c) { return c.gameObject().GetComponentInParent<PlayerCharacter>(true) != nullptr; }
} // namespace

void CircleTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayerOnMark(other)) return;
    if (playerColliders_++ == 0) Sparkle();
}

void CircleTrigger::OnTriggerExit(Engine::Collider& other) {
    if (IsPlayerOnMark(other) && playerColliders_ > 0) --playerColliders_;
}

void CircleTrigger::Sparkle() {
    if (!particlesPrefab) return;
    Quillo::Audio::QuilloSFX::Play(kSound, 1);
    if (cashboxCircle) Engine::Haptics::Selection();
    Engine::Transform* root = particlesRoot ? &particlesRoot->transform() : &transform();
    if (auto* fx = world().Instantiate(*particlesPrefab.get(), root)) {
        world().Destroy(fx, kEffectLifetime);
    }
}

} // namespace Brindlex::Gameplay
