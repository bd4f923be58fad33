/*
 * Plays bursts of icons, pop-up messages and rolling wallet counters on a simulated HUD, stepped
 * in hundredths of a second, and checks the numbers and timings the player would see. HudWorld
 * builds the icon and message templates first, then a canvas whose effects panel holds them as
 * prefabs; each test or case makes its own, so no animation carries over. The burst and message
 * tests call the panel directly and step the world until the effect has run out. The counter test
 * adds a wallet and its counter to the same world and reads the shown value against the balance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/TestEnvironment.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/EffectsPanel.h"
#include "ui/GoldbarsCounter.h"
#include "ui/MessageEffect.h"
#include "ui/MoneyCounter.h"

using Brindlex::UI::EffectsPanel;
using Brindlex::UI::MessageStyle;

namespace HudEffectsTests {

constexpr float kFrame = 0.01f;

// A 540x960 HUD: an effects panel over the canvas with a coin template and one
// message template per style, a counter text at the top for bursts to land on.
struct HudWorld {
    // Declared before the world, so it is set up earlier and destroyed later than the world that
    // runs in it.
    BoutiqueTest::TestEnvironment env;
    Engine::ScopedLogCapture quiet;  // no progress manager here: the wallets warn about it
    std::unique_ptr<Engine::World> world = std::make_unique<Engine::World>();
    EffectsPanel* panel = nullptr;
    Engine::RectTransform* target = nullptr;
    Engine::Text* counterText = nullptr;

    HudWorld() {
        Engine::Screen::SetSize(540, 960);
        // The templates come before the live scene because the panel's prefab fields, filled in
        // the batch below, point at them.
        world->BeginTemplate();
        auto* coin = world->CreateGameObject("Coin");
        coin->AddComponent<Engine::RectTransform>()->sizeDelta = {40, 40};
        coin->AddComponent<Engine::Image>();
        std::vector<Engine::Prefab> styles;
        // The names matter: the message tests tell which style was used by the start of the new
        // object's name.
        for (const char* name : {"Message 1", "Message 2", "Message 3"}) {
            auto* m = world->CreateGameObject(name);
            m->AddComponent<Engine::RectTransform>()->sizeDelta = {400, 60};
            auto* effect = m->AddComponent<MessageEffect>();
            // Links set here on the template are read back by the tests through each message's own
            // component.
            effect->bg.reset(m->AddComponent<Engine::Image>());
            effect->text.reset(world->CreateGameObject("Text", &m->transform())->AddComponent<Engine::Text>());
            styles.push_back(Engine::Prefab{name, m});
        }
        world->EndTemplate();

        world->BeginBatch();
        auto* canvas = world->CreateGameObject("HUD");
        canvas->AddComponent<Engine::Canvas>();
        auto* counter = world->CreateGameObject("Counter", &canvas->transform());
        target = counter->AddComponent<Engine::RectTransform>();
        target->SetAnchors({0.5f, 1}, {0.5f, 1});
        target->anchoredPosition = {0, -60};
        counterText = counter->AddComponent<Engine::Text>();
        auto* panelObject = world->CreateGameObject("Effects", &canvas->transform());
        panelObject->AddComponent<Engine::RectTransform>()->StretchToParent();
        panel = panelObject->AddComponent<EffectsPanel>();
        panel->effectPrefab = Engine::Prefab{"Coin", coin};
        panel->messageEffect = styles[0];
        panel->messageEffect2 = styles[1];
        panel->messageEffect3 = styles[2];
        world->EndBatch();
        // Five steps for the new scene to settle before a test touches the panel.
        Seconds(0.05f);
    }
    // The added 0.5 rounds to the nearest step, so a wait of one kFrame is exactly one step and a
    // float quotient just under a whole number does not lose one.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) world->Step(kFrame);
    }
};

// One burst and its outcome. The total is requested * step, whatever the number of icons: 120
// requested at 1.0 show as 50 icons, yet the text goes from 30 to 150.
struct BurstCase {
    const char* name;
    int requested;
    double step;
    std::string before;
    // Icons expected in flight straight after the call, which can be fewer than requested.
    int shown;
    std::string after;
};

// Bursts land on a number: each icon that lands raises it, in whole numbers, and
// the last one leaves it at exactly the total of the burst.
TEST(EffectsPanel, BurstsAddTheirExactTotal) {
    // The cases are chosen so that equal whole shares would go wrong. 120 over 50 icons is 2.4
    // each, and 7 over 3 is 2.33 each, where dropping the fractions would stop at 6. 3 * 2.5 gives
    // 7.5, which must end on 8.
    const BurstCase cases[] = {
        {"120 coins over 50 icons", 120, 1.0, "30", 50, "150"},
        {"a fraction per icon", 3, 2.5, "0", 3, "8"},      // 7.5 in all, to the nearest
        {"exactly 50", 50, 1.0, "7", 50, "57"},
        {"one icon", 1, 5.0, "100", 1, "105"},
        {"7 over 3: not 2 + 2 + 2", 3, 7.0 / 3.0, "0", 3, "7"},
        {"a text that is no plain number counts from 0", 10, 1.0, "1.2K", 10, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        w.counterText->SetText(c.before);
        w.panel->DoMovingElements({}, c.requested, {270, 300, 0}, w.target, nullptr, w.counterText, c.step, false);
        // The count is full as soon as the call returns, before a single step has run.
        EXPECT_EQ(w.panel->elementsInFlight(), c.shown);
        std::vector<long long> seen;
        // At most 800 steps, or 8 s, so a burst that never finishes fails the check below and does
        // not hang the test.
        for (int i = 0; i < 800 && w.panel->elementsInFlight() > 0; ++i) {
            w.Seconds(kFrame);
            char* end = nullptr;
            // A value counts only if the parse reached the end of the text. The starting text
            // "1.2K" stops at the dot and is left out, as its 1 is not a number the burst has
            // shown. Repeats are dropped, so seen holds the changes alone.
            const long long v = std::strtoll(w.counterText->text.c_str(), &end, 10);
            if (*end == '\0' && (seen.empty() || seen.back() != v)) seen.push_back(v);
        }
        EXPECT_EQ(w.panel->elementsInFlight(), 0);
        EXPECT_EQ(w.counterText->text, c.after);
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "the number only grows";
    }
}

TEST(EffectsPanel, IconsFlyToTheirTargetAndAreGone) {
    HudWorld w;
    // No text and a step of 0: this burst only flies and counts nothing.
    w.panel->DoMovingElements({}, 3, {100, 100, 0}, w.target, nullptr, nullptr, 0, false);
    w.Seconds(0.02f);
    auto coins = w.world->FindObjectsOfType<Engine::Image>();
    // Other images may be in the list, so the end is checked as three fewer than now. Having at
    // least three also keeps that unsigned subtraction from wrapping round.
    ASSERT_GE(coins.size(), 3u);
    w.Seconds(1.35f);  // the first has arrived, the last is still on its way
    EXPECT_GT(w.panel->elementsInFlight(), 0);
    w.Seconds(1.0f);
    EXPECT_EQ(w.panel->elementsInFlight(), 0);
    EXPECT_EQ(w.world->FindObjectsOfType<Engine::Image>().size(), coins.size() - 3);
}

TEST(EffectsPanel, AMessageWhileOneIsOnScreenIsDropped) {
    HudWorld w;
    auto* first = w.panel->DoTextMessageAnimation("Rack full!", MessageStyle::Style2);
    ASSERT_NE(first, nullptr);
    // rfind with position 0 can match only at the very start, so this is a prefix test that allows
    // for anything added to the copy's name.
    EXPECT_EQ(first->name().rfind("Message 2", 0), 0u) << "the style picks the template";
    EXPECT_EQ(first->GetComponent<MessageEffect>()->text->text, "Rack full!");
    // The first message blocks others from the moment of the call; no step has run in between.
    EXPECT_EQ(w.panel->DoTextMessageAnimation("Second", MessageStyle::Style1), nullptr) << "same frame";
    w.Seconds(0.8f);
    EXPECT_EQ(w.panel->DoTextMessageAnimation("Third", MessageStyle::Style3), nullptr) << "still on screen";
    auto* text = first->GetComponent<MessageEffect>()->text.get();
    EXPECT_GT(text->color.a, 0.99f) << "fully faded in";
    w.Seconds(1.0f);  // 1.4 s rise + 0.3 s fade out
    // Back at 0, the count lets the next message through. The first message's pointers must not be
    // used from here on, as its object is gone.
    EXPECT_EQ(w.panel->currentMessagesOnScreen, 0);
    auto* next = w.panel->DoTextMessageAnimation("Next", MessageStyle::Style3);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name().rfind("Message 3", 0), 0u);
}

TEST(MessageEffect, FadesInRisesAndFadesOut) {
    HudWorld w;
    auto* m = w.panel->DoTextMessageAnimation("Hello", MessageStyle::Style1);
    ASSERT_NE(m, nullptr);
    auto* effect = m->GetComponent<MessageEffect>();
    auto* rect = m->GetComponent<Engine::RectTransform>();
    // Taken before the first step, because the rise is measured from wherever the message starts.
    const float startY = rect->anchoredPosition.y;
    w.Seconds(0.02f);
    EXPECT_LT(effect->text->color.a, 0.2f);
    // 0.17 s in, part of the way through the fade in; the wide bounds leave room for the shape of
    // the curve.
    w.Seconds(0.15f);
    EXPECT_GT(effect->text->color.a, 0.3f);
    EXPECT_LT(effect->text->color.a, 0.7f);
    // 1.47 s in, just past the 1.4 s rise, so the message stands at its full height while the fade
    // out has only begun.
    w.Seconds(1.3f);
    EXPECT_NEAR(rect->anchoredPosition.y - startY, MessageEffect::kRise, 5.0f);
    w.Seconds(0.15f);
    EXPECT_LT(effect->text->color.a, 0.7f) << "fading out";
    // 1.92 s in, beyond the 1.7 s that the rise and the fade out take together.
    w.Seconds(0.3f);
    EXPECT_EQ(w.world->FindObjectsOfType<MessageEffect>().size(), 0u);
}

// Counters: every change takes over from the roll in progress, so after a burst
// of changes with their own delays the counter shows the latest balance.
struct CounterCase {
    const char* name;
    std::function<void(HudWorld&)> make;           // the wallet and its counter
    // A negative amount is spent at once and its delay is not used.
    std::function<void(HudWorld&, int64_t, float)> add;
    std::function<int64_t(HudWorld&)> shown;
    std::function<int64_t(HudWorld&)> balance;
};

TEST(HudCounters, OverlappingChangesEndOnTheLatestBalance) {
    // Shared by the callbacks below, which capture them by reference. Each case's make fills them
    // in, so it has to run before add, shown or balance, and they are valid only as long as that
    // case's world.
    Brindlex::Gameplay::PlayerMoney* money = nullptr;
    Brindlex::Gameplay::PlayerGoldbars* gold = nullptr;
    Brindlex::UI::MoneyCounter* moneyCounter = nullptr;
    Brindlex::UI::GoldbarsCounter* goldCounter = nullptr;
    const CounterCase cases[] = {
        {"money",
         [&](HudWorld& w) {
             w.world->BeginBatch();
             money = w.world->CreateGameObject("Player")->AddComponent<Brindlex::Gameplay::PlayerMoney>();
             auto* c = w.world->CreateGameObject("Money Counter");
             moneyCounter = c->AddComponent<Brindlex::UI::MoneyCounter>();
             w.world->CreateGameObject("Amount", &c->transform())->AddComponent<Engine::Text>();
             w.world->EndBatch();
         },
         [&](HudWorld&, int64_t v, float d) { v >= 0 ? money->AddMoney(v, d) : money->SpendMoney(-v); },
         [&](HudWorld&) { return moneyCounter->shownValue(); }, [&](HudWorld&) { return money->Money(); }},
        {"gold bars",
         [&](HudWorld& w) {
             w.world->BeginBatch();
             gold = w.world->CreateGameObject("Player")->AddComponent<Brindlex::Gameplay::PlayerGoldbars>();
             auto* c = w.world->CreateGameObject("Goldbars Counter");
             goldCounter = c->AddComponent<Brindlex::UI::GoldbarsCounter>();
             w.world->CreateGameObject("Amount", &c->transform())->AddComponent<Engine::Text>();
             w.world->EndBatch();
         },
         [&](HudWorld&, int64_t v, float d) { v >= 0 ? gold->AddGoldbars(v, d) : gold->SpendGoldbars(-v); },
         [&](HudWorld&) { return goldCounter->shownValue(); }, [&](HudWorld&) { return gold->Goldbars(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld w;
        c.make(w);
        w.Seconds(0.05f);
        // The balance goes 1000, 1500, 1200, 1240, while each change asks for its own roll on the
        // counter.
        c.add(w, 1000, 1.0f);  // a slow one: lands after a second
        w.Seconds(0.1f);
        c.add(w, 500, 0.0f);   // overtakes it
        w.Seconds(0.2f);
        c.add(w, -300, 0.0f);
        w.Seconds(0.1f);
        c.add(w, 40, 0.3f);
        // The wallet itself does not wait: the whole sum is there although two of the delays are
        // still running.
        ASSERT_EQ(c.balance(w), 1240);
        int64_t highest = 0;
        // 2.5 s of steps. The slow change was made 0.4 s ago, so its 1 s delay runs out about 0.6
        // s into this loop, where it could still overwrite the newer value.
        for (int i = 0; i < 250; ++i) {
            w.Seconds(kFrame);
            highest = std::max(highest, c.shown(w));
        }
        EXPECT_EQ(c.shown(w), 1240) << "not the slow roll's stale 1000";
        EXPECT_LE(highest, 1500) << "never beyond any balance the wallet had";
    }
}

} // namespace HudEffectsTests
