#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "frame/IListExtensions.h"
#include "frame/SingletonMB.h"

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
