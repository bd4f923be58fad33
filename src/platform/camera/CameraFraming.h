#pragma once
// Where a shot may stand so that what it shows stays inside a box: the store's
// floor rectangle from `min` to `max`, with `max.y` the top of its walls and
// `min.y` the floor. The shot keeps its rotation and only slides; its lens is
// given as the half-tangents of the view (what the projection matrix holds).
//
// A shot's view is a fixed footprint that moves with it, so every screen edge
// gives one bound on the shot's x or z:
// - the top edge must reach below the wall top by the back wall (no sky over it),
// - the bottom edge must meet the floor inside the front edge,
// - the four corners, where they reach the wall top (top) or the floor (bottom),
//   must lie between the side walls.
// When the view is bigger than the box along an axis the shot is centred on it.
// The player comes first: KeepInView gives back as much of the slide as it takes
// for the followed character to stay in view (a perspective view is narrower at
// its bottom edge than at the back wall, so a front corner could fall outside).
//
// `FitZoom` widens a shot in a wide window: at or above a square window the whole
// depth of the box must fit; below, at least the depth the shot shows at the
// reference aspect (a portrait phone) - so the same store shows as much of itself
// in a landscape window as on the phone, instead of a thin strip. A `fitDepth`
// above 0 replaces both targets by that depth (at most the box's), at any aspect
// wider than the reference.
#include "platform/core/Math.h"

namespace Engine {

struct CameraLens {
    float halfTanX = 0.27f;  // tan of half the horizontal view angle
    float halfTanY = 0.48f;  // tan of half the vertical view angle
    // From a perspective projection matrix (column-major, OpenGL style).
    static CameraLens FromProjection(const Matrix4& projection);
    // The lens a fixed-width camera has at another aspect (width / height).
    CameraLens AtAspect(float aspect) const { return {halfTanX, halfTanX / aspect}; }
};

struct CameraBox {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    bool valid() const { return max.x > min.x && max.z > min.z && max.y >= min.y; }
};

class CameraFraming {
public:
    // The admissible range of the shot's x and z (lo > hi when the view is bigger).
    struct Range {
        float xLo = 0, xHi = 0, zLo = 0, zHi = 0;
        bool skyAboveBack = false;  // the top edge looks level or up: no slide hides the sky
    };
    static Range Admissible(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box);
    // `position` moved as little as possible into the admissible range (y kept).
    static Vector3 Clamp(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box);
    // `clamped` moved back toward `aim` (whose view has `points` in it) as little as
    // needed for every point to lie inside the view, `margin` (0..1 of the half
    // view) away from its edges.
    static Vector3 KeepInView(const Vector3& clamped, const Vector3& aim, const Quaternion& rotation, const CameraLens& lens,
                              const Vector3* points, int count, float margin);
    // Whether `point` lies inside the view from `position`, `margin` from its edges.
    static bool InView(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const Vector3& point, float margin);
    // The depth of floor-to-wall-top the view covers (translation does not change it).
    static float ViewDepth(const Vector3& position, const Quaternion& rotation, const CameraLens& lens, const CameraBox& box);
    // How far (1 = as placed) a shot looking at `focus` from `position` should back
    // off along its line of sight in a window of `aspect`, per the rule above.
    static float FitZoom(const Vector3& focus, const Vector3& position, const Quaternion& rotation, const CameraLens& lens,
                         float aspect, float referenceAspect, const CameraBox& box, float fitDepth = 0);
};

} // namespace Engine
