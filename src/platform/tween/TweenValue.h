/*
 * Gives numbers, vectors, colours and rotations one set of operations: lerp for the value at an
 * eased progress, and add, sub and times for offsets. Progress is not clamped, so an overshooting
 * ease goes past the end: from 0 to 10 at 1.1 gives 11. The plain overloads win over the templates
 * for types that need their own arithmetic.
 */
#pragma once
// Arithmetic the value tweens need on every type they animate.
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace Engine::TweenValue {

inline float lerp(float a, float b, float e) { return a + (b - a) * e; }
inline double lerp(double a, double b, float e) { return a + (b - a) * e; }
// Whole numbers (money counters) round to the nearest step, as a rolling counter shows them.
inline int64_t lerp(int64_t a, int64_t b, float e) {
    // Working in double keeps differences exact up to 2^53, where float stops at 2^24. Halves
    // round away from zero: 100 to 105 at 0.5 gives 103.
    return a + static_cast<int64_t>(std::llround(static_cast<double>(b - a) * static_cast<double>(e)));
}
inline int lerp(int a, int b, float e) { return a + static_cast<int>(std::lround(static_cast<double>(b - a) * e)); }
inline Vector2 lerp(const Vector2& a, const Vector2& b, float e) { return a + (b - a) * e; }
inline Vector3 lerp(const Vector3& a, const Vector3& b, float e) { return a + (b - a) * e; }
inline Vector4 lerp(const Vector4& a, const Vector4& b, float e) { return a + (b - a) * e; }
inline Color lerp(const Color& a, const Color& b, float e) {
    return {lerp(a.r, b.r, e), lerp(a.g, b.g, e), lerp(a.b, b.b, e), lerp(a.a, b.a, e)};
}
// Shortest arc; eases that overshoot extrapolate along the same arc.
inline Quaternion lerp(const Quaternion& a, const Quaternion& b, float e) { return glm::normalize(glm::slerp(a, b, e)); }

template <class T> T add(const T& a, const T& b) { return a + b; }
inline Color add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
// Applies a first, then b. The order matters: add(b, sub(a, b)) gives a again.
inline Quaternion add(const Quaternion& a, const Quaternion& b) { return glm::normalize(b * a); }
template <class T> T sub(const T& a, const T& b) { return a - b; }
inline Color sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Quaternion sub(const Quaternion& a, const Quaternion& b) { return a * glm::inverse(b); }
// Vectors scale by a float; the whole-number and double overloads below avoid its rounding.
template <class T> T times(const T& a, int k) { return a * static_cast<float>(k); }
inline int64_t times(int64_t a, int k) { return a * k; }
inline int times(int a, int k) { return a * k; }
inline double times(double a, int k) { return a * k; }
inline Color times(const Color& a, int k) { float f = static_cast<float>(k); return {a.r * f, a.g * f, a.b * f, a.a * f}; }
// Composes the rotation k times, so 90 degrees times 3 is 270. A k of 0 or less gives no rotation.
inline Quaternion times(const Quaternion& a, int k) {
    Quaternion q(1, 0, 0, 0);
    for (int i = 0; i < k; ++i) q = a * q;
    return q;
}

} // namespace Engine::TweenValue
