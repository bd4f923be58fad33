#pragma once
// A cardboard box thrown out of an area while it is being paid for. It slides
// to where the area build sent it and, once the area is complete, vanishes in a
// puff a little after the boxes before it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace Brindlex::Gameplay {

class Cardbox : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> completeBuildParticles;
    Engine::Ref<Engine::GameObject> visual;
    Engine::Ref<Engine::Collider> collider;  // the first collider among its children, taken on creation

    void Awake() override;
    // Slides to `finalPos` (0.3 s, easing out), dropping any slide still running.
    void OnAreaBuild(Engine::Vector3 finalPos);
    // After `delay` real seconds: the box goes, its particles play, then it is destroyed.
    void OnAreaBuildComplete(float delay);
    bool Vanishing() const { return vanishing_; }

    static void Fields(Engine::FieldList<Cardbox>& f) {
        f("completeBuildParticles", &Cardbox::completeBuildParticles)("visual", &Cardbox::visual)("collider", &Cardbox::collider);
    }

private:
    Engine::Sequence Vanish(float delay);
    bool vanishing_ = false;
};

} // namespace Brindlex::Gameplay
