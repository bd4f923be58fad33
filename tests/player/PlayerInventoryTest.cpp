// The bags the player carries: how many the bag-capacity upgrade allows at each
// grade, and the carry poses as bags come and go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../progression/ProgressTestWorld.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "player/PlayerInventory.h"
#include "progression/PlayerProgressManager.h"
#include "progression/UpgradeType.h"
#include "progression/UpgradesSettings.h"
#include "services/RemoteConfigLoader.h"

namespace {

using Brindlex::Gameplay::PlayerInventory;
using Brindlex::System::Progression::UpgradeType;

constexpr int kSlots = 8;

class PlayerInventoryTest : public ::testing::Test {
protected:
    ProgressTest::TempDataFolder folder;
    ProgressTest::Environment env;
    std::unique_ptr<ProgressTest::Launch> launch;
    PlayerInventory* inventory = nullptr;
    std::vector<Engine::GameObject*> slots;
    bool pileEmpty = true;
    bool carry = false, twoHands = false;

    void TearDown() override { Brindlex::System::RemoteConfigLoader::Reset(); }

    // A launch whose saved bag-capacity grade is `grade`, with a character of kSlots slots.
    void Open(int grade) {
        launch.reset();  // one progress manager at a time
        launch = std::make_unique<ProgressTest::Launch>();
        launch->manager->SetGrade(UpgradeType::PlayerBagsCapacity, grade);
        auto& world = *launch->world;
        world.BeginBatch();
        auto* player = world.CreateGameObject("Player");
        slots.clear();
        std::vector<Engine::Ref<Engine::GameObject>> refs;
        for (int i = 0; i < kSlots; ++i) {
            slots.push_back(world.CreateGameObject("Bag " + std::to_string(i + 1), &player->transform()));
            refs.emplace_back(slots.back());
        }
        inventory = player->AddComponent<PlayerInventory>();
        inventory->bags = refs;
        inventory->oneHandBagsCount = 2;
        inventory->switchStackState = [this](bool on) { carry = on; };
        inventory->switchUsedHandsCount = [this](bool on) { twoHands = on; };
        inventory->stackIsEmpty = [this] { return pileEmpty; };
        world.EndBatch();
        launch->Step(0.1f);
    }
};

TEST_F(PlayerInventoryTest, CapacityIsTheUpgradeValueAtTheSavedGrade) {
    // The shipped ladder: 2, 3, 4, 5, 6 and 8 bags; grades past its end read its last rung.
    struct Case { int grade, capacity; };
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 5}, Case{4, 6}, Case{5, 8}, Case{9, 8}}) {
        Open(c.grade);
        EXPECT_EQ(inventory->Capacity(), c.capacity) << "grade " << c.grade;
        for (int i = 0; i < c.capacity - 1; ++i) inventory->AddItem();
        EXPECT_FALSE(inventory->IsFull()) << "grade " << c.grade << ": one bag short of the capacity";
        inventory->AddItem();
        EXPECT_TRUE(inventory->IsFull()) << "grade " << c.grade;
    }
}

TEST_F(PlayerInventoryTest, FractionalRungsRoundAndNoRungGivesMoreBagsThanSlots) {
    Engine::Resources::SetOverride("Settings/UpgradesSettings",
                                   R"({"playerBagsCapacity": [{"price": 0, "value": 2.4}, {"price": 10, "value": 2.6},
                                                              {"price": 20, "value": 4.5}, {"price": 30, "value": 12}]})");
    Brindlex::Settings::UpgradesSettings::ResetInstance();
    struct Case { int grade, capacity; };
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 5}, Case{3, kSlots}}) {
        Open(c.grade);
        EXPECT_EQ(inventory->Capacity(), c.capacity) << "grade " << c.grade;
    }
}

TEST_F(PlayerInventoryTest, BuyingTheNextGradeRaisesTheCapacityOnTheNextFrame) {
    Open(0);
    inventory->AddItem();
    inventory->AddItem();
    ASSERT_TRUE(inventory->IsFull());
    launch->manager->SetGrade(UpgradeType::PlayerBagsCapacity, 2);
    launch->Step(0.1f);
    EXPECT_EQ(inventory->Capacity(), 4);
    EXPECT_FALSE(inventory->IsFull()) << "two bags of four";
    // A capacity set directly (the purchase screen) holds until the grade moves again.
    inventory->SetNewCapacity(3);
    launch->Step(0.5f);
    EXPECT_EQ(inventory->Capacity(), 3);
}

TEST_F(PlayerInventoryTest, PosesFollowTheBagsAndTheBillPile) {
    Open(5);  // eight bags
    inventory->AddItem();
    inventory->AddItem();
    EXPECT_TRUE(carry);
    EXPECT_FALSE(twoHands) << "two bags fit in one hand";
    inventory->AddItem();
    EXPECT_TRUE(twoHands) << "the third bag needs both hands";
    inventory->RemoveItem();
    EXPECT_FALSE(twoHands);
    EXPECT_EQ(inventory->GetLastActiveBag(), slots[1]);

    // A bag on its way counts toward fullness but is not carried yet.
    inventory->SetNewCapacity(3);
    inventory->AddFlyingItem(slots[7]);
    EXPECT_TRUE(inventory->IsFull());
    EXPECT_EQ(inventory->ItemsCount(), 2);
    inventory->RemoveFlyingItem(slots[7]);
    EXPECT_FALSE(inventory->IsFull());

    // Bills still on the pile keep the carry pose after the last bag goes.
    pileEmpty = false;
    inventory->RemoveBag(slots[1]);
    inventory->RemoveItem();
    EXPECT_TRUE(inventory->IsEmpty());
    EXPECT_TRUE(carry);
    pileEmpty = true;
    inventory->RemoveItem();  // nothing left to hide: only the poses are refreshed
    EXPECT_FALSE(carry);
    EXPECT_FALSE(twoHands);
}

TEST_F(PlayerInventoryTest, PlacedBagsEarnExperienceOnlyWithTheMapLayer) {
    Open(5);
    int placed = 0;
    inventory->fashionItemPlaced = [&] { ++placed; };
    auto& remote = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings;
    struct Case { bool meta, metaNoGoldBars; int expected; };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}}) {
        remote.Meta = c.meta;
        remote.MetaNoGoldBars = c.metaNoGoldBars;
        placed = 0;
        inventory->AddItem();
        inventory->RemoveBag(inventory->GetLastActiveBag());
        EXPECT_EQ(placed, c.expected) << "Meta " << c.meta << ", MetaNoGoldBars " << c.metaNoGoldBars;
    }
}

} // namespace
