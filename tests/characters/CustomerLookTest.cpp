// How a shopper looks on its visit: the store's bags in its hands and the check
// that pops up over it while it waits at the desk.
#include <gtest/gtest.h>

#include "ShopperFixture.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

// Gives every bag of a freshly spawned shopper a renderer of its own colour (its
// first run, which dresses the bags, comes at the next step).
void GiveBagsRenderers(Customer* c, Engine::Color own) {
    for (auto& b : c->bags) b->AddComponent<Engine::MeshRenderer>()->color = own;
}

TEST(CustomerLook, BagsWearTheMaterialTheStoreNames) {
    const Engine::Color own{1, 0, 0, 1};
    struct Case {
        const char* what;
        const char* bagsMaterial;
        bool swatchExists;
        Engine::Color expected;
        bool logsError;
    };
    const Case cases[] = {
        {"the store's swatch", "TestStoreBag", true, Engine::Color::fromHex(0x123456), false},
        {"no name: the bags as authored", "", false, own, false},
        {"a missing swatch: logged, the bags as authored", "NoSuchSwatch", false, own, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Before the override: the shopper world joins this environment, which keeps it.
        BoutiqueTest::TestEnvironment env;
        Engine::ScopedLogCapture log;
        if (c.swatchExists)
            Engine::Resources::SetOverride("templates/TestStoreBag",
                                           R"({"name": "TestStoreBag", "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#123456"}]})");
        ShopperWorld w;
        w.SetUpgrades(1, 10);
        w.level->bagsMaterial = c.bagsMaterial;
        w.AddRack("Rack A", {0, 0, 5}, 3);
        Customer* shopper = w.Spawn();
        GiveBagsRenderers(shopper, own);
        w.Step(1);
        ASSERT_EQ(shopper->bags.size(), 3u);
        for (auto& b : shopper->bags) {
            EXPECT_FALSE(b->activeSelf()) << "bags are hidden until goods fly into them";
            const Engine::Color got = b->GetComponent<Engine::MeshRenderer>()->color;
            EXPECT_NEAR(got.r, c.expected.r, 1e-3f);
            EXPECT_NEAR(got.g, c.expected.g, 1e-3f);
            EXPECT_NEAR(got.b, c.expected.b, 1e-3f);
        }
        EXPECT_EQ(log.sink().contains("NoSuchSwatch", Engine::LogLevel::Error), c.logsError);
    }
}

TEST(CustomerLook, TheCheckGrowsInOverHalfASecondOvershootingOnTheWay) {
    ShopperWorld w;
    w.SetUpgrades(1, 10);
    w.AddRack("Rack A", {0, 0, 5}, 3);
    w.world->BeginTemplate();
    GameObject* check = w.world->CreateGameObject("Check");
    GameObject* bubble = w.world->CreateGameObject("Bubble", &check->transform());
    bubble->transform().setLocalScale(Vector3(2));
    w.world->EndTemplate();
    Customer* c = w.Spawn();
    c->moneyPrefab = Engine::Prefab{"Check", Engine::Ref<GameObject>(check)};
    ASSERT_TRUE(w.RunUntil([&] { return c->IsWaitingForCheck; }, 30));
    ASSERT_TRUE(c->money);
    Engine::Transform& shown = *c->money->transform().GetChild(0);
    EXPECT_LT(shown.localScale().x, 0.3f) << "it starts from nothing";
    w.RunFor(0.25f);
    // OutBack is past its end size half way through (about 1.09 of it); a plain ease is not.
    EXPECT_GT(shown.localScale().x, 2.0f);
    EXPECT_LT(shown.localScale().x, 2.0f * 1.12f);
    EXPECT_NEAR(shown.localScale().y, shown.localScale().x, 1e-5f);
    w.RunFor(0.3f);
    EXPECT_NEAR(shown.localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(shown.localScale().z, 2.0f, 1e-4f);
}

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
