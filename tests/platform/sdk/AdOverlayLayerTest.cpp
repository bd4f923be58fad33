// The ad overlay in a headless world: it takes every tap, click and key while
// open, only a tap that starts and ends on the close button closes a rewarded
// video (not watched), and it adds its draw list on top only when drawing.
#include <gtest/gtest.h>

#include "../ui/UiTestWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/AdOverlayLayer.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace AdOverlayLayerTesting {

using namespace Engine;

class AdOverlayLayerTest : public Testing::UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        sdk = env.Sdk();
        sdk->rewardedSeconds = 5;
        sdk->interstitialSeconds = 3;
        Pelmora::Attach(world);
        // A button over the whole screen: anything that leaks past the cover clicks it.
        RectTransform* under = Make("Under", {0.5f, 0.5f}, {0, 0}, {1000, 2000});
        under->gameObject().AddComponent<Image>();
        under->gameObject().AddComponent<Button>()->onClick += [this] { ++clicks; };
        Step();
    }
    void OpenRewarded() {
        Pelmora::ShowRewardedVideo(
            [this](bool watched) {
                results.push_back(watched);
                // A row refreshing its video button from the callback must see the next video on offer.
                offeredInCallback.push_back(Pelmora::IsRewardedVideoAvailable());
            },
            "test");
        ASSERT_TRUE(AdOverlayLayer::OpenOverlay());
        Step();
    }
    Vector2 CloseButton() const { return AdOverlayLayer::LayoutFor(Screen::width(), Screen::height()).closeButton.center(); }

    std::shared_ptr<FakePelmoraBackend> sdk;
    std::vector<bool> results, offeredInCallback;
    int clicks = 0;
};

TEST_F(AdOverlayLayerTest, OnlyATapOnTheCloseButtonClosesARewardedVideo) {
    const Vector2 centre{500, 1000};
    struct Case { const char* name; bool downOnClose; bool upOnClose; bool closes; };
    for (Case c : {Case{"tap elsewhere", false, false, false}, Case{"tap on close", true, true, true},
                   Case{"press on close, let go elsewhere", true, false, false},
                   Case{"press elsewhere, let go on close", false, true, false}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        offeredInCallback.clear();
        clicks = 0;
        OpenRewarded();
        script->PointerDown(c.downOnClose ? CloseButton() : centre);
        Step();
        // The press never reaches the UI or game code that reads the mouse.
        EXPECT_FALSE(input->GetMouseButton(0));
        EXPECT_FALSE(ui->IsPointerPressOnUI(kMousePointerId));
        script->PointerUp(c.upOnClose ? CloseButton() : centre);
        Step();
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(input->GetMouseButtonUp(0));
        if (c.closes) {
            EXPECT_EQ(results, std::vector<bool>{false});
            EXPECT_EQ(offeredInCallback, std::vector<bool>{true});
            EXPECT_FALSE(AdOverlayLayer::OpenOverlay());
        } else {
            EXPECT_TRUE(results.empty());
            ASSERT_TRUE(AdOverlayLayer::OpenOverlay());
            AdOverlayLayer::OpenOverlay()->Close();
            Step();
        }
        // Once it is gone the same tap reaches the game again.
        Tap(centre);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(AdOverlayLayerTest, KeysAndWhatWasHeldAreTakenWhileOpen) {
    script->KeyDown(KeyCode::W);
    script->PointerDown({500, 1000});
    Step();
    ASSERT_TRUE(input->GetKey(KeyCode::W));
    ASSERT_TRUE(ui->IsPointerPressOnUI(kMousePointerId));
    OpenRewarded();
    // Held from before: let go when the ad came up, and the button does not fire.
    EXPECT_FALSE(input->GetKey(KeyCode::W));
    EXPECT_FALSE(input->GetMouseButton(0));
    script->KeyDown(KeyCode::D);
    script->PointerUp({500, 1000});
    Step();
    EXPECT_FALSE(input->GetKey(KeyCode::D));
    EXPECT_FALSE(input->GetKeyDown(KeyCode::D));
    EXPECT_EQ(clicks, 0);
    // Watched to the end: it calls back once, with the reward.
    Step(5 * 60 + 2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(offeredInCallback, std::vector<bool>{true});
    EXPECT_FALSE(AdOverlayLayer::OpenOverlay());
    script->KeyDown(KeyCode::D);
    Step();
    EXPECT_TRUE(input->GetKey(KeyCode::D));
}

TEST_F(AdOverlayLayerTest, AnInterstitialHasNoCloseButtonAndEndsOnItsOwn) {
    int over = 0;
    Pelmora::ShowInterstitial([&] { ++over; }, true, "test");
    ASSERT_TRUE(AdOverlayLayer::OpenOverlay());
    Step();
    Tap(CloseButton());
    EXPECT_EQ(over, 0);
    EXPECT_TRUE(AdOverlayLayer::OpenOverlay());
    EXPECT_EQ(clicks, 0);
    Step(3 * 60 + 2);
    EXPECT_EQ(over, 1);
    EXPECT_FALSE(AdOverlayLayer::OpenOverlay());
}

TEST_F(AdOverlayLayerTest, DrawsItsListLastOnlyWhenTheSceneIsDrawn) {
    auto& renderer = RenderSystem::Install(world);
    Step();
    const int withoutAd = renderer.stats().overlayLists;
    ASSERT_GE(withoutAd, 1);  // the canvas under it
    OpenRewarded();
    EXPECT_EQ(renderer.stats().overlayLists, withoutAd + 1);
    renderer.drawScene = false;
    Step();
    EXPECT_EQ(renderer.stats().overlayLists, 0);
    EXPECT_TRUE(AdOverlayLayer::OpenOverlay());
}

TEST(AdOverlayLayout, CloseButtonSitsInsideEveryWindowShape) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1080, 1920}, std::pair{320, 240}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const auto l = AdOverlayLayer::LayoutFor(w, h);
        const Rect& b = l.closeButton;
        EXPECT_GE(b.x, 0);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.x + b.width, w);
        EXPECT_LE(b.y + b.height, h);
        // Above the title, so it never covers the text.
        EXPECT_GT(b.y, l.title.y + l.titleSize * 0.5f);
        EXPECT_GE(b.height, 40 * l.unit);
        // Title, seconds and note stacked without touching, all inside the window.
        EXPECT_GT(l.title.y - l.titleSize * 0.5f, l.countdown.y + l.countdownSize * 0.5f);
        EXPECT_GT(l.countdown.y - l.countdownSize * 0.5f, l.note.y + l.noteSize * 0.5f);
        EXPECT_GT(l.note.y - l.noteSize * 1.5f, 0);  // room for a wrapped second line
        EXPECT_LT(l.title.y + l.titleSize * 0.5f, h);
    }
}

} // namespace AdOverlayLayerTesting
