#include "platform/camera/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The world direction of the view's edge point (u, v) in -1..1.
Vector3 EdgeRay(const Quaternion& rotation, const CameraLens& lens, float u, float v) {
    return rotation * Vector3(u * lens.halfTanX, v * lens.halfTanY, 1.0f);
}

struct Reach {
    float topZ = -kInf;     // furthest z offset at which the top edge gets below the wall top
    float bottomZ = kInf;   // nearest z offset at which the bottom edge meets the floor
    float xLoOffset = -kInf, xHiOffset = kInf;  // the corners' x offsets (left-most, right-most)
    float bottomWidth = 0;                      // across the floor at the bottom edge, the view's narrowest
    bool sky = false;
};

Reach ReachOf(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box) {
    Reach r;
    float leftMost = kInf, rightMost = -kInf;
    float bottomLeft = 0, bottomRight = 0;
    for (float v : {1.0f, -1.0f}) {
        for (float u : {-1.0f, 0.0f, 1.0f}) {
            const Vector3 d = EdgeRay(rotation, lens, u, v);
            const float height = v > 0 ? box.max.y : box.min.y;
            if (d.y >= -1e-6f) {
                // Level or upward: the top edge shows the sky whatever the slide;
                // a bottom edge like that never meets the floor.
                if (v > 0) r.sky = true;
                continue;
            }
            const float t = std::max(0.0f, (height - position.y) / d.y);
            const Vector3 offset = d * t;
            if (v > 0) r.topZ = std::max(r.topZ, offset.z);
            else r.bottomZ = std::min(r.bottomZ, offset.z);
            if (u != 0) {
                leftMost = std::min(leftMost, offset.x);
                rightMost = std::max(rightMost, offset.x);
                if (v < 0) (u < 0 ? bottomLeft : bottomRight) = offset.x;
            }
        }
    }
    r.xLoOffset = leftMost;
    r.xHiOffset = rightMost;
    r.bottomWidth = bottomRight - bottomLeft;
    return r;
}

// The view's vertical position (-1 bottom .. 1 top) of a point.
float ViewY(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const Vector3& point) {
    const Vector3 local = glm::conjugate(rotation) * (point - position);
    return local.z > 1e-4f ? local.y / (local.z * lens.halfTanY) : 0.0f;
}

// A view deeper than the box: the shot's z between `a` and `b` where the box's
// back wall top and its front edge sit equally far from the top and the bottom
// of the screen (perspective squeezes the far side, so the middle in world units
// would leave the front margin much wider).
float CentreDepthOnScreen(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box, float a,
                          float b) {
    auto imbalance = [&](float z) {
        const Vector3 p(position.x, position.y, z);
        const float back = ViewY(p, rotation, lens, {p.x, box.max.y, box.max.z});
        const float front = ViewY(p, rotation, lens, {p.x, box.min.y, box.min.z});
        return back + front;  // 0 when centred
    };
    float lo = std::min(a, b), hi = std::max(a, b);
    const bool loNegative = imbalance(lo) < 0;
    if (loNegative == (imbalance(hi) < 0)) return (lo + hi) / 2;
    for (int i = 0; i < 30; ++i) {
        const float mid = (lo + hi) / 2;
        ((imbalance(mid) < 0) == loNegative ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

float ClampOrCentre(float value, float lo, float hi) {
    if (!std::isfinite(lo) && !std::isfinite(hi)) return value;
    if (!std::isfinite(lo)) return std::min(value, hi);
    if (!std::isfinite(hi)) return std::max(value, lo);
    if (lo > hi) return (lo + hi) / 2;
    return std::clamp(value, lo, hi);
}

} // namespace

CameraLens CameraLens::FromProjection(const Matrix4& m) {
    CameraLens lens;
    if (std::fabs(m[0][0]) > 1e-9f) lens.halfTanX = 1.0f / m[0][0];
    if (std::fabs(m[1][1]) > 1e-9f) lens.halfTanY = 1.0f / m[1][1];
    return lens;
}

CameraFraming::Range CameraFraming::Admissible(const Vector3& position, const Quaternion& rotation, const CameraLens& lens,
                                               const CameraBox& box) {
    const Reach r = ReachOf(position, rotation, lens, box);
    Range range;
    range.skyAboveBack = r.sky;
    range.xLo = std::isfinite(r.xLoOffset) ? box.min.x - r.xLoOffset : -kInf;
    range.xHi = std::isfinite(r.xHiOffset) ? box.max.x - r.xHiOffset : kInf;
    range.zLo = std::isfinite(r.bottomZ) ? box.min.z - r.bottomZ : -kInf;
    range.zHi = !r.sky && std::isfinite(r.topZ) ? box.max.z - r.topZ : kInf;
    return range;
}

Vector3 CameraFraming::Clamp(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box) {
    if (!box.valid()) return position;
    const Range range = Admissible(position, rotation, lens, box);
    Vector3 p = position;
    p.x = ClampOrCentre(p.x, range.xLo, range.xHi);
    // With the sky in view anyway, the front of the store (the desk queue) is what
    // must not be lost: the bottom edge goes to the front.
    if (range.skyAboveBack && std::isfinite(range.zLo)) p.z = range.zLo;
    else if (std::isfinite(range.zLo) && std::isfinite(range.zHi) && range.zLo > range.zHi)
        p.z = CentreDepthOnScreen(p, rotation, lens, box, range.zHi, range.zLo);
    else p.z = ClampOrCentre(p.z, range.zLo, range.zHi);
    return p;
}

bool CameraFraming::InView(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const Vector3& point,
                           float margin) {
    const Vector3 local = glm::conjugate(rotation) * (point - position);
    if (local.z <= 1e-4f) return false;
    const float limit = 1.0f - margin;
    return std::fabs(local.x / (local.z * lens.halfTanX)) <= limit && std::fabs(local.y / (local.z * lens.halfTanY)) <= limit;
}

Vector3 CameraFraming::KeepInView(const Vector3& clamped, const Vector3& aim, const Quaternion& rotation, const CameraLens& lens,
                                  const Vector3* points, int count, float margin) {
    auto allIn = [&](const Vector3& p) {
        for (int i = 0; i < count; ++i)
            if (!InView(p, rotation, lens, points[i], margin)) return false;
        return true;
    };
    if (allIn(clamped) || !allIn(aim)) return clamped;
    // Give back the slide on one axis if that is enough (across first: the view is
    // narrowest at its bottom edge), else on both.
    const Vector3 towardAim = aim - clamped;
    const Vector3 steps[3] = {{towardAim.x, 0, 0}, {0, 0, towardAim.z}, towardAim};
    for (const Vector3& step : steps) {
        if (!allIn(clamped + step)) continue;
        float lo = 0, hi = 1;  // share of the step
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            (allIn(clamped + step * mid) ? hi : lo) = mid;
        }
        return clamped + step * hi;
    }
    return aim;
}

float CameraFraming::ViewDepth(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box) {
    const Reach r = ReachOf(position, rotation, lens, box);
    if (r.sky || !std::isfinite(r.topZ) || !std::isfinite(r.bottomZ)) return kInf;
    return r.topZ - r.bottomZ;
}

float CameraFraming::FitZoom(const Vector3& focus, const Vector3& position, const Quaternion& rotation, const CameraLens& lens,
                             float aspect, float referenceAspect, const CameraBox& box, float fitDepth) {
    if (!box.valid() || aspect <= 0) return 1;
    const float boxDepth = box.max.z - box.min.z;
    const bool wide = aspect >= 1.0f && fitDepth <= 0;
    float target = boxDepth;
    if (fitDepth > 0) {
        if (referenceAspect <= 0 || aspect <= referenceAspect) return 1;
        target = std::min(boxDepth, fitDepth);
    } else if (!wide) {
        if (referenceAspect <= 0 || aspect <= referenceAspect) return 1;
        target = std::min(boxDepth, ViewDepth(position, rotation, lens.AtAspect(referenceAspect), box));
    }
    auto fits = [&](float zoom) {
        const Vector3 p = focus + (position - focus) * zoom;
        if (!wide) return ViewDepth(p, rotation, lens, box) >= target - 1e-4f;
        // Every corner of the box, floor and wall top, in view from where the
        // shot ends up (centred, the view being bigger than the box by then).
        const Vector3 at = Clamp(p, rotation, lens, box);
        for (float x : {box.min.x, box.max.x})
            for (float y : {box.min.y, box.max.y})
                for (float z : {box.min.z, box.max.z})
                    if (!InView(at, rotation, lens, {x, y, z}, 0)) return false;
        return true;
    };
    constexpr float kMaxZoom = 8;
    if (fits(1)) return 1;
    if (!fits(kMaxZoom)) return kMaxZoom;
    float lo = 1, hi = kMaxZoom;
    for (int i = 0; i < 30; ++i) {
        const float mid = (lo + hi) / 2;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

} // namespace Engine
