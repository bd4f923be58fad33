#pragma once
// The walkable point found by a sampling query.
#include "platform/core/Math.h"

namespace Engine {

struct NavMeshHit {
    Vector3 position{0, 0, 0};
    float distance = 0;
    int area = -1;
    bool hit = false;
};

} // namespace Engine
