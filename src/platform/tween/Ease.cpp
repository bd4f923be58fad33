/*
 * Maps linear progress to eased progress, and finds a curve by its name. Both functions are
 * stateless. The back and elastic curves leave the range 0 to 1 on the way, so callers must not
 * assume a clamped result.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>


namespace Engine {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at 1, each shallower than the last. At t = 1/2.75 the first reaches 1;
// the second dips to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The size must match the list: a larger number would leave blank entries that an empty name
// matches.
constexpr std::array<std::pair<std::string_view, Ease>, 17> kNames{{
    {"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine}, {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
}};
} // namespace

float EvaluateEase(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    // Dips below zero first: t = 0.5 gives about -0.088. OutBack is the mirror image and gives
    // about 1.088 there.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
        constexpr float s = kBack * 1.525f;
        // Both halves give 0.5 at t = 0.5, so the curve has no jump.
        return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s + 1) * 2 * t - s)) / 2
                        : (std::pow(2 * t - 2, 2.0f) * ((s + 1) * (t * 2 - 2) + s) + 2) / 2;
    }
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InElastic: {
        // s is a quarter of the period p, which puts the sine at its peak at t = 1, so the result
        // there is exactly 1. OutElastic uses the same shift to start at 0.
        constexpr float p = 0.3f, s = p / 4;
        float u = t - 1;
        return -std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
    }
    case Ease::OutElastic: {
        constexpr float p = 0.3f, s = p / 4;
        return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / p) + 1;
    }
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// The match is exact, including case; on a miss, out keeps the caller's value, so a default can be
// set beforehand.
bool EaseFromName(std::string_view name, Ease& out) {
    for (auto& [n, e] : kNames)
        if (n == name) { out = e; return true; }
    return false;
}

} // namespace Engine

