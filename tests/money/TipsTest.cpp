// Tips dropped on the store floor: the hop to a free spot, the pick-up, the
// vanishing at the end of the life time and where the worth comes from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../store/MemoryStoreProgress.h"
#include "../store/StoreFixture.h"
#include "money/PlayerMoney.h"
#include "money/Tips.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "characters/ShopperServices.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/RemoteConfigLoader.h"

namespace TipsTests {

using Brindlex::Gameplay::PlayerMoney;
using Brindlex::Gameplay::Tips;

// Lets a test choose the VIP cash grade directly; other upgrade types keep the values of the
// in-memory store.
struct VipCashProgress : BoutiqueTest::MemoryStoreProgress {
    float vipCash = 0;
    float GetGradeValue(Brindlex::System::Progression::UpgradeType type) override {
        return type == Brindlex::System::Progression::UpgradeType::VIPCash ? vipCash : MemoryStoreProgress::GetGradeValue(type);
    }
};

// Counts success pulses, the feedback expected once per pick-up.
struct TipPulseCounter : Engine::HapticsBackend {
    int success = 0;
    void Pulse(Engine::HapticPulse p) override { success += p == Engine::HapticPulse::Success; }
};

// Open starts a new world and leaves a batch open, the test adds its objects and sets their
// fields, and EndBatch wakes them. A tip begins its hop and works out its worth in the first step
// after that, so the level, the grade and the hooks must be set before stepping. The wallet
// pointer belongs to the player of the current world and is set by MakePlayer.
class TipsTest : public BoutiqueTest::StoreFixture {
protected:
    std::shared_ptr<VipCashProgress> vip;
    std::shared_ptr<TipPulseCounter> pulses = std::make_shared<TipPulseCounter>();
    PlayerMoney* wallet = nullptr;

    void SetUp() override {
        StoreFixture::SetUp();
        Engine::Haptics::SetBackend(pulses);  // the test environment puts the null one back
    }
    // A fresh store floor (batch left open for the test's objects; then EndBatch).
    void Open(bool moneyFly = false, uint64_t seed = 1234) {
        std::string settings = DefaultSettings();
        settings.insert(1, std::string(R"("moneyRotateSpeed": 90, "moneyFly": )") + (moneyFly ? "true" : "false") + ", ");
        Boot(settings);
        // A fixed seed makes the random choice of a landing spot repeatable from run to run.
        Engine::Random::initState(seed);
        vip = std::make_shared<VipCashProgress>();
        // Registered before any object exists, so the tips find this progress when they look up
        // their grade.
        world->setService<Brindlex::Gameplay::IStoreProgress>(vip);
        world->BeginBatch();
    }
    Engine::GameObject* MakePlayer(Engine::Vector3 pos) {
        auto* g = Make("Player", nullptr, pos);
        g->setLayer(10);
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = {0, 0.9f, 0};
        wallet = g->AddComponent<PlayerMoney>();
        g->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        return g;
    }
    // A jump range of 0 makes the tip come straight down on its starting point, which tests use
    // when the place must be known. The tip starts at the height of pos and lands at height 0.
    Tips* MakeTip(Engine::Vector3 pos, float jumpRange, float jumpDuration) {
        auto* g = Make("Tips", nullptr, pos);
        g->setLayer(9);
        auto* trigger = g->AddComponent<Engine::SphereCollider>();
        trigger->radius = 0.4f;
        trigger->center = {0, 0.35f, 0};
        trigger->isTrigger = true;
        auto* tip = g->AddComponent<Tips>();
        // The anchor is a child of its own because it does the spinning while the tip's own
        // transform handles the hop and the shrinking.
        tip->anchor = Make("Anchor", g, {0, 0.38f, 0});
        tip->jumpRange = jumpRange;
        tip->jumpHeight = 1;
        tip->jumpDuration = jumpDuration;
        tip->blockingLayers = Engine::LayerBit(0);
        return tip;
    }
    Engine::BoxCollider* MakeBox(const std::string& name, int layer, Engine::Vector3 pos, Engine::Vector3 size, bool trigger = false) {
        auto* g = Make(name, nullptr, pos);
        g->setLayer(layer);
        auto* box = g->AddComponent<Engine::BoxCollider>();
        box->size = size;
        // Raised by half the height, so pos is the middle of the underside and the box stands on
        // it.
        box->center = {0, size.y / 2, 0};
        box->isTrigger = trigger;
        return box;
    }
    // Distance without the height, since the jump range limits how far a tip travels across the
    // floor.
    static float Flat(const Engine::Vector3& a, const Engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(TipsTest, TheHopLandsOnTheFloorClearOfSolidCollidersOnTheBlockingLayers) {
    // Several seeds, because one lucky spot would not show that blocked ones are turned down.
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Open(false, seed);
        // Blocking: a solid wall over x > 0. Not blocking: the floor (on a blocking layer),
        // a trigger zone and a solid box on another layer, all over x < 0.
        MakeBox("Wall", 0, {1.5f, 0, 0}, {3, 1, 8});
        MakeBox("Zone", 0, {-1.5f, 0, 0}, {3, 1, 8}, /*trigger*/ true);
        MakeBox("Other layer", 5, {-1.5f, 0, 0}, {3, 1, 8});
        auto* floor = Make("Floor", nullptr, {0, 0, 0})->AddComponent<Engine::Floor>();
        floor->size = {20, 0.1f, 20};
        floor->center = {0, -0.05f, 0};
        // Starts at x = -0.2, inside the clearance of 0.3 from the wall, so coming straight down
        // would fail the check below: the tip has to find another spot.
        Tips* tip = MakeTip({-0.2f, 1, 0}, 2.0f, 0.4f);
        world->EndBatch();
        const Engine::Vector3 start = tip->transform().position();
        Step(1);
        EXPECT_FALSE(tip->HasLanded());
        EXPECT_FALSE(tip->sphereCollider->enabled()) << "no pick-up during the hop";
        // 26 steps in all, 0.52 s, past the end of the 0.4 s hop.
        Step(25);
        ASSERT_TRUE(tip->HasLanded()) << "seed " << seed;
        EXPECT_TRUE(tip->sphereCollider->enabled());
        const Engine::Vector3 at = tip->transform().position();
        EXPECT_FLOAT_EQ(at.y, 0.0f);
        EXPECT_LE(Flat(at, start), 2.0f + 1e-4f);
        // 0.75 of the 0.4 trigger radius must be clear of the wall's face at x = 0.
        EXPECT_LE(at.x, -0.3f + 1e-4f) << "seed " << seed << " landed in the wall";
    }
}

TEST_F(TipsTest, OnACrowdedFloorTheTipStillLandsAfterFiftyBlockedTries) {
    Open();
    // Reaches 10 m to each side, far beyond the 2 m range, so no spot the tip can try is free.
    MakeBox("Crowd", 0, {0, 0, 0}, {20, 2, 20});
    Tips* tip = MakeTip({0, 1, 0}, 2.0f, 0.4f);
    world->EndBatch();
    const Engine::Vector3 start = tip->transform().position();
    // Confirms that the crowd really blocks a point within reach (1.41 m away); otherwise the
    // landing would prove nothing about the fallback.
    EXPECT_TRUE(tip->IsSpotBlocked({1, 0, 1}));
    Step(30);
    ASSERT_TRUE(tip->HasLanded());
    EXPECT_TRUE(tip->sphereCollider->enabled());
    EXPECT_FLOAT_EQ(tip->transform().position().y, 0.0f);
    EXPECT_LE(Flat(tip->transform().position(), start), 2.0f + 1e-4f);
}

TEST_F(TipsTest, WalkingIntoALandedTipCreditsItOnceWithTheHudFlightOrWithoutIt) {
    for (bool moneyFly : {false, true}) {
        Open(moneyFly);
        Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 1);
        vip->vipCash = 7.9f;
        auto* player = MakePlayer({0, 0, 0});
        // A second collider on the same player touches the tip as well, so a credit given per
        // contact would pay twice.
        Make("Hand", player, {0, 1, 0.3f})->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
        // Dropped above the player's head and falling straight down onto the player.
        Tips* tip = MakeTip({0, 1.5f, 0}, 0.0f, 0.4f);
        world->EndBatch();
        Engine::Ref<Engine::GameObject> tipObject(&tip->gameObject());
        Step(1);
        EXPECT_EQ(tip->amount, 70) << "the VIP cash grade, truncated, scaled to the store";
        // 15 steps, 0.3 s of the 0.4 s hop. The tip is by now low enough for its sphere to overlap
        // the player, so only the disabled collider prevents a pick-up.
        Step(14);
        ASSERT_TRUE(tipObject) << "moneyFly " << moneyFly << ": not picked up in the air";
        // Waits for the pick-up without fixing its exact frame, and the limit keeps a failure from
        // looping forever.
        int frames = 0;
        while (tipObject && frames < 30) Step(1), ++frames;
        ASSERT_FALSE(tipObject) << "picked up once it landed";
        EXPECT_EQ(pulses->success, 1);
        if (moneyFly) {
            EXPECT_EQ(wallet->Money(), 0) << "credited when the first icon reaches the counter";
            Step(13);  // 0.28 s of the 0.3 s flight
            EXPECT_EQ(wallet->Money(), 0);
            // Three more steps take the flight past its 0.3 s, and the credit arrives.
            Step(3);
        }
        EXPECT_EQ(wallet->Money(), 70) << "moneyFly " << moneyFly;
        // Leaves time for a late second credit, from the other collider or a later icon, to show
        // up.
        Step(30);
        EXPECT_EQ(wallet->Money(), 70) << "moneyFly " << moneyFly << ": credited once for two colliders";
        // The counter outlives the world, so it is cleared for the second round, which again
        // expects one pulse.
        pulses->success = 0;
    }
}

TEST_F(TipsTest, ATipVanishesWhenItsLifeTimeRunsOutAndStaysWithoutOne) {
    struct Case { float lifeTime; bool gone; };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        Open();
        Tips* tip = MakeTip({0, 0, 0}, 0.0f, 0.1f);
        tip->lifeTime = c.lifeTime;
        world->EndBatch();
        Engine::Ref<Engine::GameObject> tipObject(&tip->gameObject());
        // 45 * 0.02 = 0.9 s, just short of the 1 s life time: the tip is still full size and can
        // be collected.
        Step(45);
        ASSERT_TRUE(tipObject);
        EXPECT_TRUE(tip->canCollect);
        EXPECT_NEAR(tip->transform().localScale().x, 1.0f, 1e-6f);
        EXPECT_NEAR(tip->anchor->transform().localEulerAngles().y, 90.0 * world->time().time, 0.01) << "spinning at moneyRotateSpeed";
        // 51 steps, 1.02 s: the life time is over, but the shrinking has only begun.
        Step(6);  // past 1 s
        if (c.gone) {
            ASSERT_TRUE(tipObject) << "shrinking first";
            EXPECT_TRUE(tip->IsVanishing());
            EXPECT_FALSE(tip->canCollect);
            EXPECT_FALSE(tip->sphereCollider->enabled());
            EXPECT_TRUE(Engine::Tweens::IsTweening(tip->transform())) << "scaling to nothing";
            Step(16);
            EXPECT_FALSE(tipObject) << "removed once it has shrunk";
        } else {
            // Nine more seconds, to show that 0 means no limit rather than a long one.
            Step(450);
            EXPECT_TRUE(tipObject) << "a life time of 0 keeps the tip";
            EXPECT_FALSE(tip->IsVanishing());
        }
    }
}

TEST_F(TipsTest, ATipThatVanishesDuringItsHopCannotBePickedUpWhereItWouldLand) {
    Open();
    MakePlayer({0, 0, 0});
    Tips* tip = MakeTip({0, 1.5f, 0}, 0.0f, 0.3f);
    // Shorter than the 0.3 s hop, so the tip starts to vanish in the air. Landing must not switch
    // its trigger back on while it shrinks, as the player stands right below.
    tip->lifeTime = 0.05f;
    world->EndBatch();
    Engine::Ref<Engine::GameObject> tipObject(&tip->gameObject());
    Step(40);
    EXPECT_FALSE(tipObject);
    EXPECT_EQ(wallet->Money(), 0);
    EXPECT_EQ(pulses->success, 0);
}

TEST_F(TipsTest, TheWorthComesFromTheVipCashUpgradeUnlessARobberDroppedIt) {
    struct Case { bool robber; bool meta; float vipCash; int64_t expected; };
    const Case cases[] = {
        {true, false, 7.9f, 1234},  // the robber's amount is kept
        {false, false, 7.9f, 70},   // 7 (truncated) x 10 at the second store
        {false, true, 7.9f, 30},    // map mode: 0.5 x 7.9 = 3.95, truncated to 3, x the store's price factor 10
        {false, false, -2.0f, 0},   // a negative grade value gives no negative tip
    };
    for (const auto& c : cases) {
        Open();
        Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 1);
        // Set to the case's value either way, so the switch from the map case does not carry over
        // to the next.
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars = c.meta;
        Brindlex::Gameplay::ShopperServices::Of(*world).incomeDecreaseFactor = [] { return 0.5; };
        // In map mode the price factor of the store building scales the tip, not the level number.
        Brindlex::System::Progression::MetaLayerHooks::Of(*world).priceIncreaseFactor = [] { return 10.0; };
        vip->vipCash = c.vipCash;
        Tips* tip = MakeTip({0, 0, 0}, 0.0f, 0.1f);
        tip->isRobberDropable = c.robber;
        world->EndBatch();
        // Written after the tip wakes but before it starts. In the first step a robber's tip keeps
        // the number and the others replace it with their own.
        tip->amount = 1234;  // what a robber writes right after dropping it
        Step(1);
        EXPECT_EQ(tip->amount, c.expected) << "robber " << c.robber << " meta " << c.meta << " grade " << c.vipCash;
    }
    // The tip of the last case, in the world still open: no map mode and level index 1, so the
    // factor is ten.
    Tips* tip = world->FindObjectOfType<Tips>();
    ASSERT_NE(tip, nullptr);
    vip->vipCash = 12;  // the upgrade was bought
    // Without an argument the grade is read again, giving 12 * 10 = 120, so an upgrade bought
    // later can reach a tip already on the floor.
    tip->SetAmount();
    EXPECT_EQ(tip->amount, 120);
    // A given amount is used as it stands, without store scaling, except that a negative one
    // becomes 0.
    tip->SetAmount(int64_t{-5});
    EXPECT_EQ(tip->amount, 0);
    tip->SetAmount(int64_t{99});
    EXPECT_EQ(tip->amount, 99);
}

} // namespace TipsTests
