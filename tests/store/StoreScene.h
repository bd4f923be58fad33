/*
 * Adds builders for a shop, its racks and a player to the store fixture, so a test can put
 * together just the floor it needs. MakeShop comes before any rack made without a parent, because
 * such a rack hangs from the shop. The shop and inventory pointers refer to objects of the current
 * world, so after another Boot both must be made again.
 */
#pragma once
// Small store floors built in code: a shop with racks, a player with bag slots.
#include <string>
#include <vector>

#include "player/PlayerInventory.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "StoreFixture.h"

namespace BoutiqueTest {

class StoreScene : public StoreFixture {
protected:
    Brindlex::Gameplay::Shop* shop = nullptr;
    Brindlex::Gameplay::PlayerInventory* inventory = nullptr;

    // Call between BeginBatch and EndBatch.
    Brindlex::Gameplay::Shop* MakeShop() {
        auto* g = Make("Store");
        shop = g->AddComponent<Brindlex::Gameplay::Shop>();
        return shop;
    }
    Brindlex::Gameplay::Rack* MakeRack(const std::string& name, int slots, bool emptyAtStart = false, Engine::GameObject* parent = nullptr) {
        // Racks stand 3 units apart along x in the order made: 0, 3, 6. The counter runs on across
        // a Boot.
        auto* g = Make(name, parent ? parent : &shop->gameObject(), {static_cast<float>(racksMade++) * 3, 0, 5});
        auto* root = Make("Items", g);
        for (int i = 0; i < slots; ++i) Make("Slot" + std::to_string(i), root, {0.3f * static_cast<float>(i), 1, 0});
        auto* scale = Make("Visual", g);
        auto* rack = g->AddComponent<Brindlex::Gameplay::Rack>();
        rack->itemsRoots = {root};
        rack->scaleRoot = scale;
        rack->emptyAtStart = emptyAtStart;
        return rack;
    }
    Brindlex::Gameplay::PlayerInventory* MakePlayer(int slots) {
        auto* player = Make("Player", nullptr, {0, 0, 0});
        auto* hands = Make("Hands", player, {0, 1, 0.3f});
        inventory = player->AddComponent<Brindlex::Gameplay::PlayerInventory>();
        // One bag object per slot, so the length of this list is the player's capacity.
        for (int i = 0; i < slots; ++i) inventory->bags.emplace_back(Make("Bag" + std::to_string(i), hands, {0, 0.2f * static_cast<float>(i), 0}));
        return inventory;
    }
    int StockedActiveRacks() const {
        int n = 0;
        for (auto* r : world->FindObjectsOfType<Brindlex::Gameplay::Rack>()) n += !r->IsEmpty();
        return n;
    }
    int racksMade = 0;
};

} // namespace BoutiqueTest
