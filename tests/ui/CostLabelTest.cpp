// The price label over a build spot: what it shows for a value (at once in the
// money format, or rolled in plain digits), the bar of the paid fraction, and
// its growing while the player is close.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerCharacter.h"
#include "ui/ProgressBarCostLabel.h"

namespace CostLabelTests {

using Brindlex::UI::CostLabel;
using Brindlex::UI::ProgressBarCostLabel;

// Checks a ProgressBarCostLabel in a small world of its own, with a text and a bar as children of
// the label's object. Fresh builds that world, and Step moves it on by a chosen frame time, so
// rolls and zooms can be caught partway. Values go in through SetCostValue, which takes the
// amount, whether to show it at once, and the paid fraction. The raw pointers refer to objects of
// the current world and are replaced with it.
class CostLabelTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void Fresh(float range = 2.0f, bool grows = true) {
        // The old world goes before the new one is made, and its objects go with it. A player made
        // earlier is lost too, so Fresh has to come before MakePlayer.
        world.reset();
        world = std::make_unique<Engine::World>();
        world->BeginBatch();
        auto* g = world->CreateGameObject("Tag");
        g->transform().setLocalScale({0.8f, 0.8f, 0.8f});
        auto* text = world->CreateGameObject("Text", &g->transform());
        worldLabel = text->AddComponent<Engine::WorldLabel>();
        bar = world->CreateGameObject("Bar", &g->transform());
        bar->transform().setLocalScale({0.8f, 0.1f, 0.02f});
        label = g->AddComponent<ProgressBarCostLabel>();
        label->filledBar = bar;
        // The same as the bar's x scale set above. The bar's length is worked out from this full
        // length.
        label->filledBarStartXScale = 0.8f;
        label->playerDetectRange = range;
        // A target scale, not a factor: the label grows from 0.8 to 1.5, not to 0.8 * 1.5 = 1.2.
        label->zoomScale = 1.5f;
        label->scale = grows;
        world->EndBatch();
        Step(1, 0.02f);
    }
    void Step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    Engine::GameObject* MakePlayer(Engine::Vector3 at) {
        world->BeginBatch();
        auto* g = world->CreateGameObject("Player");
        g->transform().setPosition(at);
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        c->center = {0, 0.9f, 0};
        g->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        world->EndBatch();
        return g;
    }

    std::unique_ptr<Engine::World> world;
    ProgressBarCostLabel* label = nullptr;
    Engine::WorldLabel* worldLabel = nullptr;
    Engine::GameObject* bar = nullptr;
};

TEST_F(CostLabelTest, ShowsAValueAtOnceFormattedOrRolledInPlainDigits) {
    struct Case {
        const char* name;
        std::string shown;  // the label's text before
        int64_t value;
        bool instant;
        std::string atOnce, halfway, after;  // right away, 0.05 s later, 0.2 s later
    };
    // The amount alone does not decide the format: 15000 shown at once reads 15K, while a roll to
    // 13000 ends in plain digits.
    const Case cases[] = {
        {"instant, small: plain digits", "0", 250, true, "250", "250", "250"},
        {"instant, ten thousand and up: the money format", "0", 15000, true, "15K", "15K", "15K"},
        {"instant, millions: one decimal", "15K", 2500000, true, "2.5M", "2.5M", "2.5M"},
        {"rolled down from a plain number", "100", 40, false, "100", "70", "40"},
        {"rolled up from a plain number", "40", 100, false, "40", "70", "100"},
        {"rolled past ten thousand stays in plain digits", "9000", 13000, false, "9000", "11000", "13000"},
        {"a formatted amount is no number to roll from: plain digits at once", "15K", 12000, false, "12000", "12000", "12000"},
        {"an empty label shows plain digits at once", "", 30, false, "30", "30", "30"},
        {"a signed text is no plain number", "-5", 30, false, "30", "30", "30"},
        {"the same value changes nothing", "50", 50, false, "50", "50", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new label for each case, so no roll is left over from the one before.
        Fresh();
        // Written straight into the text object, because a roll takes its starting number from the
        // text on screen.
        worldLabel->text = c.shown;
        label->SetCostValue(c.value, c.instant, 0);
        EXPECT_EQ(label->Text(), c.atOnce);
        // Half of a roll. From 100 to 40 that is 100 - 60 / 2 = 70, and from 9000 to 13000 it is
        // 9000 + 4000 / 2 = 11000.
        Step(1, 0.05f);
        EXPECT_EQ(label->Text(), c.halfway);
        Step(3, 0.05f);
        EXPECT_EQ(label->Text(), c.after);
        EXPECT_FALSE(label->Rolling());
    }
}

TEST_F(CostLabelTest, ANewValueTakesOverARollFromWhatIsShown) {
    worldLabel->text = "100";
    label->SetCostValue(0, false, 0);
    Step(1, 0.05f);
    ASSERT_EQ(label->Text(), "50");
    // The new roll runs its full length from 50, so 0.05 s later it is halfway to 20: 50 - 30 / 2
    // = 35.
    label->SetCostValue(20, false, 0);
    Step(1, 0.05f);
    EXPECT_EQ(label->Text(), "35") << "from the 50 on screen, not from 100 or 0";
    Step(2, 0.05f);
    EXPECT_EQ(label->Text(), "20");

    // An instant value ends a roll: nothing rolls on over it.
    label->SetCostValue(500, false, 0);
    Step(1, 0.02f);
    label->SetCostValue(7, true, 0);
    // 0.25 s is longer than a whole roll, so a roll to 500 still alive would have overwritten the
    // 7.
    Step(5, 0.05f);
    EXPECT_EQ(label->Text(), "7");
}

TEST_F(CostLabelTest, TheBarEmptiesWithThePaidFraction) {
    struct Case {
        float percent, barX;
    };
    // The length is 0.8 * (1 - percent), so 0.25 paid leaves 0.6. A fraction that is not a number
    // counts as nothing paid and leaves the bar full.
    const Case cases[] = {{0.0f, 0.8f}, {0.25f, 0.6f}, {0.5f, 0.4f}, {1.0f, 0.0f},
                          // outside 0..1 (an overpaid build, a bad price) the bar stays in its range
                          {1.7f, 0.0f}, {-0.3f, 0.8f}, {std::nanf(""), 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // The value stays 10 throughout, so the bar has to follow the fraction even when the
        // number does not change. It also has to come back from 0 to 0.8, which a length scaled
        // from the current one could not do.
        label->SetCostValue(10, true, c.percent);
        EXPECT_NEAR(bar->transform().localScale().x, c.barX, 1e-5f);
        EXPECT_FLOAT_EQ(bar->transform().localScale().y, 0.1f) << "only the length changes";
    }
}

TEST_F(CostLabelTest, GrowsWhileThePlayerIsCloseAndShrinksBack) {
    // Eight units away, well outside the detection range of 2; the later move to one unit is
    // inside it.
    auto* player = MakePlayer({-8, 0, 0});
    Step(2, 0.02f);
    EXPECT_FALSE(label->PlayerClose());
    player->transform().setPosition({-1.0f, 0, 0});
    Step(20, 0.02f);  // 0.4 s: the 0.3 s zoom is done
    EXPECT_TRUE(label->PlayerClose());
    EXPECT_NEAR(label->transform().localScale().x, 1.5f, 1e-4f);
    player->transform().setPosition({-8, 0, 0});
    Step(20, 0.02f);
    EXPECT_FALSE(label->PlayerClose());
    EXPECT_NEAR(label->transform().localScale().x, 0.8f, 1e-4f) << "back to the scale it started with";
}

TEST_F(CostLabelTest, ALabelThatDoesNotGrowKeepsItsScale) {
    Fresh(2.0f, false);
    // This player starts within range instead of walking in, so closeness must be noticed without
    // a move.
    auto* player = MakePlayer({-1.0f, 0, 0});
    (void)player;
    Step(20, 0.02f);
    EXPECT_TRUE(label->PlayerClose()) << "it still hears the player";
    EXPECT_NEAR(label->transform().localScale().x, 0.8f, 1e-5f);
}

} // namespace CostLabelTests
