#pragma once
// Rounding and money arithmetic shared by the whole game.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine {

// Nearest whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1.0;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}
inline int roundToInt(float v) { return static_cast<int>(roundHalfEven(static_cast<double>(v))); }

// Money is int64; every operation saturates instead of wrapping.
namespace Money {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

inline int64_t add(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}
inline int64_t sub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
    return r;
}
inline int64_t mul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}
// A floating value to money: NaN is 0, out-of-range values clamp, the rest truncate toward zero.
inline int64_t fromDouble(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return kMax;
    if (v <= -9.2233720368547758e18) return kMin;
    return static_cast<int64_t>(v);
}
// Integer division that never divides by zero: a zero divisor gives 0.
inline int64_t div(int64_t a, int64_t b) {
    if (b == 0) return 0;
    if (a == kMin && b == -1) return kMax;
    return a / b;
}
} // namespace Money

} // namespace Engine
