#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "AssistantFixture.h"
#include "characters/CustomersSpawner.h"

namespace Brindlex::Gameplay::assistants_test {
namespace {

// What the assistants moved, counted from the bag objects themselves: an
// assistant's bag only ever shows when the storage hands it one, and only ever
// hides when a rack takes it.
struct BagBooks {
    std::map<const GameObject*, bool> shown;
    std::map<const GameObject*, bool> slotShown;
    int takenFromStorage = 0;
    int putOnRacks = 0;
    int landedOnRacks = 0;

    void Observe(const std::vector<Engine::Ref<Assistant>>& assistants, const std::vector<Rack*>& racks) {
        for (auto& a : assistants)
            for (auto& bag : a->bags) {
                const bool now = bag->activeSelf();
                auto [it, fresh] = shown.try_emplace(bag.get(), now);
                if (fresh) continue;
                if (now && !it->second) ++takenFromStorage;
                if (!now && it->second) ++putOnRacks;
                it->second = now;
            }
        for (auto* r : racks)
            for (auto& slot : r->items) {
                const bool now = slot->activeSelf();
                auto [it, fresh] = slotShown.try_emplace(slot.get(), now);
                if (!fresh && now && !it->second) ++landedOnRacks;
                it->second = now;
            }
    }
};

int InHands(const std::vector<Engine::Ref<Assistant>>& assistants) {
    int n = 0;
    for (auto& a : assistants) n += a->ItemsCount();
    return n;
}

// Goods flying from hands to a rack: hidden slots that are no longer short.
int FlyingToRacks(const std::vector<Rack*>& racks) {
    int n = 0;
    for (auto* r : racks) n += static_cast<int>(r->items.size()) - r->ItemsLeft() - r->Shortage();
    return n;
}

// Three empty racks, one storage, the hired assistants placed by the level start and
// shoppers emptying the racks for three minutes while someone serves the desk.
TEST(AssistantRestock, AssistantsKeepAScriptedStoreStockedWithEveryBagAccountedFor) {
    AssistantWorld w;
    std::vector<Rack*> racks = {w.AddRack("Rack 1", {0, 0, 10}, 4, true), w.AddRack("Rack 2", {6, 0, 10}, 3, true),
                                w.AddRack("Rack 3", {12, 0, 10}, 5, true)};
    Storage* storage = w.AddStorage("Storage", {-4, 0, 11}, 3);
    w.Controller()->savedAssistantGrades = [] { return std::vector<int32_t>{1, 2}; };
    w.Open();
    w.Step(2);

    const auto& assistants = w.Controller()->Assistants();
    ASSERT_EQ(assistants.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(assistants[i]->gameObject().name(), "Assistant " + std::to_string(i + 1));
        EXPECT_EQ(assistants[i]->TakenSpot.get(), storage->AssistantsSpots()[i].get()) << "nearest storage, spots in authored order";
        EXPECT_EQ(assistants[i]->BagsCapacity(), 2);
    }

    w.world->BeginBatch();
    auto* spawner = w.world->CreateGameObject("Spawner", &w.realShop->transform())->AddComponent<CustomersSpawner>();
    spawner->customersPrefabs = {w.shopperTemplate};
    spawner->VIPPrefab = w.shopperTemplate;
    spawner->delayBetweenCustomers = {2, 4};
    w.world->EndBatch();

    BagBooks books;
    books.Observe(assistants, racks);
    w.realShop->SetRoundInProgress(true);
    std::map<const Rack*, double> busySince;
    std::map<const Assistant*, double> emptyHandedSince, sentSince;
    double longestBusy = 0, longestWalkBack = 0, longestErrand = 0;
    const float dt = 1.0f / 60.0f;
    for (int frame = 0; frame < static_cast<int>(180 / dt); ++frame) {
        w.world->Step(dt);
        w.desk->PerformPlayerActionWhenReached();
        books.Observe(assistants, racks);
        ASSERT_EQ(books.takenFromStorage, books.putOnRacks + InHands(assistants)) << "at " << w.Now() << " s";
        ASSERT_EQ(books.putOnRacks, books.landedOnRacks + FlyingToRacks(racks)) << "at " << w.Now() << " s";
        const double now = w.Now();
        for (auto* r : racks) {
            if (!r->IsBusy()) busySince.erase(r);
            else longestBusy = std::max(longestBusy, now - busySince.try_emplace(r, now).first->second);
        }
        for (auto& a : assistants) {
            const bool walkingBackEmpty = a->IsBusy() && !a->TargetRack();
            if (!walkingBackEmpty) emptyHandedSince.erase(a.get());
            else longestWalkBack = std::max(longestWalkBack, now - emptyHandedSince.try_emplace(a.get(), now).first->second);
            if (!a->TargetRack()) sentSince.erase(a.get());
            else longestErrand = std::max(longestErrand, now - sentSince.try_emplace(a.get(), now).first->second);
        }
    }
    EXPECT_GT(books.landedOnRacks, 40) << "the racks were restocked over and over";
    EXPECT_GT(spawner->spawnedCustomers, 20);
    EXPECT_LT(longestBusy, 2.0) << "no rack stays busy";
    EXPECT_LT(longestWalkBack, 12.0) << "no assistant wanders without reaching its spot";
    EXPECT_LT(longestErrand, 15.0) << "every errand to a rack ends";

    // Shoppers stop coming: the assistants top every rack up and stand on their spots.
    spawner->SpawnEnabled = false;
    ASSERT_TRUE(w.RunUntil(
        [&] {
            books.Observe(assistants, racks);  // every frame, as above
            w.desk->PerformPlayerActionWhenReached();
            for (auto* r : racks)
                if (!r->IsFull()) return false;
            for (auto& a : assistants)
                if (a->IsBusy() || !a->IsOnSpot()) return false;
            return true;
        },
        120));
    EXPECT_EQ(books.takenFromStorage, books.putOnRacks + InHands(assistants));
    EXPECT_EQ(books.putOnRacks, books.landedOnRacks);
    for (auto* r : racks) EXPECT_TRUE(w.Controller()->AssistantsSentTo(r).empty());
    EXPECT_EQ(storage->AssistantsOnSpots().size(), 2u);
}

// An assistant that goes away in the middle of putting its bags on a rack (the
// rewarded one whose time is up) leaves the rack free, and the others finish the job.
TEST(AssistantRestock, AnAssistantLeavingMidRestockLeavesTheRackFreeForTheOthers) {
    AssistantWorld w;
    w.SetLadders({3}, {4});
    Rack* rack = w.AddRack("Rack", {4, 0, 6}, 8, true);
    Storage* storage = w.AddStorage("Storage", {-2, 0, 8}, 2);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    Assistant* leaver = w.PlaceOnSpot(storage, 0);
    w.Step(1);
    Engine::Ref<Assistant> leaverRef(leaver);
    ASSERT_EQ(w.Controller()->AssistantsSentTo(rack).size(), 1u);

    // Its bags start flying onto the rack: it goes.
    ASSERT_TRUE(w.RunUntil([&] { return rack->IsBusy() && rack->Shortage() < 8; }, 30));
    w.Controller()->RemoveRewardedAssistant(leaver);
    w.world->Destroy(&leaver->gameObject());
    w.Step(1);
    ASSERT_FALSE(leaverRef);
    EXPECT_TRUE(w.Controller()->Assistants().empty());
    EXPECT_TRUE(storage->AssistantsOnSpots().empty());
    EXPECT_TRUE(w.Controller()->AssistantsSentTo(rack).empty());
    ASSERT_TRUE(w.RunUntil([&] { return !rack->IsBusy() && !rack->isReplenishing(); }, 1)) << "the rack's restock ends without its assistant";
    const int stillShort = rack->Shortage();
    EXPECT_GT(stillShort, 0);

    // A new hire is sent to the same rack and fills it.
    Assistant* next = w.PlaceOnSpot(storage, 1);
    w.Step(2);
    EXPECT_EQ(next->TargetRack(), rack);
    ASSERT_TRUE(w.RunUntil([&] { return rack->IsFull(); }, 60));
    ASSERT_TRUE(w.RunUntil([&] { return next->IsOnSpot() && !next->IsBusy(); }, 30));
    // Whole hands of 4 were fetched for the goods still missing; the rest stays in the hands.
    EXPECT_EQ(next->ItemsCount(), (stillShort + 3) / 4 * 4 - stillShort);
}

// With leftovers in its hands an assistant goes straight to the next rack that needs
// goods, without a trip to the storage.
TEST(AssistantRestock, LeftoversGoStraightToTheNextNeedyRack) {
    AssistantWorld w;
    w.SetLadders({3}, {4});
    Rack* first = w.AddRack("Rack 1", {4, 0, 6}, 3, false);
    Rack* second = w.AddRack("Rack 2", {10, 0, 6}, 3, false);
    Storage* storage = w.AddStorage("Storage", {-2, 0, 8}, 1);
    w.Open();
    w.realShop->SetRoundInProgress(true);
    first->SetActiveItems(2);  // short of 1
    Assistant* a = w.PlaceOnSpot(storage, 0);
    ASSERT_TRUE(w.RunUntil([&] { return a->TargetRack() == first; }, 1));
    ASSERT_TRUE(w.RunUntil([&] { return first->IsFull() && !a->TargetRack(); }, 30));
    EXPECT_EQ(a->ItemsCount(), 3);
    EXPECT_FALSE(a->IsBusy()) << "carrying leftovers counts as free";
    second->SetActiveItems(1);  // short of 2
    w.Step(1);
    EXPECT_EQ(a->TargetRack(), second);
    EXPECT_EQ(a->TakenSpot.get(), nullptr) << "gave up the spot it was walking back to";
    const size_t before = storage->AssistantsOnSpots().size();
    ASSERT_TRUE(w.RunUntil([&] { return second->IsFull(); }, 30));
    EXPECT_EQ(a->ItemsCount(), 1) << "no bag fetched on the way";
    EXPECT_EQ(before, 0u);
}

} // namespace
} // namespace Brindlex::Gameplay::assistants_test
