#pragma once
// The jump arc every flying thing in the store follows: straight across the
// floor, with a bump of `height` over the straight line that peaks halfway.
#include "platform/core/Math.h"

namespace Brindlex::Gameplay {

class MathParabola {
public:
    // t in [0, 1]; x and z move linearly, y is the linear height plus 4·h·t·(1 − t).
    static Engine::Vector3 Parabola(const Engine::Vector3& start, const Engine::Vector3& end, float height, float t) {
        const float y = start.y + (end.y - start.y) * t + 4.0f * height * t * (1.0f - t);
        return {start.x + (end.x - start.x) * t, y, start.z + (end.z - start.z) * t};
    }
};

} // namespace Brindlex::Gameplay
