#pragma once
// The doors in front of a storage that is not built yet. They stand closed (the
// animator off) until the storage's build completes; then the animator plays
// the opening, the leaves swing out, and when the opening state ends the doors
// leave with a puff of particles. A store restored from its save skips the show.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/fx/ParticleSystem.h"
#include "store/IBuildable.h"

namespace Brindlex::Gameplay {

class StorageDoors : public Engine::Component, public IBuildableDisable {
public:
    static constexpr const char* kOpenState = "Open";
    static constexpr const char* kOpenedState = "Opened";

    Engine::Ref<Engine::ParticleSystem> m_OpenParticles;  // outside the doors: it plays as they leave
    Engine::Ref<Engine::Animator> m_Animator;            // taken on creation
    // The leaves the opening swings (about their own y axis, outwards in opposite senses).
    Engine::Ref<Engine::GameObject> leftLeaf;
    Engine::Ref<Engine::GameObject> rightLeaf;
    float openAngle = 100.0f;  // degrees a leaf turns
    float openTime = 0.8f;     // seconds of the opening state

    void OnBuildDisable(bool instant) override;
    void OnAnimationEnd();
    bool Opening() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<StorageDoors>& f) {
        f("m_OpenParticles", &StorageDoors::m_OpenParticles)("leftLeaf", &StorageDoors::leftLeaf)(
            "rightLeaf", &StorageDoors::rightLeaf)("openAngle", &StorageDoors::openAngle)("openTime", &StorageDoors::openTime);
    }

private:
    void PoseLeaves(float opened);

    bool ended_ = false;
};

} // namespace Brindlex::Gameplay
