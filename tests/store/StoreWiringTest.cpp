// The store floor hooked to the rest of the game: the round state, the player's
// trigger zones, the progress file and the wallet.
#include <gtest/gtest.h>

#include "../progression/ProgressTestWorld.h"
#include "StoreScene.h"
#include "characters/Cashbox.h"
#include "characters/ShopperServices.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "progression/PlayerPrefsHolder.h"
#include "store/Storage.h"

namespace {

using namespace Brindlex::Gameplay;

// Builds small stores in a test world and checks what passes from one component to another: the
// round state to the shop and the spawner, bodies to a trigger zone, bills to the wallet. Objects
// are made between BeginBatch and EndBatch, with their fields filled in before the batch closes,
// and the world is stepped at least one frame before the first check. A test then acts, steps for
// a known time and looks again. Where no step comes between an action and its check, the effect
// has to happen within the call itself.
class StoreWiringTest : public BoutiqueTest::StoreScene {
protected:
    // A body the physics sees walking: kinematic, a standing capsule.
    Engine::GameObject* MakeWalker(const std::string& name, Engine::Vector3 pos, bool player) {
        auto* g = Make(name, nullptr, pos);
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        // Half the height, so the capsule stands on the object's position instead of reaching
        // below the floor.
        c->center = {0, 0.9f, 0};
        // A shopper has the same body without these two components, so a zone that answered to
        // just any body would be caught.
        if (player) {
            g->AddComponent<PlayerMoney>();
            g->AddComponent<PlayerCharacter>();
        }
        return g;
    }
    // A store whose bills are worth 25 and a desk with four drop points.
    Cashbox* MakeStoreWithDesk() {
        Make("Level")->AddComponent<Level>()->moneyAmountPerObject = 25;
        MakeShop();
        auto* deskObject = Make("Cashbox", nullptr, {0, 0, 3});
        auto* drops = Make("Drops", deskObject);
        for (int i = 0; i < 4; ++i) Make("D" + std::to_string(i), drops, {0.2f * static_cast<float>(i), 1, 0});
        auto* desk = deskObject->AddComponent<Cashbox>();
        // Set while the caller's batch is still open, so the desk has its drop points before the
        // batch ends.
        desk->moneyDropPointsRoot = drops;
        return desk;
    }
};

TEST_F(StoreWiringTest, TheRoundStartingRaisesTheShopperLimitOncePerStockedRack) {
    world->BeginBatch();
    auto* state = Make("GameState")->AddComponent<GameState>();
    MakeShop();
    MakeRack("Rack 1", 3);
    MakeRack("Rack 2", 3, /*emptyAtStart*/ true);
    MakeRack("Rack 3", 2);
    world->EndBatch();
    Step(2);
    EXPECT_FALSE(shop->RoundInProgress());
    EXPECT_FALSE(ShopperServices::Of(*world).roundInProgress());
    EXPECT_EQ(shop->maxCustomersInShopCount, 0) << "nobody is let in while the store loads";
    // No frame is stepped before the checks, so the new state must reach the shop and the
    // spawner's service before StartRound returns. Rack 2 starts empty, so three racks give a
    // limit of 2.
    state->StartRound();
    EXPECT_TRUE(shop->RoundInProgress());
    EXPECT_TRUE(ShopperServices::Of(*world).roundInProgress()) << "the spawner starts with the round";
    EXPECT_EQ(shop->maxCustomersInShopCount, 2) << "the two stocked racks, each once";
    state->Win();
    EXPECT_FALSE(shop->RoundInProgress());
    EXPECT_EQ(shop->maxCustomersInShopCount, 0);
    EXPECT_FALSE(ShopperServices::Of(*world).roundInProgress());
}

TEST_F(StoreWiringTest, TheStorageZoneServesThePlayerAndNobodyElse) {
    world->BeginBatch();
    MakeShop();
    MakePlayer(3);
    auto* zone = Make("Storage", nullptr, {10, 0, 0});
    auto* box = zone->AddComponent<Engine::BoxCollider>();
    box->size = {3, 1, 3};
    // With the zone at x = 10 the box covers x from 8.5 to 11.5, z from -1.5 to 1.5 and a height
    // of 0 to 1. Both walkers start outside it.
    box->center = {0, 0.5f, 0};
    box->isTrigger = true;
    auto* storage = zone->AddComponent<Storage>();
    storage->inventory = inventory;
    auto* player = MakeWalker("Walker", {0, 0, 0}, true);
    auto* shopper = MakeWalker("Shopper", {0, 0, 4}, false);
    world->EndBatch();
    Step(2);
    ASSERT_FALSE(storage->playerIsInRange);
    // The shopper goes in first, while the player is still far off, so a raised flag could come
    // from nobody else.
    shopper->transform().setPosition({10, 0, 0});
    Step(3);
    EXPECT_FALSE(storage->playerIsInRange) << "a shopper walking through is not the player";
    player->transform().setPosition({10.5f, 0, 0});
    Step(3);
    EXPECT_TRUE(storage->playerIsInRange);
    // Both bodies stand in the zone here. A zone that cleared its flag on any exit would end the
    // player's visit at this step.
    shopper->transform().setPosition({0, 0, 4});
    Step(3);
    EXPECT_TRUE(storage->playerIsInRange) << "the shopper leaving does not end the player's visit";
    player->transform().setPosition({0, 0, 0});
    Step(3);
    EXPECT_FALSE(storage->playerIsInRange);
}

TEST_F(StoreWiringTest, TheStorageLabelGrowsInAndShrinksAwayWithTheVisit) {
    world->BeginBatch();
    MakePlayer(3);
    auto* zone = Make("Storage", nullptr, {10, 0, 0});
    auto* storage = zone->AddComponent<Storage>();
    auto* label = Make("Label", zone, {0, 2, 0});
    // A scale other than 1 proves that the label returns to its own size: growing to a fixed 1
    // would fail the check for 2 below.
    label->transform().setLocalScale(Engine::Vector3(2));
    auto* text = Make("Text", label)->AddComponent<Engine::WorldLabel>();
    storage->capacityText = label;
    world->EndBatch();
    Step(1);
    ASSERT_FALSE(label->activeSelf());
    inventory->AddItem();
    // Called directly, since this zone has no collider and no body walks in the scene.
    storage->OnPlayerEnter();
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text->text, "1/3") << "the bags carried against the bag slots";
    EXPECT_FLOAT_EQ(label->transform().localScale().x, 0.0f);
    Step(5, 0.02f);
    const float midway = label->transform().localScale().x;
    EXPECT_GT(midway, 0.0f);
    // The bound lies above the final 2 to leave room for an ease that overshoots. 0.1 s has passed
    // here, 0.5 s by the next check.
    EXPECT_LT(midway, 2.3f);
    Step(20, 0.02f);
    EXPECT_NEAR(label->transform().localScale().x, 2.0f, 1e-4f);
    storage->OnPlayerExit();
    Step(5, 0.02f);
    EXPECT_TRUE(label->activeSelf()) << "still shrinking";
    Step(20, 0.02f);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(StoreWiringTest, WithoutAStandInTheStoreSavesIntoTheProgressManager) {
    ProgressTest::TempDataFolder folder;
    world->removeService<IStoreProgress>();
    world->BeginBatch();
    auto* manager = Make("PlayerProgressManager")->AddComponent<Brindlex::System::Progression::PlayerProgressManager>();
    MakeShop();
    auto* a = MakeRack("Rack A", 4);
    MakeRack("Rack B", 4, true);
    world->EndBatch();
    Step(1);
    Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::TutorialComplete, 1);
    // One item out of four is neither full nor empty, so a saved 1 has to come from the rack's
    // present state.
    a->SetActiveItems(1);
    // Counted after the setup, because a write made earlier would otherwise pass for the save
    // under test.
    const int writes = manager->writeCount();
    shop->SaveRacksAndBuildsStateProgress();
    using Brindlex::System::Progression::RackState;
    EXPECT_EQ(manager->GetRacksStateArray(), (std::vector<RackState>{{"Rack A", 1}, {"Rack B", 0}}));
    EXPECT_GT(manager->writeCount(), writes) << "the file was written";
    // The array above is what the manager holds in memory; this looks at what reached the disk.
    EXPECT_NE(ProgressTest::ReadFile(folder.progress()).find("Rack A"), std::string::npos);
}

TEST_F(StoreWiringTest, ThePlayerAtTheDeskCollectsThePileIntoTheWallet) {
    world->BeginBatch();
    Cashbox* desk = MakeStoreWithDesk();
    auto* player = MakeWalker("Walker", {0, 0, 0}, true);
    world->EndBatch();
    // The bill is built as a template, outside the batch, and given to the pile as a prefab: it is
    // the model for the bills, not one of them.
    world->BeginTemplate();
    auto* t = Make("Bill");
    t->AddComponent<MoneyCollectable>()->jumpDuration = 0.2f;
    world->EndTemplate();
    Step(1);
    desk->moneyPile->Restore(100, Engine::Prefab{"Bill", t});
    auto* wallet = player->GetComponent<PlayerMoney>();
    ASSERT_EQ(wallet->Money(), 0);
    desk->PerformPlayerActionWhenReached();
    // The desk's amount drops to 0 within the call, while the wallet is credited later. The jump
    // takes 0.2 s, and the 1.2 s stepped next leave ample time for it.
    EXPECT_EQ(desk->MoneyAmount(), 0);
    Step(60, 0.02f);
    EXPECT_EQ(wallet->Money(), 100) << "credited after the fly delay";
    EXPECT_EQ(desk->MoneyCount(), 0);
    desk->PerformPlayerActionWhenReached();  // nothing left: nothing more credited
    // 0.6 s is three jumps long, enough for a second credit to show.
    Step(30, 0.02f);
    EXPECT_EQ(wallet->Money(), 100);
}

TEST_F(StoreWiringTest, WithTheCarriedStackOnTheDeskHandsItsBillsToThePileOneAFrame) {
    std::string settings = DefaultSettings();
    // The settings are a JSON object, so position 1 is just past the opening brace, and the
    // trailing comma joins the new key to the one that follows.
    settings.insert(1, R"("moneyStack": true, )");
    Boot(settings);
    world->BeginBatch();
    Cashbox* desk = MakeStoreWithDesk();
    auto* player = Make("Walker");
    auto* pivot = Make("Money Stack", player, {0, 1, 0.4f});
    auto* points = Make("Points", pivot);
    // Three points at heights 0, 0.06 and 0.12 for four bills, so the last bill finds no place of
    // its own.
    for (int i = 0; i < 3; ++i) Make("P" + std::to_string(i), points, {0, 0.06f * static_cast<float>(i), 0});
    auto* pile = player->AddComponent<PlayerItemsStack>();
    pile->stackPivot = pivot;
    pile->stackPointsRoot = points;
    pile->offset = 0.06f;
    auto* wallet = player->AddComponent<PlayerMoney>();
    player->AddComponent<PlayerCharacter>();
    world->EndBatch();
    world->BeginTemplate();
    auto* t = Make("Bill");
    t->AddComponent<MoneyCollectable>();
    world->EndTemplate();
    Step(1);
    // 130 on the desk shows as four bills of 25; the last carries the 55 beyond them.
    desk->moneyPile->Restore(130, Engine::Prefab{"Bill", t});
    // Wallet totals after each visit: 25, 50, 75, then 75 + 55 = 130.
    const int64_t expected[] = {25, 50, 75, 130};
    for (int64_t credited : expected) {
        desk->PerformPlayerActionWhenReached();
        // On this route the wallet is credited within the call, before the frame is stepped, and
        // wallet and desk together stay at 130.
        EXPECT_EQ(wallet->Money(), credited);
        EXPECT_EQ(desk->MoneyAmount(), 130 - credited) << "the desk keeps the rest until it is taken";
        Step(1);
    }
    EXPECT_EQ(desk->MoneyCount(), 0);
    desk->PerformPlayerActionWhenReached();
    Step(60);
    EXPECT_EQ(wallet->Money(), 130) << "nothing is credited twice";
    EXPECT_EQ(pile->StackItems().size(), 3u) << "the fourth bill found the pile full and vanished into it";
    EXPECT_FALSE(pile->IsLocked());
    EXPECT_TRUE(pile->carryPose());
    for (auto& bill : pile->StackItems()) EXPECT_EQ(bill->transform().parent(), &pivot->transform());
}

TEST_F(StoreWiringTest, TheDeskIsAnInteractiveObjectAndASecondDeskIsRemoved) {
    world->BeginBatch();
    auto* first = Make("Desk 1")->AddComponent<Cashbox>();
    auto* spot = Make("Spot A");
    first->customerSpots = {spot};
    world->EndBatch();
    Step(1);
    InteractiveObject* io = first;
    EXPECT_EQ(io->CustomerDestinationPoint(), spot);
    EXPECT_EQ(Cashbox::Instance(), first);
    world->BeginBatch();
    auto* second = Make("Desk 2");
    second->AddComponent<Cashbox>();
    world->EndBatch();
    Step(1);
    EXPECT_EQ(Cashbox::Instance(), first);
    // Looked up by object name: the whole second object has to go, not just its Cashbox.
    EXPECT_EQ(world->Find("Desk 2"), nullptr);
}

TEST_F(StoreWiringTest, ARackBuiltDuringTheRoundGrowsInAndItsEmptySignPopsAndShrinks) {
    world->BeginBatch();
    MakeShop();
    world->EndBatch();
    // Set before the rack exists, so the rack joins a round that is already running.
    shop->SetRoundInProgress(true);
    Step(1);
    world->BeginBatch();
    auto* rack = MakeRack("Rack 1", 2);
    auto* sign = Make("Sign", &rack->gameObject(), {0, 3, 0});
    rack->exclamationLabel = sign;
    rack->animationDuration = 0.5f;
    world->EndBatch();
    Step(1, 0.02f);
    Engine::Transform& root = rack->scaleRoot->transform();
    bool overshotWide = false;
    for (int i = 0; i < 30; ++i) {
        Step(1, 0.02f);
        // Sampled on each frame, since the overshoot is over by the time the scale settles at 1.
        // The margin of 0.01 keeps rounding from counting as overshoot.
        overshotWide = overshotWide || root.localScale().x > 1.01f;
    }
    EXPECT_TRUE(overshotWide) << "x grows with an overshooting ease";
    EXPECT_NEAR(root.localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(root.localScale().y, 1.0f, 1e-4f);
    ASSERT_FALSE(sign->activeSelf());
    rack->SetActiveItems(0);
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_FLOAT_EQ(sign->transform().localScale().x, 0.0f) << "the sign pops in from nothing";
    Step(20, 0.02f);
    EXPECT_NEAR(sign->transform().localScale().x, 1.0f, 1e-4f);
    rack->SetActiveItems(1);
    Step(5, 0.02f);
    EXPECT_TRUE(sign->activeSelf()) << "shrinking first";
    // 0.3 s after the restock in total: the sign is switched off once it has shrunk, not at the
    // moment the rack is filled.
    Step(10, 0.02f);
    EXPECT_FALSE(sign->activeSelf());
}

} // namespace
