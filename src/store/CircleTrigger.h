#pragma once
// A floor mark that sparkles when the player steps on it: a chime, a light
// selection pulse on the desk's mark, and a short-lived effect under
// `particlesRoot` (removed after kEffectLifetime seconds). The mark needs a
// trigger collider on its own object.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class CircleTrigger : public Engine::Component {
public:
    static constexpr float kEffectLifetime = 5.0f;
    static constexpr const char* kSound = "SFX_Crystals";

    bool cashboxCircle = false;        // the mark in front of the cash desk
    Engine::Prefab particlesPrefab;    // nothing happens without one
    Engine::Ref<Engine::GameObject> particlesRoot;  // the mark itself when unset

    void Awake() override;

    static void Fields(Engine::FieldList<CircleTrigger>& f);

private:
    // Once per step on: the mark's PlayerZone counts a character with several colliders once.
    void Sparkle();
};

} // namespace Brindlex::Gameplay
