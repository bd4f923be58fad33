#pragma once
// One simulated particle as the renderer draws it: a camera-facing quad at
// `position` (world space, or the system's local space when not simulating in
// world space), `size` units across, turned `rotation` degrees, tinted `color`.
#include "platform/core/Math.h"

namespace Engine {

struct Particle {
    Vector3 position{0};
    Vector3 velocity{0};
    float size = 0.1f;
    float startSize = 0.1f;
    Color color{1, 1, 1, 1};
    Color startColor{1, 1, 1, 1};
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
    float age = 0;              // seconds
    float lifetime = 1;         // seconds
};

} // namespace Engine
