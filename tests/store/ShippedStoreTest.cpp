/*
 * Runs the store that ships with the game and checks its content and wiring, where the other store
 * tests build small scenes in code. A fixture boots the world as the game does and steps it until
 * the level, shop and cash desk exist; each test makes its own fixture and then reads scene
 * objects through singletons, scene paths and type searches. Two tests first buy the whole store,
 * so that racks bought later are checked too. The checks cover walking paths, labels, shoppers at
 * the desk, bag colours, floor marks and the desk's starting state.
 */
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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerInventory.h"
#include "player/PlayerCharacter.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/InteractiveReach.h"
#include "store/Storage.h"
#include "GrownStore.h"

using namespace Brindlex::Gameplay;

namespace {

// The first store as it ships: booted like the game, with its scenes and templates.
struct ShippedStore : FrameTestWorld {
    // Order matters here: the data folder is moved and its old progress file deleted before Boot,
    // so the managers start with no saved progress and write to the temporary folder.
    ShippedStore() {
        // The progress manager of the core scene writes its file: keep it out of the user's folder.
        Engine::DataFolder::Set(std::filesystem::temp_directory_path() / "boutique-shipped-store-test");
        std::filesystem::remove(Engine::DataFolder::File("progress.json"));
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        // Gives the scenes up to 600 frames to bring up all three singletons and stops as soon as
        // they exist. Running out of frames raises no failure here, so a test that depends on a
        // singleton asserts it first.
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance()); ++i) Step();
        // A few more frames let the objects that have just appeared run their first updates before
        // a test reads them.
        Step(5);
    }
};

TEST(ShippedStore, EveryPlaceAShopperGoesIsReachableFromTheStreet) {
    ShippedStore s;
    ASSERT_TRUE(Shop::Instance());
    ASSERT_TRUE(Cashbox::Instance());
    // The grown store on the navigation mesh baked at load: racks bought later stand where it expects them.
    EXPECT_GT(BoutiqueTest::BuyTheWholeStore(), 0);
    s.Step(2);
    auto& nav = Engine::NavMesh::Of(*s.world);
    // Collects each position a shopper may walk to: the spots at every rack, the spots at the desk
    // and the shop entry. Positions are copied, so the list must be built after the purchases.
    std::vector<Engine::Vector3> places;
    auto racks = s.world->FindObjectsOfType<Rack>();
    EXPECT_GE(racks.size(), 12u);
    for (auto* r : racks)
        for (auto& spot : r->customerSpots) places.push_back(spot->transform().position());
    for (auto& spot : Cashbox::Instance()->customerSpots) places.push_back(spot->transform().position());
    places.push_back(Shop::Instance()->EntryPosition());
    // Each spawn point is paired with each place, so one blocked spot shows up once per spawn
    // point, with its coordinates in the message.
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
    // The probe starts at height 1 above the character's x and z, not at its feet, so a start
    // position level with the floor still finds the floor beneath it.
    EXPECT_TRUE(Engine::Physics::FloorBelow({p.x, 1, p.z}, Engine::LayerBit(8)));
    EXPECT_NE(s.world->Find("/Level/Storage")->GetComponent<Storage>(), nullptr);
    EXPECT_GT(Cashbox::Instance()->moneyPile->DropPointCount(), 10);
    EXPECT_EQ(PlayerCharacter::Instance()->Inventory()->bags.size(), 8u);
}

TEST(ShippedStore, EveryRackAndTheStorageHaveALabelToRead) {
    ShippedStore s;
    // Weighted brightness, with green counting most and blue least. Pure red gives 0.3 and passes
    // as dark; pure green gives 0.59 and mid grey 0.5, and both fail.
    auto dark = [](const Engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b < 0.4f; };  // on a white plate
    EXPECT_GT(BoutiqueTest::BuyTheWholeStore(), 0);
    s.Step(2);
    auto racks = s.world->FindObjectsOfType<Rack>();
    ASSERT_GE(racks.size(), 12u);
    for (auto* r : racks) {
        SCOPED_TRACE(r->gameObject().name());
        // The pointers are asserted, not just expected, because the lines below dereference them
        // and a null would end the whole run.
        ASSERT_TRUE(r->labelTransform);
        ASSERT_TRUE(r->labelText) << "the label has no text";
        EXPECT_TRUE(r->labelText->transform().IsChildOf(&r->labelTransform->transform())) << "the text grows and shrinks with its plate";
        ASSERT_FALSE(r->items.empty());
        // The text must match the live count, items left over item slots, so a rack holding 3 of 8
        // reads "3/8".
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
    // At 60 frames a second this allows one minute, and the loop ends on the first frame in which
    // a shopper waits at the desk.
    for (int i = 0; i < 60 * 60 && !waiting; ++i) {
        s.Step();
        for (auto* c : s.world->FindObjectsOfType<Customer>()) waiting = waiting || c->IsWaitingForCheck;
    }
    EXPECT_TRUE(waiting) << "a shopper reached the desk within a minute";
    // The capture was opened before the round began, so an error logged at any point on the way
    // fails the test, even when a shopper arrives.
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
}

TEST(ShippedStore, TheBagsInTheStoreWearItsBagMaterial) {
    ShippedStore s;
    ASSERT_FALSE(Level::Instance()->BagsMaterial().empty());
    // The material is looked up by name as a template; the colour of its mesh renderer is the
    // reference for the bags of both the player and the shopper.
    Engine::Prefab swatch = Engine::SceneLoader::GetTemplate(*s.world, Level::Instance()->BagsMaterial());
    ASSERT_TRUE(swatch) << "the store's bag material names a template";
    const Engine::Color want = swatch.get()->GetComponentInChildren<Engine::MeshRenderer>(true)->color;
    auto look = [](Engine::GameObject* bag) { return bag->GetComponentInChildren<Engine::MeshRenderer>(true)->color; };
    for (auto& bag : PlayerCharacter::Instance()->Inventory()->bags) EXPECT_EQ(look(bag.get()), want) << bag->name();
    Engine::GameObject* shopper = s.world->Instantiate(*Engine::SceneLoader::GetTemplate(*s.world, "Shopper").get(),
                                                       &Level::Instance()->transform());
    // The new shopper gets two frames to set itself up before its bags are read.
    s.Step(2);
    auto* customer = shopper->GetComponent<Customer>();
    ASSERT_TRUE(customer);
    ASSERT_FALSE(customer->bags.empty());
    for (auto& bag : customer->bags) EXPECT_EQ(look(bag.get()), want) << bag->name();
}

// The store floor's rings and glowing discs mean "stand here": only the storage zone
// and the cashier's circle carry them, and the circle is in the open, not under the desk.
TEST(ShippedStore, OnlyThePlacesToStandOnGlowOnTheFloor) {
    ShippedStore s;
    Engine::GameObject* storage = s.world->Find("/Level/Storage");
    Cashbox* desk = Cashbox::Instance();
    ASSERT_TRUE(desk->glowCircle);
    // Narrows all renderers down to radial fills lying at most 0.1 above the ground inside the
    // level. What remains must hang under the storage or the desk's circle.
    for (auto* r : s.world->FindObjectsOfType<Engine::MeshRenderer>()) {
        if (r->kind != Engine::MaterialKind::RadialFill) continue;
        const Engine::Transform& t = r->transform();
        if (t.position().y > 0.1f) continue;  // labels and effects, not floor marks
        if (!t.IsChildOf(&Level::Instance()->transform())) continue;  // the character's own ring walks with it
        const bool mark = t.IsChildOf(&storage->transform()) || t.IsChildOf(&desk->glowCircle->transform());
        EXPECT_TRUE(mark) << r->gameObject().name() << " glows on the floor like a place to stand";
    }
    const Engine::Vector3 circle = desk->glowCircle->transform().position();
    auto* counter = s.world->Find("/Level/Cash Desk/Counter Block")->GetComponent<Engine::BoxCollider>();
    ASSERT_TRUE(counter);
    // The sphere is centred 0.5 above the circle with radius 0.6, so it spans heights from 0.1
    // below the mark to 1.1 above it. The false argument leaves triggers out, as the desk's own
    // reach volume overlaps this area by design.
    EXPECT_TRUE(Engine::Physics::OverlapSphere(circle + Engine::Vector3(0, 0.5f, 0), 0.6f, Engine::LayerBit(0), false).empty())
        << "the cashier's circle is clear of the counter";
    EXPECT_LT(circle.z, desk->transform().position().z) << "on the desk's camera side";
}

TEST(ShippedStore, TheDesksReachVolumesAndCloseUpAreWired) {
    ShippedStore s;
    Cashbox* desk = Cashbox::Instance();
    ASSERT_TRUE(desk->costLabel);
    // No customer has been served yet, so these are the starting values: a zero cost, with the
    // cashier's volume and the camera both switched off.
    EXPECT_EQ(desk->costLabel->text, "0");
    ASSERT_TRUE(desk->defaultCollider);
    EXPECT_TRUE(desk->defaultCollider->isTrigger) << "the counter's own block stops walkers, the desk's volume is for reaching";
    ASSERT_TRUE(desk->colliderWithCashier);
    EXPECT_FALSE(desk->colliderWithCashier->enabled());
    EXPECT_NE(desk->colliderWithCashier->gameObject().GetComponent<InteractiveReach>(), nullptr);
    ASSERT_TRUE(desk->cashierCamera);
    EXPECT_FALSE(desk->cashierCamera->enabled());
}

} // namespace

