#include "player/PlayerInventory.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "player/PlayerItemsStack.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerInventory)

void PlayerInventory::Awake() {
    SetNewCapacity(capacity);
    for (auto& b : bags)
        if (b) b->SetActive(false);
}

int PlayerInventory::ItemsCount() const {
    return static_cast<int>(std::count_if(bags.begin(), bags.end(), [](auto& b) { return b && b->activeSelf(); }));
}

int PlayerInventory::FlyingCount() const {
    // A bag that vanished on its way (its target went away) must not block the slot for ever.
    return static_cast<int>(std::count_if(flyingItems.begin(), flyingItems.end(), [](auto& b) { return static_cast<bool>(b); }));
}

Engine::GameObject* PlayerInventory::GetNextInactiveBag() const {
    for (auto& b : bags)
        if (b && !b->activeSelf()) return b.get();
    return nullptr;
}

Engine::GameObject* PlayerInventory::GetLastActiveBag() const {
    for (auto it = bags.rbegin(); it != bags.rend(); ++it)
        if (*it && (*it)->activeSelf()) return it->get();
    return nullptr;
}

void PlayerInventory::SetNewCapacity(int n) {
    const int slots = static_cast<int>(bags.size());
    if (n <= 0) n = slots;
    if (n > slots) {
        Engine::Log::warn("PlayerInventory '{}': capacity {} is more than the {} bag slots; using {}", gameObject().name(), n, slots, slots);
        n = slots;
    }
    capacity = n;
}

void PlayerInventory::RemoveFlyingItem(Engine::GameObject* item) {
    std::erase_if(flyingItems, [&](auto& r) { return !r || r.get() == item; });
}

void PlayerInventory::RefreshPose(bool pileDecides) {
    if (pileDecides) {
        const bool pileEmpty = stackIsEmpty ? stackIsEmpty() : (!PlayerItemsStack::Instance() || PlayerItemsStack::Instance()->IsEmpty());
        if (ItemsCount() == 0 && pileEmpty) {
            carryPose_ = false;
            if (switchStackState) switchStackState(false);
        }
    }
    twoHands_ = ItemsCount() > oneHandBagsCount;
    if (switchUsedHandsCount) switchUsedHandsCount(twoHands_);
}

void PlayerInventory::AddItem() {
    if (auto* b = GetNextInactiveBag()) b->SetActive(true);
    carryPose_ = true;
    if (switchStackState) switchStackState(true);
    RefreshPose(false);
}

void PlayerInventory::RemoveItem() {
    if (auto* b = GetLastActiveBag()) b->SetActive(false);
    RefreshPose(true);
}

void PlayerInventory::RemoveBag(Engine::GameObject* bag) {
    if (fashionItemPlaced) fashionItemPlaced();
    if (bag) bag->SetActive(false);
    RefreshPose(true);
}

} // namespace Brindlex::Gameplay
