#pragma once
// The bags the player carries, shown in fixed slots on the character: a shown
// slot is a carried bag. Bags still flying in from the storage count toward
// fullness, so the storage never hands out more than there is room for.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerInventory : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> bags;  // slots in fill order
    int oneHandBagsCount = 2;
    std::vector<Engine::Ref<Engine::GameObject>> flyingItems;
    // The editor value, used only where no saved progress exists (tools, tests);
    // 0 or less: as many as there are slots. In a run the bag-capacity upgrade decides.
    int capacity = 0;

    // Seams until the character hub lands: the animator's switches and the bill pile.
    std::function<void(bool)> switchStackState;
    std::function<void(bool)> switchUsedHandsCount;
    std::function<bool()> stackIsEmpty;
    // One experience event per bag placed on a rack, when the map layer is on (set by
    // the experience handler when it exists).
    std::function<void()> fashionItemPlaced;

    int Capacity() const { return capacity; }
    int ItemsCount() const;
    int FlyingCount() const;
    bool IsFull() const { return ItemsCount() + FlyingCount() >= capacity; }
    bool IsEmpty() const { return ItemsCount() == 0; }
    Engine::GameObject* GetNextInactiveBag() const;
    Engine::GameObject* GetLastActiveBag() const;
    bool carryPose() const { return carryPose_; }
    bool twoHands() const { return twoHands_; }

    void AddItem();
    void RemoveItem();
    void RemoveBag(Engine::GameObject* bag);
    void SetNewCapacity(int newCapacity);
    void AddFlyingItem(Engine::GameObject* item) { flyingItems.emplace_back(item); }
    void RemoveFlyingItem(Engine::GameObject* item);

    void Awake() override;
    void Start() override;
    // Follows the bag-capacity grade when it changes (a purchase, a reset).
    void Update() override;

    static void Fields(Engine::FieldList<PlayerInventory>& f) {
        f("bags", &PlayerInventory::bags)("oneHandBagsCount", &PlayerInventory::oneHandBagsCount)("capacity", &PlayerInventory::capacity);
    }

private:
    void RefreshPose(bool pileDecides);
    // Capacity := the upgrade's value at the saved grade, rounded; false without saved progress.
    bool ReadUpgradeCapacity();
    int readGrade_ = -1;  // the grade the capacity was last read at (-1: never)
    bool carryPose_ = false;
    bool twoHands_ = false;
};

} // namespace Brindlex::Gameplay
