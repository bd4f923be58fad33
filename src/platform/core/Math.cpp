#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion euler(const Vector3& d) {
    // Rotate about z first, then x, then y (so yaw is applied last). Most turns are about
    // one axis (a swinging leg, a yaw): a zero angle's factor is the identity, and leaving
    // it out gives the same numbers without its sine, cosine and product. The factors are
    // built as angleAxis builds them (its axis here is already of unit length).
    const auto turn = [](float degrees, int axis) {
        const float a = degrees * kDeg2Rad;
        const float s = std::sin(a * 0.5f);
        return Quaternion(std::cos(a * 0.5f), axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f);
    };
    Quaternion q(1, 0, 0, 0);
    bool any = false;
    const auto then = [&](float degrees, int axis) {
        if (degrees == 0) return;
        q = any ? q * turn(degrees, axis) : turn(degrees, axis);
        any = true;
    };
    then(d.y, 1);
    then(d.x, 0);
    then(d.z, 2);
    return q;
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 eulerAngles(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything into yaw
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vector3(0, 0, 1), f);
    if (glm::dot(r, r) < 1e-12f) r = Vector3(1, 0, 0);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float sqrDistance(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return glm::dot(d, d);
}

} // namespace Engine::Math
