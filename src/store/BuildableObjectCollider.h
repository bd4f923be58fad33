#pragma once
// A solid box on something that appears when a build completes (a desk, a rack,
// an area's wall). The player is usually standing right there, in the paying
// zone, when it appears: rather than shove the character out, the box lets the
// player through as a trigger volume until they step out of it, and is solid
// from then on.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"

namespace Brindlex::Gameplay {

class BuildableObjectCollider : public Engine::Component {
public:
    Engine::Ref<Engine::BoxCollider> selfCollider;  // this object's box when not set

    void Awake() override;
    void OnEnable() override;
    void OnTriggerExit(Engine::Collider& other) override;
    // Whether the player character stands inside the box as it is placed now.
    bool PlayerInside() const;

    static void Fields(Engine::FieldList<BuildableObjectCollider>& f) {
        f("selfCollider", &BuildableObjectCollider::selfCollider);
    }

private:
    static bool IsPlayer(const Engine::Collider& c);
};

} // namespace Brindlex::Gameplay
