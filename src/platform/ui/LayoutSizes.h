#pragma once
// Minimum, preferred and flexible size of a UI element along both axes, as
// layout groups and size fitters read them.
#include "platform/core/Math.h"

namespace Engine {

struct LayoutSizes {
    Vector2 min{0, 0};
    Vector2 preferred{0, 0};
    Vector2 flexible{0, 0};
};

} // namespace Engine
