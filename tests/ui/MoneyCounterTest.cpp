/*
 * Checks that the money counter follows the wallet: it waits out a delay, rolls to the new balance
 * and writes it in short form. CounterWorld sets up a wallet, a counter and a label in an
 * otherwise bare world, and the tests change the balance or call the counter directly, then step
 * time and compare value and text.
 */
#include <gtest/gtest.h>

#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "ui/MoneyCounter.h"

using Brindlex::Gameplay::PlayerMoney;
using Brindlex::UI::MoneyCounter;

namespace {

struct CounterWorld {
    Engine::World world;
    PlayerMoney* money = nullptr;
    MoneyCounter* counter = nullptr;
    Engine::Text* text = nullptr;
    Engine::ScopedLogCapture quiet;  // no progress manager here: the wallet warns about it

    CounterWorld() {
        world.BeginBatch();
        money = world.CreateGameObject("Player")->AddComponent<PlayerMoney>();
        auto* hud = world.CreateGameObject("Money Counter");
        counter = hud->AddComponent<MoneyCounter>();
        // The label is a child of the counter and is not linked to it by hand.
        text = world.CreateGameObject("Label", &hud->transform())->AddComponent<Engine::Text>();
        world.EndBatch();
        world.Step(1.0f / 60);
    }
    // Steps of 0.01 s; the added 0.5 keeps 0.3 s at 30 steps despite float error.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 100 + 0.5f); ++i) world.Step(0.01f);
    }
};

TEST(MoneyCounter, RollsToTheNewBalanceAfterTheDelayAndFormatsIt) {
    CounterWorld w;
    EXPECT_EQ(w.text->text, "0");
    w.money->AddMoney(20000, 0.3f);
    w.Seconds(0.25f);
    EXPECT_EQ(w.counter->shownValue(), 0) << "still waiting for the bills to land";
    w.Seconds(0.3f);  // 0.25 s into the 0.5 s roll
    // A steady roll would be near 10000 here; the wide bounds allow for easing.
    EXPECT_GT(w.counter->shownValue(), 5000);
    EXPECT_LT(w.counter->shownValue(), 15000);
    w.Seconds(0.3f);
    EXPECT_EQ(w.counter->shownValue(), 20000);
    EXPECT_EQ(w.text->text, "20K");
}

TEST(MoneyCounter, AnInterruptedRollGoesOnFromWhatIsShown) {
    CounterWorld w;
    w.money->AddMoney(1000, 0);
    w.Seconds(0.25f);
    const int64_t midway = w.counter->shownValue();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1000);
    w.money->SpendMoney(400);  // balance 600, asked for mid-roll
    w.world.Step(0.01f);
    // The roll may go up or down to 600, so the smaller of the two is the floor, less 1 for
    // rounding: from 800 it may show 599, from 500 no less than 499.
    EXPECT_GE(w.counter->shownValue(), std::min<int64_t>(midway, 600) - 1) << "no jump back to the old start";
    w.Seconds(0.6f);
    EXPECT_EQ(w.text->text, "600");
}

TEST(MoneyCounter, InstantUpdateShowsAtOnceOnlyOnce) {
    CounterWorld w;
    w.counter->InstantMoneyUpdate = true;
    w.counter->UpdateMoneyText(750, 1.0f);
    // No step has run, so the 1 s delay was skipped as well as the roll.
    EXPECT_EQ(w.text->text, "750");
    EXPECT_FALSE(w.counter->InstantMoneyUpdate);
    w.counter->UpdateMoneyText(900, 0);
    EXPECT_EQ(w.text->text, "750") << "the next change rolls again";
}

} // namespace
