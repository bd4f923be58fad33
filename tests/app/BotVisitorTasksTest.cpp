// The bot's turn with the special visitors: where it walks and what it taps,
// and the tally of what became of them.
#include <gtest/gtest.h>

#include "../characters/ShopperFixture.h"
#include "app/BotVisitorTasks.h"
#include "app/VisitorStats.h"
#include "money/PlayerMoney.h"
#include "characters/OverworldVisitors.h"
#include "characters/VIP_OverworldWanderer.h"
#include "frame/GameSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/RectTransform.h"
#include "ui/VIPWandererPopup.h"

namespace Brindlex::Gameplay::shoppers_test::bot_visitors {

// The world is declared first and so destroyed last, after the templates that were made in it. The
// player starts well away from the rack and the places where visitors are spawned.
struct BotStore {
    ShopperWorld w;
    Engine::Prefab robberTemplate;
    Engine::Prefab karenTemplate;
    PlayerCharacter* player = nullptr;
    BotStore() {
        w.SetUpgrades(1, 30);
        robberTemplate = w.MakeRobberTemplate(w.MakeTipsTemplate("Pile"));
        karenTemplate = w.MakeShopperTemplate<Karen>("Karen");
        player = w.AddPlayer({20, 0, 12});
    }
};

// One bot and one world go through all the stages in turn, so each visitor must be dealt with
// before the next: a goal left over from the robber would spoil the checks on the raging shopper.
TEST(BotVisitorTasks, ChasesARobberUntilHeRunsAndStandsBesideARagingShopperAtTheDesk) {
    BotStore s;
    App::BotVisitorTasks bot(*s.w.world);
    const Vector3 me = s.player->transform().position();
    EXPECT_FALSE(bot.Goal(me));
    EXPECT_FALSE(bot.Tap());

    s.w.AddRack("Rack", {4, 0, 4}, 6);
    Robber* r = s.w.SpawnFrom<Robber>(s.robberTemplate);
    // The reference turns false once the robber is destroyed, which the plain pointer cannot tell,
    // so the loops below ask it first.
    Engine::Ref<Robber> ref(r);
    s.w.RunFor(1);
    auto goal = bot.Goal(me);
    ASSERT_TRUE(goal);
    EXPECT_NEAR(glm::length(*goal - r->transform().position()), 0.0f, 1e-4f);
    // Walking there as the goal says catches him.
    App::VisitorStats stats;
    // The rack is about 18 m from the player, some 180 steps of 0.1 m, so 600 steps leave time for
    // a robber who moves about.
    for (int i = 0; i < 600 && ref && !r->WasCaught(); ++i) {
        if (auto g = bot.Goal(s.player->transform().position())) {
            Vector3 step = *g - s.player->transform().position();
            // Within 0.1 m he stays put, which avoids stepping past the goal and normalizing a
            // vector of zero length.
            if (glm::length(step) > 0.1f) s.player->transform().setPosition(s.player->transform().position() + glm::normalize(step) * 0.1f);
        }
        s.w.Step(1);
        // The tally learns of events by looking at the world again and again, so it has to see the
        // robber caught while he still exists.
        stats.Observe(*s.w.world);
    }
    ASSERT_TRUE(r->WasCaught());
    EXPECT_FALSE(bot.Goal(s.player->transform().position()));  // a running robber is not chased
    ASSERT_TRUE(s.w.RunUntil([&] { stats.Observe(*s.w.world); return !ref; }, 30));
    // A second look at the same world must not count him twice.
    stats.Observe(*s.w.world);
    EXPECT_EQ(stats.robbersCaught(), 1);
    EXPECT_EQ(stats.robbersEscaped(), 0);

    // The complaining shopper raging: the goal is at her side, towards the desk.
    Karen* k = s.w.SpawnFrom<Karen>(s.karenTemplate, {0, 0, 0});
    s.w.Step(2);
    k->MakeAScene();
    goal = bot.Goal(s.player->transform().position());
    ASSERT_TRUE(goal);
    const float reach = 2.0f * Settings::GameSettings::Instance()->InteractionRadius();
    // Three bounds pin the place down: no farther from her than the stand-off, near enough to calm
    // her, and no farther from the desk than she is. The 1e-3 allows for a goal exactly on a
    // bound.
    EXPECT_LE(glm::length(*goal - k->transform().position()), App::BotVisitorTasks::kCalmStandOff + 1e-3f);
    EXPECT_LT(glm::length(*goal - k->transform().position()), reach);
    EXPECT_LT(glm::length(*goal - s.w.desk->transform().position()), glm::length(k->transform().position() - s.w.desk->transform().position()) + 1e-3f);
    // With a cashier the desk is reached through the cashier's volume: the bot stands
    // there when she is within calming reach of it, and beside her when she is not.
    GameObject* reachObj = s.w.world->CreateGameObject("Cashier Reach", &s.w.desk->transform());
    auto* reachBox = reachObj->AddComponent<Engine::BoxCollider>();
    reachBox->isTrigger = true;
    s.w.desk->colliderWithCashier.reset(reachBox);
    // The volume is a child of the desk but is placed relative to her: 1.5 m away it is near
    // enough to calm her from, and the later 8 m is not.
    reachObj->transform().setPosition(k->transform().position() + Vector3(1.5f, 0, 0));
    goal = bot.Goal(s.player->transform().position());
    ASSERT_TRUE(goal);
    EXPECT_NEAR(glm::length(*goal - reachObj->transform().position()), 0.0f, 1e-4f);
    reachObj->transform().setPosition(k->transform().position() + Vector3(8, 0, 0));
    goal = bot.Goal(s.player->transform().position());
    ASSERT_TRUE(goal);
    EXPECT_LE(glm::length(*goal - k->transform().position()), App::BotVisitorTasks::kCalmStandOff + 1e-3f);
    // She has to be seen raging before CalmDown, as the tally counts the change between two looks.
    stats.Observe(*s.w.world);
    k->CalmDown();
    stats.Observe(*s.w.world);
    EXPECT_EQ(stats.karensCalmed(), 1);
    EXPECT_FALSE(bot.Goal(s.player->transform().position()));
}

// Nobody goes after the robber here, so he leaves uncaught and the same disappearance has to land
// in the other count.
TEST(BotVisitorTasks, EscapedRobberIsCountedAsEscaped) {
    BotStore s;
    s.w.AddRack("Rack", {4, 0, 4}, 2);
    Engine::Ref<Robber> ref(s.w.SpawnFrom<Robber>(s.robberTemplate));
    App::VisitorStats stats;
    ASSERT_TRUE(s.w.RunUntil([&] { stats.Observe(*s.w.world); return !ref; }, 40));
    stats.Observe(*s.w.world);
    EXPECT_EQ(stats.robbersEscaped(), 1);
    EXPECT_EQ(stats.robbersCaught(), 0);
}

TEST(BotVisitorTasks, TapsTheOffersTakeOrDeclineButtonByItsSwitchOnceItHasGrownIn) {
    // Each choice gets a world of its own, so the popup and its button delays start from the
    // beginning.
    for (const bool take : {true, false}) {
        BotStore s;
        GameObject* v = s.w.world->CreateGameObject("VIP visitor");
        v->AddComponent<Engine::NavAgent>();
        auto* vip = v->AddComponent<VIP_OverworldWanderer>();
        s.w.Step(1);
        // Reports the meeting directly instead of walking the player into the visitor; the popup
        // is looked up one step later.
        OverworldVisitors::Of(*s.w.world).CollidedWithVIP(*vip);
        s.w.Step(1);
        auto* popup = s.w.world->FindObjectOfType<UI::VIPWandererPopup>();
        ASSERT_NE(popup, nullptr);
        App::BotVisitorTasks bot(*s.w.world, {take});
        EXPECT_FALSE(bot.Tap()) << take;  // nothing has grown in yet
        // The two buttons appear after different delays, so the wait is worked out for the one
        // this bot is set to press.
        const float ready = take ? UI::VIPWandererPopup::kTakeButtonDelay : UI::VIPWandererPopup::kCancelButtonDelay;
        s.w.RunFor(ready + UI::VIPWandererPopup::kButtonGrowTime + 0.1f);
        auto tap = bot.Tap();
        ASSERT_TRUE(tap) << take;
        Engine::Button* button = take ? popup->takeRewardButton.get() : popup->cancelButton.get();
        auto* rect = button->GetComponent<Engine::RectTransform>();
        EXPECT_NEAR(tap->x, rect->screenPosition().x, 1e-3f) << take;
        EXPECT_NEAR(tap->y, rect->screenPosition().y, 1e-3f) << take;
    }
}

// Three tips vanish from the world, two by being collected and one by running out, and the tally
// must tell them apart. It counts tips and not their worth, so the result is 1 although the tip
// holds 40.
TEST(VisitorStats, CountsTipsPickedUpNotThoseThatRanOutOrTheRobbersPile) {
    ShopperWorld w;
    GameObject* p = w.world->CreateGameObject("Player");
    p->transform().setPosition({20, 0, 12});
    p->AddComponent<PlayerMoney>();
    auto* player = p->AddComponent<PlayerCharacter>();
    Engine::Prefab tipTemplate = w.MakeTipsTemplate("VipTip");
    // A lifeTime of 0 is given to the tips that must still be lying there when they are collected,
    // and 1.0 to the one that is to run out.
    auto drop = [&](Vector3 at, float life, bool robbers) {
        Tips* t = w.SpawnFrom<Tips>(tipTemplate, at);
        t->lifeTime = life;
        t->isRobberDropable = robbers;
        t->amount = 40;
        return t;
    };
    App::VisitorStats stats;
    Tips* picked = drop({0, 0, 0}, 0, false);
    Tips* expiring = drop({3, 0, 0}, 1.0f, false);
    Tips* pile = drop({6, 0, 0}, 0, true);
    Engine::Ref<Tips> expiringRef(expiring);
    // Both tips must have landed before they are collected, and the tally looks on at every check
    // so that it knows them before they go.
    ASSERT_TRUE(w.RunUntil([&] { stats.Observe(*w.world); return picked->HasLanded() && pile->HasLanded(); }, 5));
    picked->CollectBy(*player);
    // The same player collects the pile in the same way, so the robber's mark on it is all that
    // keeps it out of the count.
    pile->CollectBy(*player);
    ASSERT_TRUE(w.RunUntil([&] { stats.Observe(*w.world); return !expiringRef; }, 5));
    // Two more steps and another look give a late or double count the chance to show.
    w.Step(2);
    stats.Observe(*w.world);
    EXPECT_EQ(stats.tipsCollected(), 1);
}

} // namespace Brindlex::Gameplay::shoppers_test::bot_visitors
