#pragma once
// The root of one store scene: restores what the player built and stocked,
// throttles shoppers (inside count against a limit that equals the stocked
// racks), hands each arriving shopper a stocked rack, and saves on pause or quit.
#include <functional>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BuildableObject;
class Customer;
class Rack;

class Shop : public Brindlex::Utilities::Singleton<Shop> {
public:
    Engine::Ref<Engine::GameObject> entry;
    std::vector<Engine::Ref<Engine::GameObject>> spawnPoints;
    Engine::Ref<Engine::GameObject> bottomSpawnSpot;
    int maxCustomersInShopCount = 0;
    int customersInShopCount = 0;
    std::vector<Engine::Ref<Rack>> racks;
    Engine::Ref<BuildableObject> nextLevelBuildableObject;
    Engine::Prefab assistantPrefab;  // the hired assistant's template

    const Engine::Prefab& AssistantPrefab() const { return assistantPrefab; }

    // Seam until remote settings land: the `newOnboarding` switch (gates the rack save).
    std::function<bool()> newOnboarding;

    Engine::Vector3 RandomSpawnPoint() const;
    Engine::Vector3 EntryPosition() const;
    bool ShopIsFull() const { return customersInShopCount >= maxCustomersInShopCount; }
    bool HasNoCustomers() const { return customersInShopCount == 0; }
    const std::vector<Engine::Ref<Rack>>& Racks() const { return racks; }
    // Racks active in the scene over all racks; 0 for a store without racks.
    float UnlockedRacksRatio() const;
    bool SaleIsActive() const { return saleIsActive_; }

    // The round as the racks and the desk see it: the GameState's when the scene has
    // one (its OnRoundStateChange re-checks every rack), otherwise the value set here
    // (a bare store floor, as the store tests build it).
    bool RoundInProgress() const;
    void SetRoundInProgress(bool inProgress);

    void IncrementCustomersInShopCount() { ++customersInShopCount; }
    // Never below 0: a shopper that leaves twice must not open room for another.
    void DecrementCustomersInShopCount();
    void IncrementMaxCustomersInShopCount() { ++maxCustomersInShopCount; }
    void DecrementMaxCustomersInShopCount();

    // A random rack that is active, unclaimed and stocked, now claimed by `customer`.
    // False (and rack null) when there is none: the shopper must walk out.
    bool TakePlace(const Engine::Ref<Engine::Component>& customer, Rack*& rack);
    void FreePlace(Rack* rack);
    // Frees `rack` only if `customer` holds it, so a late or repeated call cannot
    // release another shopper's claim.
    void FreePlace(Rack* rack, const Engine::Ref<Engine::Component>& customer);
    // Frees every claim `customer` holds; harmless when it holds none.
    void ReleaseCustomer(const Engine::Ref<Engine::Component>& customer);

    void SaveRacksAndBuildsStateProgress();
    // After the shopper-speed upgrade: every shopper in the store re-reads its speed.
    void SetCustomersSpeed();
    void SetActiveRacksNewGrade(int) {}

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Fields(Engine::FieldList<Shop>& f);

private:
    void CollectRacks();
    void Restore();
    bool RackSaveAllowed() const;
    void OnRoundStateChanged();
    bool roundInProgress_ = false;
    bool saleIsActive_ = false;
    Engine::EventToken roundToken_ = 0;
};

} // namespace Brindlex::Gameplay
