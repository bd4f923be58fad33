#pragma once
// A spawner of passers-by on the map (or any scene with walk points): from the
// experience level it unlocks at, it keeps creating passers-by at the first node
// of its path while the map's limit allows, the first two warped to random places
// of their area so the street is not empty at the start. A locked spawner holds
// one place of the limit; one that does not count spawns a single passer-by.
#include <vector>

#include "characters/OverworldWanderCharacter.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class CustomerSpawner : public Engine::Component {
public:
    int unlocksAtXP_LEVEL = 0;
    Engine::Prefab OverworldCustomer;  // kept for the map's authoring; nothing spawns it
    Engine::Prefab OverworldWanderer;
    std::vector<Engine::Ref<Engine::GameObject>> Nodes;
    Engine::Ref<Engine::GameObject> fakeCustomerCenterPoint;
    bool isAffectGlobalWanderersCount = true;
    WandererType wandererTypeToSpawn = WandererType::STREET_WANDERER;
    int warpCounter = 2;

    int Spawned() const { return spawned_; }

    void Start() override;

    static void Fields(Engine::FieldList<CustomerSpawner>& f) {
        f("unlocksAtXP_LEVEL", &CustomerSpawner::unlocksAtXP_LEVEL)("OverworldCustomer", &CustomerSpawner::OverworldCustomer)(
            "OverworldWanderer", &CustomerSpawner::OverworldWanderer)("Nodes", &CustomerSpawner::Nodes)(
            "fakeCustomerCenterPoint", &CustomerSpawner::fakeCustomerCenterPoint)(
            "isAffectGlobalWanderersCount", &CustomerSpawner::isAffectGlobalWanderersCount)(
            "wandererTypeToSpawn", &CustomerSpawner::wandererTypeToSpawn)("warpCounter", &CustomerSpawner::warpCounter);
    }

private:
    Engine::Sequence Spawning();
    bool SpawnOne();
    int spawned_ = 0;
};

} // namespace Brindlex::Gameplay
