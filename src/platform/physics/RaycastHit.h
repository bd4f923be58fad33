#pragma once
// What a ray query found: the nearest collider, where and at what distance.
#include "platform/core/Math.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

} // namespace Engine
