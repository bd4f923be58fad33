// The VIP visitor that follows the player about, and its offer of money for a
// rewarded video: watched, closed early, declined.
#include <gtest/gtest.h>

#include <functional>

#include "ShopperFixture.h"
#include "characters/OverworldVisitors.h"
#include "characters/VIPOffer.h"
#include "characters/VIP_OverworldWanderer.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "progression/PurchaseServices.h"
#include "ui/VIPWandererPopup.h"

namespace Brindlex::Gameplay::shoppers_test::vip_visitor {

// The limit matters even where nothing is multiplied. INT64_MAX converted to floating point rounds
// up to 2^63, one more than the type can hold, so the last case must saturate too.
TEST(VipOffer, MoneyGrowsWithTheStoresUnlessAMapModeIsOnAndSaturatesInsteadOfWrapping) {
    struct Case {
        int64_t money, gold;
        bool noGold, meta;
        int shops;
        int64_t wantMoney, wantGold;
    };
    // Each store after the first multiplies the money by ten, so 3 stores give 10^2 × 1000 =
    // 100000. Either flag switches this growth off and leaves the plain 1000. Gold is offered in
    // just one combination: meta on and noGold off.
    const Case cases[] = {
        {1000, 1, false, false, 1, 1000, 0},
        {1000, 1, false, false, 3, 100000, 0},
        {1000, 1, false, true, 3, 1000, 1},       // gold-bar mode: the visitor's own offer
        {1000, 1, true, true, 3, 1000, 0},        // no gold bars wins over the mode
        {1000, 1, true, false, 3, 1000, 0},
        {1000, 1, false, false, 30, INT64_MAX, 0},  // 10^29 × 1000 is far beyond money
        {1000, 1, false, false, 60, INT64_MAX, 0},  // infinite in single precision
        {INT64_MAX, 1, false, false, 1, INT64_MAX, 0},
    };
    for (const auto& c : cases) {
        const VIPOffer o = VIPOffer::Compute(c.money, c.gold, c.noGold, c.meta, c.shops);
        EXPECT_EQ(o.money, c.wantMoney) << c.money << " shops " << c.shops << " meta " << c.meta << " noGold " << c.noGold;
        EXPECT_EQ(o.gold, c.wantGold) << c.money << " shops " << c.shops << " meta " << c.meta << " noGold " << c.noGold;
    }
}

// Puts one player and one visitor on the floor and keeps the video's callback, so that a test
// decides when the video ends and how. With three stores unlocked, the visitor's offer comes to
// 100000.
struct VisitorMap {
    ShopperWorld w;
    PlayerCharacter* player = nullptr;
    PlayerMoney* wallet = nullptr;
    VIP_OverworldWanderer* vip = nullptr;
    std::function<void(bool)> pendingVideo;
    std::vector<std::string> placements;

    VisitorMap() {
        auto& map = OverworldVisitors::Of(*w.world);
        // The player starts at (0, 0, -14), about 31.2 from the first point and 5.1 from the
        // second. The nearest is deliberately not the first in the list, so picking by position in
        // the list would be noticed.
        map.vipSpawnPoints = {{20, 0, 10}, {-5, 0, -15}};
        map.vipExitPoints = {{20, 0, 10}, {-6, 0, 12}};
        map.unlockedShops = [] { return 3; };
        auto& purchase = System::Progression::PurchaseServices::Of(*w.world);
        // Nothing is answered here; the request stays open until a test calls pendingVideo. The
        // lambda holds this, so a VisitorMap must stay where it was built.
        purchase.showRewardedVideo = [this](std::function<void(bool)> done, const std::string& placement) {
            pendingVideo = std::move(done);
            placements.push_back(placement);
        };
        GameObject* p = w.world->CreateGameObject("Player");
        p->transform().setPosition({0, 0, -14});
        wallet = p->AddComponent<PlayerMoney>();
        p->AddComponent<PlayerGoldbars>();
        player = p->AddComponent<PlayerCharacter>();
        GameObject* v = w.world->CreateGameObject("VIP visitor");
        auto* agent = v->AddComponent<Engine::NavAgent>();
        agent->speed = 4;
        agent->endReachedDistance = 0.1f;
        GameObject* bubble = w.world->CreateGameObject("Bubble", &v->transform());
        vip = v->AddComponent<VIP_OverworldWanderer>();
        vip->speechBubble.reset(bubble);
        // The visitor is given no position above: by the end of this step it has taken a spawn
        // point by itself.
        w.Step(1);
    }
    float Distance() const { return glm::length(player->transform().position() - vip->transform().position()); }
    UI::VIPWandererPopup* Popup() const { return w.world->FindObjectOfType<UI::VIPWandererPopup>(); }
    // Brings the visitor up to the player and walks into it.
    UI::VIPWandererPopup* Meet() {
        // The visitor has to be seen walking first, because isWalking is also false before it has
        // reacted to the player. The player must therefore be far enough away to be followed.
        EXPECT_TRUE(w.RunUntil([&] { return vip->isWalking; }, 2));
        EXPECT_TRUE(w.RunUntil([&] { return !vip->isWalking && Distance() <= vip->minDistanceToStop + 0.01f; }, 30));
        // Stopping close by opens no popup, so the player is moved to half a unit from the visitor
        // to bring about the meeting. The result is null if no offer appeared.
        player->transform().setPosition(vip->transform().position() + Vector3(0.5f, 0, 0));
        w.Step(2);
        return Popup();
    }
};

TEST(VipVisitor, AppearsNearestThePlayerFollowsAndStopsCloseBy) {
    VisitorMap m;
    EXPECT_NEAR(glm::length(m.vip->transform().position() - Vector3(-5, 0, -15)), 0.0f, 0.2f);
    EXPECT_FALSE(m.vip->isWalking);  // within reach but not too close: stays
    // This puts about 28.3 between the two, beyond the reach within which the visitor was content
    // to stay.
    m.player->transform().setPosition({15, 0, 5});
    m.w.Step(1);
    EXPECT_TRUE(m.vip->isWalking);
    ASSERT_TRUE(m.w.RunUntil([&] { return !m.vip->isWalking; }, 30));
    EXPECT_LE(m.Distance(), m.vip->minDistanceToStop + 0.01f);
    EXPECT_EQ(m.Popup(), nullptr);
}

TEST(VipVisitor, WatchedVideoPaysTheOfferAndTheVisitorRunsOff) {
    VisitorMap m;
    m.player->transform().setPosition({15, 0, 5});
    UI::VIPWandererPopup* popup = m.Meet();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(m.vip->IsActive());
    EXPECT_EQ(popup->moneyCount, 100000);  // 3 stores: 100 × 1000
    EXPECT_EQ(popup->goldCount, 0);
    EXPECT_FALSE(popup->goldPanel->activeSelf());
    // The decline button only shows after three seconds.
    m.w.RunFor(1.2f);
    EXPECT_NEAR(popup->takeRewardButton->transform().localScale().x, 1.0f, 0.05f);
    EXPECT_EQ(popup->cancelButton->transform().localScale().x, 0.0f);
    // With the 1.2 s before it this makes 3.7 s, which leaves the button 0.7 s after its delay to
    // grow from scale 0 to 1.
    m.w.RunFor(2.5f);
    EXPECT_NEAR(popup->cancelButton->transform().localScale().x, 1.0f, 0.05f);

    const int64_t before = m.wallet->Money();
    popup->takeRewardButton->onClick.invoke();
    // Calling an empty std::function throws, so the test stops here if the click asked for no
    // video.
    ASSERT_TRUE(m.pendingVideo);
    EXPECT_EQ(m.placements, std::vector<std::string>{"VIPWandererReward"});
    // The payment depends on this answer, not on the click: true means the video was watched to
    // its end.
    m.pendingVideo(true);
    m.w.Step(1);
    EXPECT_EQ(m.wallet->Money(), before + 100000);
    EXPECT_EQ(m.Popup(), nullptr);
    EXPECT_TRUE(m.vip->IsLeaving());
    Engine::Ref<VIP_OverworldWanderer> ref(m.vip);
    // The visitor is still there after these 5.5 s and gone 1 s later, so its departure ends
    // between the two. From then on m.vip dangles and ref is the one to ask.
    m.w.RunFor(5.5f);
    EXPECT_TRUE(ref);
    m.w.RunFor(1.0f);
    EXPECT_FALSE(ref);
}

TEST(VipVisitor, VideoClosedEarlyKeepsTheOfferAndDecliningBringsItBackAfterItsCooldown) {
    VisitorMap m;
    m.player->transform().setPosition({15, 0, 5});
    UI::VIPWandererPopup* popup = m.Meet();
    ASSERT_NE(popup, nullptr);
    const int64_t before = m.wallet->Money();
    popup->takeRewardButton->onClick.invoke();
    ASSERT_TRUE(m.pendingVideo);
    // False stands for a video closed early. The very same popup must stay open and nothing is
    // paid, so the player can still try again or decline.
    m.pendingVideo(false);
    m.w.Step(1);
    EXPECT_EQ(m.Popup(), popup);  // still offered
    EXPECT_EQ(m.wallet->Money(), before);
    EXPECT_FALSE(popup->isTookReward);

    popup->cancelButton->onClick.invoke();
    m.w.Step(1);
    EXPECT_EQ(m.Popup(), nullptr);
    EXPECT_EQ(m.wallet->Money(), before);
    // Declining does not send the visitor to an exit as a payment does; it stays on the map and
    // waits out its cooldown.
    EXPECT_FALSE(m.vip->IsLeaving());
    // It ignores the player for its cooldown, even with the player standing on it.
    m.w.RunFor(9.5f);
    EXPECT_FALSE(m.vip->IsActive());
    EXPECT_EQ(m.Popup(), nullptr);
    // The player walks off; once the cooldown is over the visitor follows again.
    m.player->transform().setPosition({15, 0, 8});
    // The visitor was still inactive after 9.5 s and is active after this further second, so the
    // cooldown has to end between roughly 9.5 and 10.5 s.
    m.w.RunFor(1.0f);
    EXPECT_TRUE(m.vip->IsActive());
    EXPECT_TRUE(m.vip->isWalking);
    EXPECT_NE(m.Meet(), nullptr);  // and offers again
}

} // namespace Brindlex::Gameplay::shoppers_test::vip_visitor
