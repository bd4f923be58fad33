/*
 * Checks how a storage hands bags to a player standing in its zone: one per take interval, while
 * the inventory has room. BuildFloor sets the interval and builds the floor, then a test enters or
 * leaves the zone by calling the storage directly and steps the world. Steps are 0.125 s, which
 * binary floats hold exactly, so intervals of 0.25 and 0.5 s end on whole frames and hand-outs can
 * be compared by frame number.
 */
#include <gtest/gtest.h>

#include "progression/PurchaseServices.h"

#include <vector>

#include "StoreScene.h"
#include "money/MoneyCollectable.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerItemsStack.h"
#include "services/RemoteConfigLoader.h"
#include "store/InterstitialOnTrigger.h"
#include "store/Storage.h"

using Brindlex::Gameplay::Storage;

namespace {

class StorageTest : public BoutiqueTest::StoreScene {
protected:
    Storage* storage = nullptr;
    Brindlex::Gameplay::PlayerItemsStack* pile = nullptr;
    // The take time goes into the saved progress before the components exist, and the closing step
    // lets them start with it. MakePlayer must come before the pile, which is added to the
    // inventory's own object.
    void BuildFloor(int slots, float takeTime) {
        progress->bagsTakeTime = takeTime;
        world->BeginBatch();
        MakeShop();
        MakePlayer(slots);
        pile = inventory->gameObject().AddComponent<Brindlex::Gameplay::PlayerItemsStack>();
        auto* g = Make("Storage", nullptr, {-4, 0, 0});
        storage = g->AddComponent<Storage>();
        storage->itemSpawnPoint = Make("Spawn", g, {0, 1, 0});
        world->EndBatch();
        Step(1, 0.125f);
    }
    // Frames (of 0.125 s) at which a bag left the storage, i.e. a new bag began to fly.
    std::vector<int> RunAndRecordHandOuts(int frames) {
        std::vector<int> at;
        int flying = inventory->FlyingCount() + inventory->ItemsCount();
        for (int f = 1; f <= frames; ++f) {
            Step(1, 0.125f);
            // A landing bag moves from the flying count to the items count and leaves the sum
            // unchanged, so only a new departure raises it.
            int now = inventory->FlyingCount() + inventory->ItemsCount();
            if (now > flying) at.push_back(f);
            flying = now;
        }
        return at;
    }
};

TEST_F(StorageTest, OneBagPerTakeIntervalUntilTheInventoryIsFull) {
    BuildFloor(3, 0.5f);
    ASSERT_FLOAT_EQ(Storage::ItemTakeCooldown(), 0.5f);
    storage->OnPlayerEnter();
    // Twice the 12 frames that three bags need, so a fourth hand-out would show up in the list.
    auto at = RunAndRecordHandOuts(24);
    EXPECT_EQ(at, (std::vector<int>{4, 8, 12})) << "one full interval after entering, then one per interval";
    EXPECT_EQ(inventory->ItemsCount(), 3);
    EXPECT_EQ(storage->fill(), 0.0f) << "full: the fill stays at 0";
    EXPECT_EQ(storage->labelText(), "3/3");
}

TEST_F(StorageTest, LeavingMidIntervalRestartsTheFullInterval) {
    BuildFloor(3, 0.5f);
    storage->OnPlayerEnter();
    // Three frames are 0.375 of 0.5 s, a fill of 0.75. Had the storage kept that progress, the
    // first bag after re-entry would leave at frame 1 instead of 4.
    Step(3, 0.125f);
    EXPECT_NEAR(storage->fill(), 0.75f, 1e-6f);
    storage->OnPlayerExit();
    Step(2, 0.125f);
    EXPECT_EQ(storage->fill(), 0.0f);
    storage->OnPlayerEnter();
    auto at = RunAndRecordHandOuts(4);
    EXPECT_EQ(at, (std::vector<int>{4}));
}

TEST_F(StorageTest, BillsOnThePileBlockBagsButTheIntervalRuns) {
    BuildFloor(3, 0.5f);
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    billTemplate->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    world->EndTemplate();
    pile->CreateMoneyStackAtStart(10, 10, Engine::Prefab{"Bill", billTemplate});
    storage->OnPlayerEnter();
    Step(3, 0.125f);
    EXPECT_NEAR(storage->fill(), 0.75f, 1e-6f);
    EXPECT_TRUE(RunAndRecordHandOuts(12).empty());
    // 3 + 12 frames make three whole intervals of 4 frames and 3 frames of a fourth, so 0.125 s is
    // left.
    EXPECT_NEAR(storage->cooldown, 0.5f - 0.125f * 3, 1e-5f) << "the interval restarted each time it ran out";
}

TEST_F(StorageTest, ABagInFlightCountsTowardFullness) {
    // Jump 1 s, interval 0.25 s: the last free slot's bag is still flying when the next interval ends.
    Boot(R"({"jumpTime": 1.0, "jumpHeight": 1.0})");
    // Has to follow Boot, which replaces the world and the progress that BuildFloor writes to.
    BuildFloor(2, 0.25f);
    storage->OnPlayerEnter();
    auto at = RunAndRecordHandOuts(12);
    // Bags leave at frames 2 and 4 and fly for about 8 frames. At frame 6 neither has landed, so
    // counting landed bags alone would send a third.
    EXPECT_EQ(at, (std::vector<int>{2, 4}));
    EXPECT_EQ(inventory->ItemsCount() + inventory->FlyingCount(), 2);
}

TEST_F(StorageTest, TheZoneRingFillsOverTheIntervalAndEmptiesWhenNoBagCanCome) {
    BuildFloor(2, 0.5f);
    auto* ring = Make("Ring", &storage->gameObject())->AddComponent<Engine::MeshRenderer>();
    ring->kind = Engine::MaterialKind::RadialFill;
    ring->fillAmount = 1;  // as authored in a scene: a full ring
    storage->cooldownFill = ring;
    // The storage writes the ring as it steps, so one frame is needed to replace the authored 1.
    Step(1, 0.125f);
    EXPECT_EQ(ring->fillAmount, 0.0f) << "nobody in the zone";
    storage->OnPlayerEnter();
    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float want : expected) {
        Step(1, 0.125f);
        EXPECT_NEAR(ring->fillAmount, want, 1e-5f);
    }
    // 16 frames since entering: the second bag leaves at frame 8 and flies 0.25 s, about 2 frames
    // more.
    Step(13, 0.125f);  // both bags handed out and landed: full
    ASSERT_TRUE(inventory->IsFull());
    EXPECT_EQ(ring->fillAmount, 0.0f);
    inventory->RemoveBag(inventory->GetLastActiveBag());
    Step(1, 0.125f);
    EXPECT_GT(ring->fillAmount, 0.0f) << "a free slot again: the interval runs";
    storage->OnPlayerExit();
    Step(1, 0.125f);
    EXPECT_EQ(ring->fillAmount, 0.0f);
}

TEST_F(StorageTest, FillingTheLastSlotAsksForAnAdOnlyWithAutomaticAdsOff) {
    struct Case { bool noAutoFS; int requests; };
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.noAutoFS ? "noAutoFS on" : "noAutoFS off");
        Boot(DefaultSettings());
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS = c.noAutoFS;
        int requests = 0;
        // The hook belongs to the current world's services, so it is set again after each Boot.
        Brindlex::System::Progression::PurchaseServices::Of(*world).interstitialOnTrigger = [&] { ++requests; };
        BuildFloor(3, 0.5f);
        storage->OnPlayerEnter();
        Step(24, 0.125f);
        // A failed EXPECT carries on, where an ASSERT would return before the Reset below and
        // leave the static remote settings changed for later tests.
        EXPECT_TRUE(inventory->IsFull());
        EXPECT_EQ(requests, c.requests) << "one ask, when the third and last bag left the storage";
        Brindlex::System::RemoteConfigLoader::Reset();
    }
}

TEST_F(StorageTest, BadTakeTimeIsLoggedAndReplaced) {
    Engine::ScopedLogCapture log;
    Storage::SetStats(0.0f);
    EXPECT_EQ(Storage::ItemTakeCooldown(), Storage::kFallbackTakeTime);
    EXPECT_FLOAT_EQ(Storage::PitchDecreaseRate(), 0.1f / Storage::kFallbackTakeTime);
    EXPECT_TRUE(log.sink().contains("take time", Engine::LogLevel::Warning));
    Storage::SetStats(0.4f);
    // The rate is 0.1 divided by the take time: 0.1 / 0.4 = 0.25.
    EXPECT_FLOAT_EQ(Storage::PitchDecreaseRate(), 0.25f);
}

} // namespace
