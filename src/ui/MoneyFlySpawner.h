#pragma once
// Sends a small burst of coin icons from a point in the store to the HUD money
// counter: `moneyFlyCount` icons spread over `moneyFlySpawnTime`, the first one
// carrying the whole amount (credited when it lands), the others only for show.
#include <cstdint>

#include "frame/Singleton.h"
#include "platform/core/Sequence.h"

namespace Engine {
class World;
}

namespace Brindlex::UI {

class MoneyFlySpawner : public Brindlex::Utilities::Singleton<MoneyFlySpawner> {
public:
    Engine::Sequence SpawnMoney(Engine::Vector3 spawnPosition, int64_t moneyAmount);

    // Starts a burst on the scene's spawner (made on the HUD counter when the scene has
    // none). Without a HUD to fly to, the amount is credited when the flight
    // would have landed.
    static void Spawn(Engine::World& world, Engine::Vector3 spawnPosition, int64_t moneyAmount);

    void Awake() override { RegisterInstance(); }

    static void Fields(Engine::FieldList<MoneyFlySpawner>& f) { Singleton::Fields(f); }
};

} // namespace Brindlex::UI
