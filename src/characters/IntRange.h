#pragma once
// A pair of whole numbers (min, max) as content writes them: {"min": 10, "max": 20}.
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

struct IntRange {
    int min = 0;
    int max = 1;

    // A whole number drawn uniformly from [min, max - 1]. A range whose maximum is
    // not above its minimum (a slip in the content) gives the minimum rather than
    // a number outside the range.
    int Draw() const { return max <= min ? min : Engine::Random::Range(min, max); }

    static void Fields(Engine::FieldList<IntRange>& f) { f("min", &IntRange::min)("max", &IntRange::max); }
};

} // namespace Brindlex::Gameplay
