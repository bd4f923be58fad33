/*
 * Takes a player from level 1 to level 2 in a simulated store and checks what the level-up popup
 * pays, shows and holds back. LevelUpWorld puts in the level data and the fake SDK before it
 * launches the store, then builds the player, the HUD and the overlay that opens the popup from a
 * template. The tests award experience through the launch's manager, step the world until the
 * popup is there, press its buttons and read the wallets, the labels and the player's movement
 * lock. Experience icons, bar and popup follow one another, so the popup comes some time after the
 * award.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../progression/ProgressTestWorld.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/LevelXP.h"
#include "progression/XPHandler.h"
#include "services/RemoteConfigLoader.h"
#include "store/AreaBuildableObject.h"
#include "ui/CanvasMetaManager.h"
#include "ui/EffectsPanel.h"
#include "ui/LevelUpPopup.h"
#include "ui/OverlayCanvasManager.h"

using Brindlex::UI::LevelUpPopup;

namespace LevelUpPopupTests {

// A store in an experience cohort with the player, both wallets, the HUD's
// experience bar and effects, the overlay that opens the level-up popup from a
// template, and the fake SDK for the doubling video. Level 1 ends at 100 points
// and pays what the test asks.
struct LevelUpWorld {
    explicit LevelUpWorld(const std::string& level1) {
        env.meta.isMetaOn = [] { return true; };
        env.meta.customizationSeen = [] { return true; };
        Engine::Resources::SetOverride("XP_LEVELS/1", level1);
        // No test awards more than 120 points, so level 2 is never finished and there is one
        // level-up at most.
        Engine::Resources::SetOverride("XP_LEVELS/2", R"({"type": "LevelXP", "targetXP_Points": 300})");
        // Each case brings its own level 1, so levels read by an earlier case must be dropped
        // before the launch reads them again.
        Brindlex::Settings::LevelXP::ResetCache();
        Engine::Pelmora::Install(sdk);
        // The backend is installed and ready before the store starts, so the popup finds it when a
        // test presses the doubling button.
        sdk->FinishInit();
        Engine::Screen::SetSize(540, 960);
        launch = std::make_unique<ProgressTest::Launch>();
        auto& w = *launch->world;
        // The popup and the star are templates: the overlay and the effects panel below get them
        // as prefabs and make the live copies.
        w.BeginTemplate();
        auto* popupTemplate = MakePopup(w);
        auto* star = w.CreateGameObject("Star");
        star->AddComponent<Engine::RectTransform>();
        w.CreateGameObject("Amount", &star->transform())->AddComponent<Engine::Text>();
        w.EndTemplate();

        w.BeginBatch();
        handler = w.CreateGameObject("XPHandler")->AddComponent<Brindlex::System::Progression::XPHandler>();
        auto* player = w.CreateGameObject("Player");
        auto* pc = player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        money = player->AddComponent<Brindlex::Gameplay::PlayerMoney>();
        gold = player->AddComponent<Brindlex::Gameplay::PlayerGoldbars>();
        mover = player->AddComponent<Brindlex::Gameplay::Player::PlayerMover>();
        // The character reaches both wallets and the mover through these links, so all three must
        // sit on the player before the batch ends.
        pc->money.reset(money);
        pc->goldbars.reset(gold);
        pc->playerMover.reset(mover);
        auto* hud = w.CreateGameObject("HUD");
        hud->AddComponent<Engine::Canvas>();
        auto* metaObject = w.CreateGameObject("Meta", &hud->transform());
        metaObject->AddComponent<Engine::RectTransform>()->StretchToParent();
        meta = metaObject->AddComponent<Brindlex::UI::CanvasMetaManager>();
        meta->xpText.reset(w.CreateGameObject("XP Text", &metaObject->transform())->AddComponent<Engine::Text>());
        auto* fill = w.CreateGameObject("Fill", &metaObject->transform())->AddComponent<Engine::Image>();
        fill->type = Engine::ImageType::Filled;
        // The bar's progress is a fill amount, which the bar test reads as 0.5 at 50 of 100
        // points.
        meta->xpFiller.reset(fill);
        meta->textColorSeparator = "";
        auto* fx = w.CreateGameObject("Effects", &hud->transform());
        fx->AddComponent<Engine::RectTransform>()->StretchToParent();
        effects = fx->AddComponent<Brindlex::UI::EffectsPanel>();
        // With this prefab the awards fly to the bar as icons, which is what delays the bar and
        // the popup.
        effects->XPPrefab = Engine::Prefab{"Star", star};
        auto* overlayObject = w.CreateGameObject("Overlay");
        overlayObject->AddComponent<Engine::Canvas>();
        overlay = overlayObject->AddComponent<Brindlex::UI::OverlayCanvasManager>();
        overlay->rewardPanelPrefab = Engine::Prefab{"Popup", popupTemplate};
        w.EndBatch();
        launch->Step(0.1f);
        mover->TryToEnableMovement();  // the round runs: the player may walk
        // Proves that the player could walk beforehand; otherwise finding movement locked under
        // the popup would show nothing. It is an EXPECT because ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_TRUE(mover->CanMove());
    }
    // The launch is torn down while the fake SDK is still installed, and only then is the SDK
    // taken away.
    ~LevelUpWorld() {
        launch.reset();
        Engine::Pelmora::Install(nullptr);
    }
    // With withText the label is a child of the panel, so hiding the panel hides the label too.
    // Without it the caller adds its own component to the panel or leaves it bare.
    static Engine::GameObject* Panel(Engine::World& w, const char* name, Engine::GameObject* parent, bool withText) {
        auto* o = w.CreateGameObject(name, &parent->transform());
        o->AddComponent<Engine::RectTransform>();
        if (withText) w.CreateGameObject("Amount", &o->transform())->AddComponent<Engine::Text>();
        return o;
    }
    // Has to be called between BeginTemplate and EndTemplate, as its result serves as a prefab.
    // The links are set by hand, and the amounts are found through the panels that hold them.
    static Engine::GameObject* MakePopup(Engine::World& w) {
        auto* root = w.CreateGameObject("Popup");
        root->AddComponent<Engine::RectTransform>();
        auto* p = root->AddComponent<LevelUpPopup>();
        p->moneyPanel.reset(Panel(w, "Money", root, true));
        p->moneyText.reset(p->moneyPanel->GetComponentInChildren<Engine::Text>());
        p->goldPanel.reset(Panel(w, "Gold", root, true));
        p->goldText.reset(p->goldPanel->GetComponentInChildren<Engine::Text>());
        p->areaText.reset(Panel(w, "Area", root, false));
        p->newXPLevelText.reset(Panel(w, "Level", root, false)->AddComponent<Engine::Text>());
        p->doubleRewardButton.reset(Panel(w, "Double", root, false)->AddComponent<Engine::Button>());
        p->continueButton.reset(Panel(w, "Continue", root, false)->AddComponent<Engine::Button>());
        return root;
    }
    // Null while no popup is open. The template must not be found here, because LevelUp polls this
    // until it gives something.
    LevelUpPopup* Popup() const { return launch->world->FindObjectOfType<LevelUpPopup>(); }
    void Step(float s) { launch->Step(s, 0.02f); }
    // Reaches level 2 and waits for the popup.
    LevelUpPopup* LevelUp() {
        // 120 points against a target of 100: level 1 is passed with 20 to spare.
        launch->manager->AddXP_POINTS(120);
        // Waits up to 300 steps, or 6 s, for icons and bar to finish. If no popup opens the result
        // is null, which the callers assert on before using it.
        for (int i = 0; i < 300 && !Popup(); ++i) launch->world->Step(0.02f);
        Step(0.1f);
        return Popup();
    }

    ProgressTest::Environment env;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::unique_ptr<ProgressTest::Launch> launch;
    Brindlex::System::Progression::XPHandler* handler = nullptr;
    Brindlex::Gameplay::PlayerMoney* money = nullptr;
    Brindlex::Gameplay::PlayerGoldbars* gold = nullptr;
    Brindlex::Gameplay::Player::PlayerMover* mover = nullptr;
    Brindlex::UI::CanvasMetaManager* meta = nullptr;
    Brindlex::UI::EffectsPanel* effects = nullptr;
    Brindlex::UI::OverlayCanvasManager* overlay = nullptr;
};

// A level 1 reward, the store it is given in, and what the wallets and panels must show once the
// popup is open.
struct RewardCase {
    const char* name;
    std::string level1;
    bool noGoldBars;
    bool storeHasArea;
    int64_t money, gold;  // paid
    bool moneyShown, goldShown, areaShown;
};

TEST(LevelUpPopup, PaysEachKindOfReward) {
    // An area takes the place of the currency: the fourth level also names 500 and 7, yet both
    // wallets stay at 0. In the fifth the store lacks the area, so its 500 is paid after all.
    const RewardCase cases[] = {
        {"money", R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500})", false, false, 500, 0, true, false, false},
        {"money and gold bars", R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500, "hard_currency": 7})", false, false, 500, 7,
         true, true, false},
        {"gold bars off in the cohort without them", R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500, "hard_currency": 7})",
         true, false, 500, 0, true, false, false},
        {"an area: nothing paid", R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500, "hard_currency": 7, "areaToUnlock": 1})",
         false, true, 0, 0, false, false, true},
        {"an area the store does not have: the money instead",
         R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500, "areaToUnlock": 1})", false, false, 500, 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture quiet;
        LevelUpWorld w(c.level1);
        // This flag is static and outlives the world, so the end of the loop turns it off again.
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars = c.noGoldBars;
        Brindlex::Gameplay::AreaBuildableObject* area = nullptr;
        if (c.storeHasArea) {
            auto* zone = w.launch->world->CreateGameObject("Build Area1");
            area = zone->AddComponent<Brindlex::Gameplay::AreaBuildableObject>();
            // The price is far above the empty wallet, so the area cannot have been bought; if it
            // is completed at the end, the level-up did it.
            area->cost = 5000;
            area->buildObject.reset(w.launch->world->CreateGameObject("Area1"));
            w.Step(0.1f);
            ASSERT_FALSE(area->completed());
        }
        auto* popup = w.LevelUp();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(w.mover->CanMove()) << "the player waits while it is open";
        // Paid as soon as the popup is open; no button has been pressed yet.
        EXPECT_EQ(w.money->Money(), c.money);
        EXPECT_EQ(w.gold->Goldbars(), c.gold);
        EXPECT_EQ(popup->moneyPanel->activeSelf(), c.moneyShown);
        EXPECT_EQ(popup->goldPanel->activeSelf(), c.goldShown);
        EXPECT_EQ(popup->areaText->activeSelf(), c.areaShown);
        EXPECT_EQ(popup->newXPLevelText->text, "2");
        if (c.moneyShown) EXPECT_EQ(popup->moneyText->text, "500");
        popup->continueButton->Press();
        w.Step(0.1f);
        EXPECT_EQ(w.Popup(), nullptr);
        EXPECT_TRUE(w.mover->CanMove()) << "both locks released";
        // Checked after closing, since the popup only announces the area while it is open.
        if (area) EXPECT_TRUE(area->completed()) << "the level's area opened";
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars = false;
    }
}

TEST(LevelUpPopup, DoublingPaysTwiceInAllAndShowsTwiceTheAmounts) {
    Engine::ScopedLogCapture quiet;
    LevelUpWorld w(R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500, "hard_currency": 3})");
    auto* popup = w.LevelUp();
    ASSERT_NE(popup, nullptr);
    w.sdk->rewardedResult = false;  // closed early: nothing more
    popup->doubleRewardButton->Press();
    // The factor is still 1 after a video that gave no reward, and the button stays usable for the
    // second try.
    EXPECT_EQ(popup->currentFactor, 1);
    EXPECT_EQ(w.money->Money(), 500);
    w.sdk->rewardedResult = true;
    popup->doubleRewardButton->Press();
    EXPECT_EQ(popup->currentFactor, 2);
    // The second payment equals the first, not twice it: 500 + 500 money and 3 + 3 gold bars. The
    // labels show these totals.
    EXPECT_EQ(w.money->Money(), 1000);
    EXPECT_EQ(w.gold->Goldbars(), 6);
    EXPECT_EQ(popup->moneyText->text, "1000");
    EXPECT_EQ(popup->goldText->text, "6");
    // Hidden after one success, so the reward cannot be doubled again.
    EXPECT_FALSE(popup->doubleRewardButton->gameObject().activeSelf());
    popup->continueButton->Press();
    w.Step(0.1f);
    EXPECT_TRUE(w.mover->CanMove());
}

// The bar counts up only once the experience icons flying to it have landed, and
// the popup waits for them too.
TEST(LevelUpPopup, TheBarWaitsForItsIconsAndThePopupForTheBar) {
    Engine::ScopedLogCapture quiet;
    LevelUpWorld w(R"({"type": "LevelXP", "targetXP_Points": 100, "normal_currency": 500})");
    w.Step(0.1f);
    ASSERT_EQ(w.meta->shownText(), "0 / 100");
    w.launch->manager->AddXP_POINTS(20);
    // A step between the two awards makes them arrive in separate frames, each with its own icon.
    w.launch->world->Step(0.02f);
    w.launch->manager->AddXP_POINTS(30);
    w.Step(0.3f);
    EXPECT_EQ(w.meta->GetXP_PointsTOLand(), 2) << "one icon per award";
    EXPECT_EQ(w.meta->shownText(), "0 / 100") << "nothing counted while they fly";
    w.Step(2.0f);
    EXPECT_EQ(w.meta->GetXP_PointsTOLand(), 0);
    // Both awards are in at once: 20 + 30 of 100, hence the fill of one half.
    EXPECT_EQ(w.meta->shownText(), "50 / 100");
    EXPECT_NEAR(w.meta->shownFill(), 0.5f, 0.01f);
    // 50 + 60 makes 110, past the target of 100, so this award brings the level-up, but its icon
    // has to land first.
    w.launch->manager->AddXP_POINTS(60);
    w.Step(0.6f);
    EXPECT_EQ(w.Popup(), nullptr) << "not before the icon has landed";
    w.Step(2.0f);
    EXPECT_NE(w.Popup(), nullptr);
}

} // namespace LevelUpPopupTests
