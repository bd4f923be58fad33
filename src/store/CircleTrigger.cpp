/*
 * Joins a handler to the zone on its own object at Awake; each entry then plays the sound and
 * spawns the effect, which is handed over for timed removal.
 */
#include "store/CircleTrigger.h"

#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "player/PlayerZone.h"
#include "services/QuilloSFX.h"

namespace Brindlex::Gameplay {

void CircleTrigger::Fields(Engine::FieldList<CircleTrigger>& f) {
    f("cashboxCircle", &CircleTrigger::cashboxCircle)("particlesPrefab", &CircleTrigger::particlesPrefab)(
        "particlesRoot", &CircleTrigger::particlesRoot);
}

BOUTIQUE_COMPONENT(CircleTrigger)

void CircleTrigger::Awake() {
    // The zone holds the handler, so the mark is checked again on each entry in case it is gone.
    Engine::Ref<CircleTrigger> self(this);
    PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger).onEnter += [self](PlayerCharacter&) {
        if (auto* mark = self.get()) mark->Sparkle();
    };
}

void CircleTrigger::Sparkle() {
    // Leaving here skips the sound and the pulse as well.
    if (!particlesPrefab) return;
    Quillo::Audio::QuilloSFX::Play(kSound, 1);
    if (cashboxCircle) Engine::Haptics::Selection();
    Engine::Transform* root = particlesRoot ? &particlesRoot->transform() : &transform();
    if (auto* fx = world().Instantiate(*particlesPrefab.get(), root)) {
        world().Destroy(fx, kEffectLifetime);
    }
}

} // namespace Brindlex::Gameplay
