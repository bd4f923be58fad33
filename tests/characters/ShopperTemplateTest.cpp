#include <gtest/gtest.h>

#include "ShopperFixture.h"

namespace Brindlex::Gameplay::shoppers_test {
namespace {

class ShopperTemplate : public ::testing::TestWithParam<const char*> {};

// The shipped shopper templates load without a complaint and make a shopper that
// goes through a whole visit.
TEST_P(ShopperTemplate, LoadsCleanlyAndVisits) {
    Engine::Resources::SetRoot(std::string(BOUTIQUE_SOURCE_DIR) + "/content");
    ShopperWorld w;
    w.SetUpgrades(3, 10);
    Engine::ScopedLogCapture log;
    Engine::Prefab prefab = Engine::SceneLoader::GetTemplate(*w.world, GetParam());
    ASSERT_TRUE(prefab);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Warning), 0);
    w.shopperTemplate = prefab;
    FixtureRack* rack = w.AddRack("Rack A", {2, 0, 5}, 5);
    Customer* c = w.Spawn();
    Engine::Ref<Customer> ref(c);
    const size_t objectsBefore = w.world->objectCount();
    w.Step(1);
    // One body is worn; the others are gone, with everything under them.
    ASSERT_EQ(c->skins.size(), 1u);
    ASSERT_TRUE(c->skins[0]);
    EXPECT_TRUE(c->skins[0]->activeInHierarchy());
    EXPECT_LT(w.world->objectCount(), objectsBefore);
    ASSERT_NE(c->Face.get(), nullptr);
    EXPECT_TRUE(c->Face->gameObject().activeInHierarchy());
    ASSERT_TRUE(w.RunUntil([&] { return c->IsWaitingForCheck; }, 30));
    EXPECT_GT(c->BagsInHand(), 0);
    EXPECT_EQ(rack->items, 5 - c->BagsInHand());
    w.desk->PerformPlayerActionWhenReached();
    ASSERT_TRUE(w.RunUntil([&] { return !ref; }, 30));
    EXPECT_EQ(w.desk->MoneyAmount(), 10 * (5 - rack->items));
    EXPECT_EQ(w.shop->customersInShop, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShopperTemplate, ::testing::Values("Shopper", "ShopperB", "VIPShopper"));

} // namespace
} // namespace Brindlex::Gameplay::shoppers_test
