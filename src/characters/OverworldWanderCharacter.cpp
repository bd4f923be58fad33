/*
 * Dresses a passer-by in one look and starts its roaming. Awake keeps the wander script off,
 * Initialize picks the look, hooks the script's events and switches it on, and OnDestroy gives
 * back the place in the map's count. Initialize has to come after Awake, which would otherwise
 * switch the script off again.
 */
#include "characters/OverworldWanderCharacter.h"

#include "characters/OverworldVisitors.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

void OverworldWanderCharacter::Awake() {
    if (!myWanderScript) myWanderScript.reset(GetComponent<WanderBehaviour>());
    // The roaming starts when the spawner hands over the area.
    if (auto* w = myWanderScript.get()) w->setEnabled(false);
}

void OverworldWanderCharacter::Initialize(Engine::Vector3 center, WandererType type, bool affectsGlobalCount, bool isRandomWarp) {
    myWandererType = type;
    isAffectGlobalWanderersCount = affectsGlobalCount;
    // The spawner counted this one already; its end gives the place back.
    counted_ = affectsGlobalCount;
    if (auto* d = myDefaultActivatedMesh.get()) d->SetActive(false);
    std::vector<Engine::GameObject*> looks;
    if (type == WandererType::OTHER) {
        for (auto& m : myMeshTypes)
            if (m) looks.push_back(m.get());
    } else if (auto* parent = streetWandererMeshParent.get()) {
        for (int i = 0; i < parent->transform().childCount(); ++i) looks.push_back(&parent->transform().GetChild(i)->gameObject());
    }
    if (!looks.empty()) {
        // Only the chosen look is switched on and the others are left as they are, so they need to
        // be authored hidden.
        auto* chosen = looks[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(looks.size())))];
        chosen->SetActive(true);
        look_.reset(chosen);
    } else if (auto* d = myDefaultActivatedMesh.get()) {
        d->SetActive(true);  // no looks authored: keep the default one
        look_.reset(d);
    }
    if (auto* w = myWanderScript.get()) {
        // The handlers test this Ref, so an event that fires after the character is gone does
        // nothing.
        Engine::Ref<OverworldWanderCharacter> self(this);
        w->onBecomeIdle += [self] { if (self) self->OnBecomeIdle(); };
        w->onBecomeWalking += [self] { if (self) self->OnBecomeWalking(); };
        w->Setup(center, isRandomWarp);
        // Enabled last, once the centre is set and both handlers are in place.
        w->setEnabled(true);
    }
}

void OverworldWanderCharacter::OnDestroy() {
    // A character that was never initialised, or was not counted, gives nothing back; clearing the
    // flag keeps a second call from subtracting twice.
    if (counted_) OverworldVisitors::Of(world()).ModifyWandererCount(-1);
    counted_ = false;
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::OverworldWanderCharacter;
BOUTIQUE_COMPONENT(OverworldWanderCharacter)
