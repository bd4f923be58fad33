// Coin icons that carry money from the store to the HUD counter: where they
// start and land, when the money they carry is credited, and what happens when
// there is no HUD to fly to.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "frame/GameSettings.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "platform/camera/Camera.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/FlyObject.h"
#include "ui/FlyingMoney.h"
#include "ui/MoneyCounter.h"
#include "ui/MoneyFlySpawner.h"

namespace {

using Brindlex::UI::FlyingMoney;
using Brindlex::UI::MoneyFlySpawner;

// The waits below are whole numbers of these steps, fine enough to stop just before and just after
// a 0.3 s landing.
constexpr float kDt = 0.01f;

class FlyingMoneyTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture quiet;  // no progress manager here: the wallet warns about it
    std::filesystem::path oldRoot;
    std::unique_ptr<Engine::World> world;
    Brindlex::Gameplay::PlayerMoney* wallet = nullptr;
    Engine::RectTransform* target = nullptr;
    Engine::Camera* camera = nullptr;

    void SetUp() override {
        // The content root is global, so the old one is kept for TearDown to put back.
        oldRoot = Engine::Resources::Root();
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        // Fixes the timings the tests count on: four coins within 0.2 s, each 0.3 s in flight. The
        // flight outlasts the spawning, so there is a moment when all four are in the air.
        Engine::Resources::SetOverride("Settings/GameSettings",
                                       R"({"moneyFly": true, "moneyFlyCount": 4, "moneyFlySpawnTime": 0.2, "moneyFlyDuration": 0.3,
                                           "flyMoneyIconPrefab": "FlyMoneyIcon"})");
        // Comes after the override, so that settings cached by an earlier test are not used here.
        Brindlex::Settings::GameSettings::ResetInstance();
        // A new in-memory store for each test keeps a saved balance from leaking in; the tests
        // expect the wallet to start at 0.
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::Screen::SetSize(540, 960);
        world = std::make_unique<Engine::World>();
    }
    void TearDown() override {
        // The world goes first, while the settings and the preference store it was built on are
        // still in place.
        world.reset();
        Engine::Resources::ClearOverrides();
        Engine::Resources::SetRoot(oldRoot);
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
    }
    // A camera over the store, the player's wallet and, when asked, the HUD counter.
    void Open(bool hud) {
        world->BeginBatch();
        auto* cam = world->CreateGameObject("Main Camera");
        cam->setTag("MainCamera");
        // 10 up and 10 back with a 45 degree tilt aims the camera at the origin, where the bursts
        // are spawned.
        cam->transform().setPosition({0, 10, -10});
        cam->transform().setRotation(Engine::Math::euler({45, 0, 0}));
        camera = cam->AddComponent<Engine::Camera>();
        wallet = world->CreateGameObject("Player")->AddComponent<Brindlex::Gameplay::PlayerMoney>();
        if (hud) {
            auto* canvas = world->CreateGameObject("HUD");
            canvas->AddComponent<Engine::Canvas>();
            auto* counterObject = world->CreateGameObject("Money Counter", &canvas->transform());
            auto* rect = counterObject->AddComponent<Engine::RectTransform>();
            // The counter hangs 40 below the top centre and is 200 wide and 60 high. The coin is
            // anchored to the middle of its left edge and moved 30 right, which puts the landing
            // point 70 left of the top centre and 70 below it (-100 + 30 and -40 - 30).
            rect->SetAnchors({0.5f, 1}, {0.5f, 1});
            rect->pivot = {0.5f, 1};
            rect->anchoredPosition = {0, -40};
            rect->sizeDelta = {200, 60};
            auto* coin = world->CreateGameObject("Coin", &counterObject->transform());
            target = coin->AddComponent<Engine::RectTransform>();
            target->SetAnchors({0, 0.5f}, {0, 0.5f});
            target->anchoredPosition = {30, 0};
            target->sizeDelta = {40, 40};
            auto* counter = counterObject->AddComponent<Brindlex::UI::MoneyCounter>();
            counter->moneyTarget = Engine::Ref<Engine::RectTransform>(target);
        }
        world->EndBatch();
        Seconds(kDt);
    }
    // Rounds to the nearest step count: 0.17 / 0.01 may come out just under 17 in floats, and a
    // plain cast would then lose a step.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world->Step(kDt);
    }
    std::vector<FlyingMoney*> Icons() const { return world->FindObjectsOfType<FlyingMoney>(); }
};

TEST_F(FlyingMoneyTest, ABurstOfCoinsCreditsItsAmountOnceWhenTheFirstCoinLands) {
    Open(true);
    MoneyFlySpawner::Spawn(*world, {0, 0, 0}, 500);
    Seconds(kDt);
    ASSERT_EQ(Icons().size(), 1u) << "the first coin leaves at once";
    EXPECT_EQ(Icons()[0]->Money(), 500);
    // Now 0.18 s after the spawn: the last coin has left and the first, due at 0.3 s, has not
    // landed.
    Seconds(0.17f);
    EXPECT_EQ(Icons().size(), 4u) << "four coins over 0.2 s";
    // The wallet check at the end rules out a second carrier, which would bring the balance to
    // 1000.
    for (auto* icon : Icons())
        if (icon->Money() != 500) EXPECT_EQ(icon->Money(), 0) << "only the first coin carries money";
    EXPECT_EQ(wallet->Money(), 0) << "nothing credited before a coin lands";
    Seconds(0.14f);  // 0.32 s: the first coin is home
    EXPECT_EQ(wallet->Money(), 500);
    // Ends at 0.82 s. The last coin was seen in the air at 0.18 s, so it is due by about 0.48 s.
    Seconds(0.5f);
    EXPECT_TRUE(Icons().empty()) << "every coin is gone once landed";
    EXPECT_EQ(wallet->Money(), 500) << "credited once";
}

TEST_F(FlyingMoneyTest, ACoinStartsOverTheStorePointAndEndsOnTheCounter) {
    Open(true);
    const Engine::Vector3 where{1, 0, 2};
    auto* icon = FlyingMoney::Spawn(*world, where, 0);
    ASSERT_NE(icon, nullptr);
    auto* rect = icon->GetComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const Engine::Vector3 start = camera->WorldToScreenPoint(where);
    // A step of no length lets the icon take its place on the canvas without moving along its
    // path.
    world->Step(0.0f);
    EXPECT_NEAR(rect->screenPosition().x, start.x, 2.0f);
    EXPECT_NEAR(rect->screenPosition().y, start.y, 2.0f);
    // Half of the 0.3 s flight, so the icon must be clear of both ends.
    Seconds(0.15f);
    const Engine::Vector2 half = rect->screenPosition(), end = target->screenPosition();
    EXPECT_GT(glm::distance(half, Engine::Vector2(start.x, start.y)), 1.0f) << "on its way";
    EXPECT_GT(glm::distance(half, end), 20.0f) << "not there yet";
    // The icon destroys itself on landing, which leaves the raw pointers dangling. The Ref turns
    // false instead, so it can be tested afterwards.
    Engine::Ref<Engine::GameObject> object(&icon->gameObject());
    Seconds(0.14f);
    ASSERT_TRUE(object);
    EXPECT_LT(glm::distance(rect->screenPosition(), end), 40.0f) << "nearly home";
    Seconds(0.05f);
    EXPECT_FALSE(object) << "landed and gone";
}

TEST_F(FlyingMoneyTest, ACollectedBillLeavesAtOnceAndItsCoinFlies) {
    Open(true);
    auto* bill = world->CreateGameObject("Bill")->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    Engine::Ref<Engine::GameObject> billObject(&bill->gameObject());
    auto* playerTarget = world->CreateGameObject("Money Target");
    bill->CollectWithoutStack(Engine::Ref<Engine::GameObject>(playerTarget));
    Seconds(kDt);
    EXPECT_FALSE(billObject) << "the bill does not jump to the player";
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_EQ(Icons()[0]->Money(), 0) << "the caller credited the bill already";
    // Past the 0.3 s flight: a coin that carries 0 lands without touching the wallet.
    Seconds(0.4f);
    EXPECT_EQ(wallet->Money(), 0);
}

TEST_F(FlyingMoneyTest, WithoutAHudTheMoneyStillArrivesAfterTheFlightTime) {
    Open(false);
    MoneyFlySpawner::Spawn(*world, {0, 0, 0}, 70);
    // 0.25 s and then 0.35 s lie on either side of the 0.3 s flight time, so the credit is shown
    // to wait for it even with no icon to watch.
    Seconds(0.25f);
    EXPECT_EQ(wallet->Money(), 0);
    Seconds(0.1f);
    EXPECT_EQ(wallet->Money(), 70);
    EXPECT_TRUE(Icons().empty());
    // A bill collected without a HUD falls back to the jump to the player.
    auto* bill = world->CreateGameObject("Bill")->AddComponent<Brindlex::Gameplay::MoneyCollectable>();
    auto* playerTarget = world->CreateGameObject("Money Target");
    bill->CollectWithoutStack(Engine::Ref<Engine::GameObject>(playerTarget));
    Seconds(kDt);
    // The bill is still there after the step, unlike with a HUD, and now carries the component
    // that moves it.
    EXPECT_NE(bill->GetComponent<Brindlex::Gameplay::FlyObject>(), nullptr);
}

} // namespace
