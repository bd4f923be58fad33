#pragma once
// The mapping between the 3D world and the floor plane: (x, z) -> (x, y) of a
// 2D vector, and a turn about +y by yaw -> a 2D rotation by -yaw.
#include <cmath>

#include "platform/core/Math.h"

namespace Engine::FloorPlane {

inline Vector2 ToPlane(const Vector3& p) { return {p.x, p.z}; }

// Yaw of a rotation in radians (0 looks along +z, positive turns +z towards +x).
inline float Yaw(const Quaternion& q) {
    Vector3 f = q * Vector3(0, 0, 1);
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) {
        Vector3 r = q * Vector3(1, 0, 0);  // looking straight up or down: use the right axis
        return std::atan2(-r.z, r.x);
    }
    return std::atan2(f.x, f.z);
}

// Angle of the 2D rotation matching a yaw.
inline float PlaneAngle(const Quaternion& q) { return -Yaw(q); }

inline Vector2 Rotate(const Vector2& v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

inline Vector3 AbsScale(const Vector3& s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

} // namespace Engine::FloorPlane
