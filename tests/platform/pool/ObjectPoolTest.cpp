/*
 * Checks a pool that clones a template object, hands the clones out with Get and takes them back
 * with Return. A component on the template counts the hook calls its clones receive; the fixture
 * supplies the world, the inactive template and a parent to attach to. The tests follow a clone
 * through take, return and reuse, then destroy idle clones, the template or the pool's holder
 * behind the pool's back.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Poolable.h"

using namespace Engine;

namespace {

struct PooledBill : Component, Poolable {
    int taken = 0, returned = 0;
    void OnTakenFromPool() override { ++taken; }
    void OnReturnedToPool() override { ++returned; }
    static void Fields(FieldList<PooledBill>& f) { f("taken", &PooledBill::taken)("returned", &PooledBill::returned); }
};
BOUTIQUE_COMPONENT(PooledBill)

class PoolTest : public ::testing::Test {
protected:
    World world;
    GameObject* original = nullptr;
    // Needs world, which is declared above it and so is constructed first.
    GameObject* level = world.CreateGameObject("Level");
    void SetUp() override {
        original = world.CreateGameObject("Bill");
        original->AddComponent<PooledBill>();
        original->SetActive(false);
    }
};

TEST_F(PoolTest, ReusesReturnedCopiesAndRunsHooks) {
    ObjectPool pool(world, *original, 3);
    EXPECT_EQ(pool.createdCount(), 3);
    EXPECT_EQ(pool.idleCount(), 3);
    int gets = 0, returns = 0;
    // The callback sees a clone that is already active, though SetUp switched the template off.
    pool.onGet = [&](GameObject& g) { ++gets; EXPECT_TRUE(g.activeSelf()); };
    pool.onReturn = [&](GameObject&) { ++returns; };

    GameObject* a = pool.Get({1, 2, 3}, Quaternion(1, 0, 0, 0), &level->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().parent(), &level->transform());
    EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a->GetComponent<PooledBill>()->taken, 1);
    EXPECT_TRUE(pool.Return(a));
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(a->GetComponent<PooledBill>()->returned, 1);
    EXPECT_FALSE(pool.Return(a));  // twice would hand it out twice
    GameObject* b = pool.Get();
    // Two other copies are idle as well, so getting a back shows that the latest return goes out
    // first.
    EXPECT_EQ(b, a);
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(pool.createdCount(), 3);

    // Empty pool grows.
    std::set<GameObject*> out{b};
    // b is out, which leaves two idle: two calls use them up and the other two create, so 3 + 2 =
    // 5.
    for (int i = 0; i < 4; ++i) out.insert(pool.Get());
    EXPECT_EQ(out.size(), 5u);
    EXPECT_EQ(pool.createdCount(), 5);
}

TEST_F(PoolTest, NeverHandsOutACopyDestroyedElsewhere) {
    ObjectPool pool(world, *original, 2);
    GameObject* a = pool.Get();
    GameObject* b = pool.Get();
    pool.Return(a);
    pool.Return(b);
    world.Destroy(b);  // the scene went, or someone destroyed it by mistake
    world.DestroyImmediate(a);
    // Both copies were returned, yet neither the destroyed one nor the one passed to Destroy
    // counts as idle any more.
    EXPECT_EQ(pool.idleCount(), 0);
    GameObject* c = pool.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->alive());
    EXPECT_FALSE(c->isBeingDestroyed());
    EXPECT_NE(c, b);
    EXPECT_FALSE(pool.Return(nullptr));
}

TEST_F(PoolTest, RefusesForeignObjectsAndSurvivesALostTemplate) {
    ObjectPool pool(world, *original);
    GameObject* stranger = world.CreateGameObject("Stranger");
    {
        ScopedLogCapture log;
        EXPECT_FALSE(pool.Return(stranger));
        EXPECT_TRUE(log.sink().contains("not made by this pool"));
    }
    // No copies were asked for up front, so Get has to clone the template and has nothing to give
    // once it is lost.
    world.DestroyImmediate(original);
    ScopedLogCapture log;
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_TRUE(log.sink().contains("template is gone", LogLevel::Error));
}

TEST_F(PoolTest, WorksFromAPrefabAndItsHolderCanBeRebuilt) {
    world.BeginTemplate();
    GameObject* t = world.CreateGameObject("Coin");
    t->AddComponent<PooledBill>();
    world.EndTemplate();
    Prefab prefab{"Coin", Ref<GameObject>(t)};
    ObjectPool pool(world, prefab, 1);
    GameObject* a = pool.Get();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, t);
    EXPECT_NE(a->GetComponent<PooledBill>(), nullptr);
    // a is out at this moment, so destroying the holder doesn't take it along.
    world.DestroyImmediate(&pool.holder().gameObject());
    EXPECT_TRUE(pool.Return(a));  // a fresh holder takes it
    EXPECT_EQ(pool.Get(), a);
}

} // namespace
