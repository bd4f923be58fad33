#pragma once
// Vector types and the few conventions the game relies on:
// y is up, +z is forward, angles are degrees, Euler angles apply z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static Color fromHex(unsigned rgb, float alpha = 1) {
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
    }
    bool operator==(const Color&) const = default;
};

namespace Math {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

Quaternion euler(const Vector3& degrees);
Vector3 eulerAngles(const Quaternion& q);  // degrees, each in [0, 360)
Quaternion angleAxis(float degrees, const Vector3& axis);
Quaternion lookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
float deltaAngle(float current, float target);  // shortest signed difference, degrees
Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float sqrDistance(const Vector3& a, const Vector3& b);
} // namespace Math

} // namespace Engine
