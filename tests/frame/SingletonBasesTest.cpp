#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "frame/IListExtensions.h"
#include "frame/Singleton.h"
#include "frame/SingletonMB.h"
#include "platform/core/Log.h"

using namespace Engine;

namespace {
struct Tuner : Quillo::Pattern::SingletonMB<Tuner> {};
} // namespace

TEST(SingletonMB, FoundAmongLiveObjectsOnFirstUse) {
    World w;
    auto* holder = w.CreateGameObject("holder");
    holder->SetActive(false);  // never woke, so never registered itself
    auto* t = holder->AddComponent<Tuner>();
    EXPECT_EQ(Tuner::Instance(), t);
    w.DestroyImmediate(holder);
    EXPECT_EQ(Tuner::Instance(), nullptr);
    auto* again = w.CreateGameObject("again")->AddComponent<Tuner>();
    EXPECT_EQ(Tuner::Instance(), again);
}

TEST(Shuffle, SmallListsStayAndEveryOrderIsEquallyLikely) {
    Random r(99);
    std::vector<int> empty, one{5};
    Brindlex::Utilities::IListExtensions::Shuffle(empty, r);
    Brindlex::Utilities::IListExtensions::Shuffle(one, r);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{5});

    // A biased shuffle (j drawn from [0, n) or from (i, n)) shows up as uneven counts.
    std::map<std::vector<int>, int> seen;
    const int trials = 60000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> v{1, 2, 3};
        Brindlex::Utilities::IListExtensions::Shuffle(v, r);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen) EXPECT_NEAR(count, trials / 6, trials / 60) << order[0] << order[1] << order[2];
}

namespace {
struct Counter : Brindlex::Utilities::Singleton<Counter> {};
} // namespace

TEST(Singleton, OneInstancePerWorldAndANewWorldStartsWithNone) {
    Engine::ScopedLogCapture log;
    auto first = std::make_unique<World>();
    auto* a = first->CreateGameObject("a")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), a);
    // A duplicate in the same world is destroyed at once, with a warning.
    GameObject* dup = first->CreateGameObject("dup");
    dup->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), a);
    EXPECT_EQ(first->Find("dup"), nullptr);
    EXPECT_TRUE(log.sink().contains("dup", LogLevel::Warning));
    {
        // A second world keeps its own: it is no duplicate of the first one's.
        World second;
        EXPECT_EQ(Counter::Instance(), nullptr);
        auto* b = second.CreateGameObject("b")->AddComponent<Counter>();
        EXPECT_EQ(Counter::Instance(), b);
        EXPECT_NE(second.Find("b"), nullptr);
    }
    // The second world gone, the first one's answers again.
    EXPECT_EQ(Counter::Instance(), a);
    first.reset();
    World fresh;
    EXPECT_EQ(Counter::Instance(), nullptr);
}
