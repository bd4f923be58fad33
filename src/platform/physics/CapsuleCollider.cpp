/*
 * Reduces a capsule to floor-plane shapes plus a height range. A standing one gives a single
 * circle, while a lying one gives two end circles and, if long enough, a rectangle joining them.
 * The height is the full length, round ends included.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/physics/FloorPlane.h"

namespace Engine {

void CapsuleCollider::ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const {
    const Transform& t = transform();
    Vector3 wc = t.TransformPoint(center);
    Vector3 s = FloorPlane::AbsScale(t.lossyScale());
    // Out-of-range directions fall to the nearest axis: -1 acts as x, 5 as z.
    const int axis = std::clamp(direction, 0, 2);
    if (axis == 1) {
        // The larger horizontal scale wins, because the outline must stay a circle.
        float r = std::abs(radius) * std::max(s.x, s.z);
        // Never shorter than a sphere: radius 0.5 with height 0.4 gives half 0.5, not 0.2.
        float half = std::max(std::abs(height) * s.y * 0.5f, r);
        FootprintShape c;
        c.circle = true;
        c.center = FloorPlane::ToPlane(wc);
        c.radius = r;
        out.push_back(std::move(c));
        yMin = wc.y - half;
        yMax = wc.y + half;
        return;
    }
    // Lying down: a rectangle between two end circles.
    float r = std::abs(radius) * std::max(axis == 0 ? s.z : s.x, s.y);
    float half = std::max(std::abs(height) * (axis == 0 ? s.x : s.z) * 0.5f, r);
    float angle = FloorPlane::PlaneAngle(t.rotation());
    Vector2 c = FloorPlane::ToPlane(wc);
    Vector2 along = FloorPlane::Rotate(axis == 0 ? Vector2(1, 0) : Vector2(0, 1), angle);
    Vector2 across(-along.y, along.x);
    // Distance from the middle to each end circle's centre: height 2 and radius 0.5 at scale 1
    // give 1 - 0.5 = 0.5.
    float inner = half - r;
    for (float side : {-1.0f, 1.0f}) {
        FootprintShape end;
        end.circle = true;
        end.center = c + along * (inner * side);
        end.radius = r;
        out.push_back(std::move(end));
    }
    // With no length left between the ends the circles coincide, and a rectangle would have no
    // area.
    if (inner > 1e-4f) {
        FootprintShape mid;
        mid.points = {c - along * inner - across * r, c + along * inner - across * r, c + along * inner + across * r,
                      c - along * inner + across * r};
        out.push_back(std::move(mid));
    }
    yMin = wc.y - r;
    yMax = wc.y + r;
}

void CapsuleCollider::Fields(FieldList<CapsuleCollider>& f) {
    f("center", static_cast<Vector3 CapsuleCollider::*>(&CapsuleCollider::center))("radius", &CapsuleCollider::radius)(
        "height", &CapsuleCollider::height)("direction", &CapsuleCollider::direction)(
        "isTrigger", static_cast<bool CapsuleCollider::*>(&CapsuleCollider::isTrigger));
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::CapsuleCollider)
