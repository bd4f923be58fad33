/*
 * Keeps the bags the player carries as a fixed row of slot objects that are switched on and off;
 * the active ones are the count, so no separate number can drift from them. Capacity comes from
 * the upgrade grade, which is watched every frame. Adding or removing a bag ends in RefreshPose,
 * which picks the carry pose and the number of hands together with the bill pile.
 */
#include "player/PlayerInventory.h"


#include <algorithm>
#include <cmath>
#include <exception>

#include "frame/Level.h"
#include "money/MoneyModifier.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerItemsStack.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerInventory)

namespace {
using System::Progression::PlayerProgressManager;
using System::Progression::UpgradeType;
}

void PlayerInventory::Awake() {
    // Passes the configured capacity through the same limits as a later upgrade.
    SetNewCapacity(capacity);
    for (auto& b : bags)
        if (b) b->SetActive(false);
}

void PlayerInventory::Start() {
    // The slots wear the store's own bag, like the bags on the racks and in the storage.
    if (auto* level = Level::Instance(); level && !level->BagsMaterial().empty())
        for (auto& b : bags)
            if (b)
                if (auto* r = b->GetComponentInChildren<Engine::MeshRenderer>(true)) r->texture = level->BagsMaterial();
    ReadUpgradeCapacity();
}

void PlayerInventory::Update() {
    auto* manager = PlayerProgressManager::Instance();
    // Comparing grades makes a bought upgrade count on the next update without any event.
    if (manager && manager->GetGradeOfUpgradeType(UpgradeType::PlayerBagsCapacity) != readGrade_) ReadUpgradeCapacity();
}

bool PlayerInventory::ReadUpgradeCapacity() {
    auto* manager = PlayerProgressManager::Instance();
    if (!manager) return false;
    // Stored before the value is checked, so a grade with a bad value is reported once and not on
    // every frame.
    readGrade_ = manager->GetGradeOfUpgradeType(UpgradeType::PlayerBagsCapacity);
    float value = 0;
    try {
        value = manager->GetGradeValue(UpgradeType::PlayerBagsCapacity);
    } catch (const std::exception& e) {
        Engine::Log::error("PlayerInventory '{}': no bag capacity at grade {} ({}); keeping {}", gameObject().name(), readGrade_, e.what(), capacity);
        return false;
    }
    // A broken table must not leave the player unable to carry anything: keep what we have.
    const int n = std::isfinite(value) && std::fabs(value) < 1e6f ? static_cast<int>(std::lround(value)) : 0;
    if (n < 1) {
        Engine::Log::error("PlayerInventory '{}': bag capacity {} at grade {} is not a count of bags; keeping {}", gameObject().name(), value,
                           readGrade_, capacity);
        return false;
    }
    SetNewCapacity(n);
    return true;
}

int PlayerInventory::ItemsCount() const {
    // Uses the slot's own switch, so hiding the whole player does not change the count.
    return static_cast<int>(std::count_if(bags.begin(), bags.end(), [](auto& b) { return b && b->activeSelf(); }));
}

int PlayerInventory::FlyingCount() const {
    // A bag that vanished on its way (its target went away) must not block the slot for ever.
    return static_cast<int>(std::count_if(flyingItems.begin(), flyingItems.end(), [](auto& b) { return static_cast<bool>(b); }));
}

// Bags fill from the front and GetLastActiveBag empties from the back. A gap left by RemoveBag is
// therefore the next slot filled.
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
    // Zero or less means all slots: with 6 slots, 0 gives 6, 4 stays 4, and 8 is cut to 6. Bags
    // already shown are not hidden when the capacity drops.
    if (n <= 0) n = slots;
    if (n > slots) {
        Engine::Log::warn("PlayerInventory '{}': capacity {} is more than the {} bag slots; using {}", gameObject().name(), n, slots, slots);
        n = slots;
    }
    capacity = n;
}

void PlayerInventory::RemoveFlyingItem(Engine::GameObject* item) {
    // Also clears entries whose bag no longer exists, so a null item removes just those.
    std::erase_if(flyingItems, [&](auto& r) { return !r || r.get() == item; });
}

// With pileDecides set, the carry pose ends only when both bags and bills are gone; otherwise it
// is left alone and just the hands are updated.
void PlayerInventory::RefreshPose(bool pileDecides) {
    if (pileDecides) {
        const bool pileEmpty = stackIsEmpty ? stackIsEmpty() : (!PlayerItemsStack::Instance() || PlayerItemsStack::Instance()->IsEmpty());
        if (ItemsCount() == 0 && pileEmpty) {
            carryPose_ = false;
            if (switchStackState) switchStackState(false);
        }
    }
    // With a one-hand limit of 2, two bags stay in one hand and the third brings in both.
    twoHands_ = ItemsCount() > oneHandBagsCount;
    if (switchUsedHandsCount) switchUsedHandsCount(twoHands_);
}

// Capacity is not checked here, so the caller has to. If no slot is free, no bag appears but the
// pose is still set.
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
    // Experience for placed goods exists only with the map layer.
    if (fashionItemPlaced && System::Progression::MetaLayerHooks::Of(world()).IsMetaOn()) fashionItemPlaced();
    if (bag) bag->SetActive(false);
    // Must follow the hiding, because the pose is worked out from the bags still active.
    RefreshPose(true);
}

} // namespace Brindlex::Gameplay
