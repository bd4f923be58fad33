/*
 * Draws repeatedly from several ranges and compares the set of values seen with the exact set
 * allowed, so both a stray value and a missing one fail.
 */
#include <gtest/gtest.h>

#include <set>

#include "characters/IntRange.h"
#include "platform/core/Random.h"

namespace Brindlex::Gameplay::int_range_test {

TEST(IntRange, DrawsWithinMinToMaxLessOneAndAnUpsideDownRangeGivesItsMinimum) {
    struct Case {
        IntRange range;
        std::set<int> allowed;
    };
    const Case cases[] = {
        {{3, 6}, {3, 4, 5}},
        {{60, 61}, {60}},
        {{7, 7}, {7}},
        {{10, 5}, {10}},    // maximum below the minimum
        {{-2, -9}, {-2}},
    };
    // A fixed seed makes the 300 draws per range repeat between runs.
    Engine::Random::initState(11);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) seen.insert(c.range.Draw());
        EXPECT_EQ(seen, c.allowed) << c.range.min << ".." << c.range.max;
    }
}

} // namespace Brindlex::Gameplay::int_range_test
