#pragma once
// A pair of whole numbers (min, max) as content writes them: {"min": 10, "max": 20}.
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

struct IntRange {
    int min = 0;
    int max = 1;

    static void Fields(Engine::FieldList<IntRange>& f) { f("min", &IntRange::min)("max", &IntRange::max); }
};

} // namespace Brindlex::Gameplay
