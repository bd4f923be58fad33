// The complaining shopper's scene at the desk, played out on a small store floor.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "ui/Pointer.h"

namespace Brindlex::Gameplay::shoppers_test::karen_scene {

struct SceneStore {
    ShopperWorld w;
    Engine::Prefab karenTemplate;
    PlayerCharacter* player = nullptr;
    explicit SceneStore() {
        w.SetUpgrades(/*bags*/ 1, /*cash*/ 10);
        karenTemplate = w.MakeShopperTemplate<Karen>("Karen");
        auto* k = karenTemplate.get()->GetComponent<Karen>();
        w.world->BeginTemplate();
        GameObject* angry = w.world->CreateGameObject("Angry", &karenTemplate.get()->transform());
        GameObject* happy = w.world->CreateGameObject("Happy", &karenTemplate.get()->transform());
        w.world->EndTemplate();
        k->angryEmoji.reset(angry);
        k->happyEmoji.reset(happy);
        player = w.AddPlayer({20, 0, 10});  // far from the desk
    }
};

TEST(KarenScene, DivertsTheLineHoldsPaymentsUntilCalmedThenEveryonePaysOnce) {
    SceneStore s;
    ShopperWorld& w = s.w;
    // Each rack holds one good, so each shopper below gets the rack added for it.
    w.AddRack("Early", {8, 0, 0}, 1);
    // An early shopper already waits at the desk when the scene starts.
    Customer* early = w.Spawn({0, 0, 0});
    ASSERT_TRUE(w.RunUntil([&] { return early->IsWaitingForCheck; }, 30));
    // The next one has a long walk from the far corner to the desk.
    FixtureRack* far = w.AddRack("Far", {21, 0, -15}, 1);
    Customer* walker = w.Spawn({0, 0, 0});
    w.Step(1);
    ASSERT_EQ(far->claimedBy, walker);
    ASSERT_TRUE(w.RunUntil([&] { return walker->IsMovingToCashbox; }, 30));
    FixtureRack* near = w.AddRack("Near", {2, 0, 3}, 1);
    Karen* karen = w.SpawnFrom<Karen>(s.karenTemplate, {0, 0, 0});
    Engine::Ref<Karen> karenRef(karen);
    ASSERT_EQ(Karen::Instance(), karen);
    w.Step(1);
    ASSERT_EQ(near->claimedBy, karen);
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->HasScandalizingKarenInQueue(); }, 10));
    EXPECT_TRUE(karen->IsMakingAScene());
    ASSERT_NE(karen->ScenePointer(), nullptr);
    EXPECT_EQ(karen->ScenePointer()->target.get(), &karen->gameObject());

    // The shopper on its way to the desk was sent behind her, giving its place back.
    EXPECT_FALSE(walker->IsMovingToCashbox);
    EXPECT_FALSE(w.desk->IsInLine(*walker));
    EXPECT_EQ(w.desk->KarensQueueLength(), 2u);

    w.RunFor(0.5f);
    EXPECT_GT(karen->Face->face()->GetBlendShapeWeight(FacialExpressions::kAngryShape), 0);
    ASSERT_NE(karen->angryEmoji.get(), nullptr);
    EXPECT_TRUE(karen->angryEmoji->activeSelf());  // her speech bubble

    // Serving from far away serves the waiting shopper, who still does not pay.
    s.player->transform().setPosition({20, 0, 10});
    w.desk->PerformPlayerActionWhenReached();
    EXPECT_FALSE(early->IsWaitingForCheck);
    w.RunFor(4);
    EXPECT_EQ(w.desk->MoneyAmount(), 0);
    EXPECT_TRUE(w.desk->HasScandalizingKarenInQueue());

    // A shopper finishing at its rack now goes to the scene line too.
    w.AddRack("Late", {10, 0, 0}, 1);
    Customer* late = w.Spawn({0, 0, 0});
    w.Step(1);
    ASSERT_NE(late->Rack(), nullptr);
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->KarensQueueLength() == 3u; }, 30));
    EXPECT_FALSE(w.desk->IsInLine(*late));

    // The player comes to the desk close to her: she calms, nobody is served in that pass.
    s.player->transform().setPosition(karen->transform().position() + Vector3(1, 0, 0));
    w.desk->PerformPlayerActionWhenReached();
    EXPECT_FALSE(w.desk->HasScandalizingKarenInQueue());
    EXPECT_FALSE(karen->IsMakingAScene());
    w.Step(1);
    EXPECT_FALSE(karen->ScenePointer());
    w.RunFor(0.5f);
    EXPECT_GT(karen->Face->face()->GetBlendShapeWeight(FacialExpressions::kHappyShape), 0);
    EXPECT_FALSE(karen->angryEmoji->activeSelf());
    EXPECT_TRUE(karen->happyEmoji->activeSelf());

    // The early shopper pays now; the line flows back to the desk, her first.
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 10; }, 5));
    ASSERT_TRUE(w.RunUntil([&] { return karen->IsWaitingForCheck; }, 10));
    int karenPays = 0;
    karen->CustomerAnimatorComponent()->AnimatorComponent()->OnStateEnter("Pay", [&karenPays] { ++karenPays; });
    ASSERT_TRUE(w.RunUntil([&] { return walker->IsWaitingForCheck && late->IsWaitingForCheck; }, 15));
    s.player->transform().setPosition({20, 0, 10});
    w.desk->PerformPlayerActionWhenReached();
    ASSERT_TRUE(w.RunUntil([&] { return w.desk->MoneyAmount() == 40; }, 10));
    ASSERT_TRUE(w.RunUntil([&] { return !karenRef; }, 30));
    EXPECT_EQ(karenPays, 1);
    EXPECT_EQ(Karen::Instance(), nullptr);
    w.RunFor(20);
    EXPECT_EQ(w.LiveShoppers(), 0u);
    EXPECT_EQ(w.desk->MoneyAmount(), 40);
    EXPECT_EQ(w.shop->customersInShop, 0);
}

TEST(KarenScene, SecondOneRemovesItselfWhileTheFirstIsInTheStore) {
    SceneStore s;
    s.w.AddRack("Rack", {2, 0, 3}, 3);
    Karen* first = s.w.SpawnFrom<Karen>(s.karenTemplate, {0, 0, 0});
    Engine::Ref<Karen> second(s.w.SpawnFrom<Karen>(s.karenTemplate, {0, 0, 0}));
    s.w.Step(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(Karen::Instance(), first);
    EXPECT_EQ(s.w.shop->customersInShop, 1);
}

TEST(KarenScene, QueuePlacesBeyondTheLastSpotShareTheLastSpot) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    GameObject* line = w.desk->karensQueueSpotsParent.get();
    ASSERT_EQ(line->transform().childCount(), 3);
    std::vector<GameObject*> spots;
    for (int i = 0; i < 5; ++i) {
        Customer* c = w.Spawn();
        spots.push_back(w.desk->TakeQueueForKaren(*c));
    }
    for (int i = 0; i < 5; ++i) {
        const int expected = std::min(i, 2);
        EXPECT_EQ(spots[static_cast<size_t>(i)], &line->transform().GetChild(expected)->gameObject()) << "shopper " << i;
    }
    EXPECT_TRUE(w.desk->AreAllPlacesTaken());
}

} // namespace Brindlex::Gameplay::shoppers_test::karen_scene
