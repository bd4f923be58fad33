#pragma once
// Creates the store's visitors at its spawn points: ordinary shoppers at a pace
// that grows with the unlocked racks, VIPs by chance, in bulk during a sale, and
// the complaining shopper when one is asked for.
#include <vector>

#include "characters/IntRange.h"

#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class CustomersSpawner : public Engine::Component {
public:
    bool keySpawn = false;  // no automatic spawning
    std::vector<Engine::Prefab> customersPrefabs;
    Engine::Prefab VIPPrefab;
    Engine::Vector2 delayBetweenCustomers{4, 8};  // s (min, max) before scaling
    bool robbersEnabled = false;
    IntRange delayBetweenRobbers{60, 90};  // s between robbers
    bool karenEnabled = false;
    Engine::Prefab karenPrefab;
    IntRange delayBetweenKarenSpawn{60, 120};  // s of quiet before a complaining shopper is asked for

    // State, readable for the tutorials and tests.
    bool isSpawning = false;
    int spawnedCustomers = 0;
    float VIPChance = 0;  // percent
    bool spawnKaren = false;
    bool ForceVIPSpawn = false;
    bool SpawnEnabled = true;

    void SetVipChance(float chance);
    Engine::Sequence SpawnVIPsOnSale(int VIPsCount);
    // The next delay before an ordinary spawn, for `u` drawn from delayBetweenCustomers.
    float SpawnDelay(float u, float unlockedRacksRatio) const;
    Engine::GameObject* CreateCustomerAtRandomPoint();

    void Start() override;

    static void Fields(Engine::FieldList<CustomersSpawner>& f) {
        f("keySpawn", &CustomersSpawner::keySpawn)("customersPrefabs", &CustomersSpawner::customersPrefabs)("VIPPrefab", &CustomersSpawner::VIPPrefab)
         ("delayBetweenCustomers", &CustomersSpawner::delayBetweenCustomers)("robbersEnabled", &CustomersSpawner::robbersEnabled)
         ("delayBetweenRobbers", &CustomersSpawner::delayBetweenRobbers)("karenEnabled", &CustomersSpawner::karenEnabled)
         ("karenPrefab", &CustomersSpawner::karenPrefab)("delayBetweenKarenSpawn", &CustomersSpawner::delayBetweenKarenSpawn)("VIPChance", &CustomersSpawner::VIPChance);
    }

private:
    // The store's entry of the visitors settings, when the settings name this store.
    void ApplyStoreSettings();
    const Engine::Prefab* GetCustomerPrefab();
    Engine::Sequence WaitForRound();
    Engine::Sequence SpawnCustomers();
    Engine::Sequence SpawnRobbers();
    Engine::Sequence SpawnKarens();
    // A whole number of seconds in [min, max - 1]; an empty range gives min.
    static int DrawSeconds(const IntRange& range);
};

} // namespace Brindlex::Gameplay
