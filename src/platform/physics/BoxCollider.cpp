/*
 * Turns boxes into outlines on the floor plane, for solid boxes and for walkable floors alike.
 * Both classes hand their centre, size and transform to one helper, which appends a single
 * four-point shape and sets the height range. The physics code calls this again when a pose or
 * size changes, so nothing is stored here.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Floor.h"

#include "platform/core/Transform.h"
#include "platform/physics/FloorPlane.h"

namespace Engine {

namespace {
void boxFootprint(const Transform& t, const Vector3& center, const Vector3& size, std::vector<FootprintShape>& out,
                  float& yMin, float& yMax) {
    Vector3 wc = t.TransformPoint(center);
    // Signs are dropped, so a mirrored scale or negative size gives the same box as its positive
    // twin.
    Vector3 half = FloorPlane::AbsScale(t.lossyScale()) * FloorPlane::AbsScale(size) * 0.5f;
    // A flat box still needs an outline Box2D accepts.
    half.x = std::max(half.x, 0.005f);
    half.z = std::max(half.z, 0.005f);
    float angle = FloorPlane::PlaneAngle(t.rotation());
    Vector2 c = FloorPlane::ToPlane(wc);
    Vector2 ax = FloorPlane::Rotate({half.x, 0}, angle);
    Vector2 az = FloorPlane::Rotate({0, half.z}, angle);
    FootprintShape s;
    // The corners run in order around the centre, so they form a convex outline at any angle.
    s.points = {c - ax - az, c + ax - az, c + ax + az, c - ax + az};
    out.push_back(std::move(s));
    yMin = wc.y - half.y;
    yMax = wc.y + half.y;
}
} // namespace

void BoxCollider::ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const {
    boxFootprint(transform(), center, size, out, yMin, yMax);
}

void BoxCollider::Fields(FieldList<BoxCollider>& f) {
    // center and isTrigger are declared in Collider, so their member pointers need a cast to this
    // class's type.
    f("center", static_cast<Vector3 BoxCollider::*>(&BoxCollider::center))(
        "size", &BoxCollider::size)("isTrigger", static_cast<bool BoxCollider::*>(&BoxCollider::isTrigger));
}

void Floor::ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const {
    boxFootprint(transform(), center, size, out, yMin, yMax);
}

float Floor::surfaceY() const {
    // Matches the yMax of boxFootprint: at scale 1, a size.y of 0.1 puts the surface 0.05 above
    // the centre.
    return transform().TransformPoint(center).y + std::abs(transform().lossyScale().y * size.y) * 0.5f;
}

void Floor::Fields(FieldList<Floor>& f) {
    f("center", static_cast<Vector3 Floor::*>(&Floor::center))("size", &Floor::size);
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::BoxCollider)
BOUTIQUE_COMPONENT(Engine::Floor)
