#pragma once
// A passer-by on the map: shows one of its looks and roams around the centre
// its spawner gives it. While it lives it holds one place of the map's limit
// (when its spawner counts against that limit).
#include <vector>

#include "characters/WanderBehaviour.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

enum class WandererType { STREET_WANDERER = 0, OTHER = 1 };

class OverworldWanderCharacter : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> myDefaultActivatedMesh;
    std::vector<Engine::Ref<Engine::GameObject>> myMeshTypes;   // looks for OTHER
    Engine::Ref<WanderBehaviour> myWanderScript;
    WandererType myWandererType = WandererType::STREET_WANDERER;
    bool isAffectGlobalWanderersCount = true;
    Engine::Ref<Engine::GameObject> streetWandererMeshParent;  // its children: looks for STREET_WANDERER

    void Initialize(Engine::Vector3 fakeCenterPoint, WandererType wandererType, bool affectsGlobalCount, bool isRandomWarp);
    // The look it wears, once initialised.
    Engine::GameObject* Look() const { return look_.get(); }
    void OnBecomeIdle() {}
    void OnBecomeWalking() {}

    void Awake() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<OverworldWanderCharacter>& f) {
        f("myDefaultActivatedMesh", &OverworldWanderCharacter::myDefaultActivatedMesh)("myMeshTypes", &OverworldWanderCharacter::myMeshTypes)(
            "myWanderScript", &OverworldWanderCharacter::myWanderScript)("myWandererType", &OverworldWanderCharacter::myWandererType)(
            "isAffectGlobalWanderersCount", &OverworldWanderCharacter::isAffectGlobalWanderersCount)(
            "streetWandererMeshParent", &OverworldWanderCharacter::streetWandererMeshParent);
    }

private:
    Engine::Ref<Engine::GameObject> look_;
    bool counted_ = false;
};

} // namespace Brindlex::Gameplay

BOUTIQUE_ENUM_NAMES(Brindlex::Gameplay::WandererType,
                    {{"STREET_WANDERER", Brindlex::Gameplay::WandererType::STREET_WANDERER}, {"OTHER", Brindlex::Gameplay::WandererType::OTHER}})
