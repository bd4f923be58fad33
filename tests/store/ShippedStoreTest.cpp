#include <gtest/gtest.h>

#include <filesystem>

#include "../frame/FrameTestWorld.h"
#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "frame/GameBoot.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/physics/Physics.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerInventory.h"
#include "player/PlayerCharacter.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/Storage.h"

using namespace Brindlex::Gameplay;

namespace {

// The first store as it ships: booted like the game, with its scenes and templates.
struct ShippedStore : FrameTestWorld {
    ShippedStore() {
        // The progress manager of the core scene writes its file: keep it out of the user's folder.
        Engine::DataFolder::Set(std::filesystem::temp_directory_path() / "boutique-shipped-store-test");
        std::filesystem::remove(Engine::DataFolder::File("progress.json"));
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) Step();
        Step(5);
    }
};

TEST(ShippedStore, EveryPlaceAShopperGoesIsReachableFromTheStreet) {
    ShippedStore s;
    ASSERT_TRUE(Shop::Instance());
    ASSERT_TRUE(Cashbox::Instance());
    auto& nav = Engine::NavMesh::Of(*s.world);
    std::vector<Engine::Vector3> places;
    auto racks = s.world->FindObjectsOfType<Rack>();
    EXPECT_GE(racks.size(), 6u);
    for (auto* r : racks)
        for (auto& spot : r->customerSpots) places.push_back(spot->transform().position());
    for (auto& spot : Cashbox::Instance()->customerSpots) places.push_back(spot->transform().position());
    places.push_back(Shop::Instance()->EntryPosition());
    for (auto& from : Shop::Instance()->spawnPoints)
        for (auto& to : places) {
            Engine::NavMeshPath path;
            nav.CalculatePath(from->transform().position(), to, path);
            EXPECT_TRUE(path.endWalkable()) << "from " << from->name() << " to (" << to.x << ", " << to.z << ")";
        }
}

TEST(ShippedStore, TheCharacterStartsInsideAndTheStoreHasItsPieces) {
    ShippedStore s;
    ASSERT_TRUE(PlayerCharacter::Instance());
    auto p = PlayerCharacter::Instance()->transform().position();
    EXPECT_TRUE(Engine::Physics::FloorBelow({p.x, 1, p.z}, Engine::LayerBit(8)));
    EXPECT_NE(s.world->Find("/Level/Storage")->GetComponent<Storage>(), nullptr);
    EXPECT_GT(Cashbox::Instance()->moneyPile->DropPointCount(), 10);
    EXPECT_EQ(PlayerCharacter::Instance()->Inventory()->bags.size(), 8u);
}

TEST(ShippedStore, EveryRackAndTheStorageHaveALabelToRead) {
    ShippedStore s;
    auto dark = [](const Engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.4f; };  // on a white plate
    auto racks = s.world->FindObjectsOfType<Rack>();
    ASSERT_GE(racks.size(), 6u);
    for (auto* r : racks) {
        SCOPED_TRACE(r->gameObject().name());
        ASSERT_TRUE(r->labelTransform);
        ASSERT_TRUE(r->labelText) << "the label has no text";
        EXPECT_TRUE(r->labelText->transform().IsChildOf(&r->labelTransform->transform())) << "the text grows and shrinks with its plate";
        ASSERT_FALSE(r->items.empty());
        EXPECT_EQ(r->labelText->text, std::to_string(r->ItemsLeft()) + "/" + std::to_string(r->items.size()));
        EXPECT_GT(r->labelText->worldHeight, 0.0f) << "the text grows and shrinks with its plate";
        EXPECT_TRUE(dark(r->labelText->color));
        EXPECT_TRUE(r->exclamationLabel);
    }
    auto* storage = s.world->Find("/Level/Storage")->GetComponent<Storage>();
    ASSERT_TRUE(storage->capacityText);
    auto* text = storage->capacityText->GetComponentInChildren<Engine::WorldLabel>(true);
    ASSERT_NE(text, nullptr) << "the storage's label has no text";
    EXPECT_TRUE(dark(text->color));
    EXPECT_GT(text->worldHeight, 0.0f);
}

TEST(ShippedStore, ShoppersComeInTakeGoodsAndQueueAtTheDesk) {
    ShippedStore s;
    Engine::ScopedLogCapture log;
    s.StepSeconds(1);
    s.Tap();
    ASSERT_EQ(GameState::Instance()->State(), RoundState::InProgress);
    // The store's side of the round, as the round-state event will set it.
    Shop::Instance()->SetRoundInProgress(true);
    ASSERT_GT(Shop::Instance()->maxCustomersInShopCount, 0) << "stocked racks make room for shoppers";
    bool waiting = false;
    for (int i = 0; i < 60 * 60 && !waiting; ++i) {
        s.Step();
        for (auto* c : s.world->FindObjectsOfType<Customer>()) waiting = waiting || c->IsWaitingForCheck;
    }
    EXPECT_TRUE(waiting) << "a shopper reached the desk within a minute";
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
}

} // namespace
