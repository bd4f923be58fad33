/*
 * Flattens the sphere to one circle plus a height range, both from the same world radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/physics/FloorPlane.h"

namespace Engine {

void SphereCollider::ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const {
    const Transform& t = transform();
    Vector3 wc = t.TransformPoint(center);
    Vector3 s = FloorPlane::AbsScale(t.lossyScale());
    // The largest axis scale wins, so uneven scaling keeps it round: radius 0.5 at scale (1, 3, 2)
    // gives 1.5, and a centre at height 1 spans -0.5 to 2.5.
    float r = std::abs(radius) * std::max({s.x, s.y, s.z});
    FootprintShape shape;
    shape.circle = true;
    shape.center = FloorPlane::ToPlane(wc);
    shape.radius = r;
    out.push_back(std::move(shape));
    yMin = wc.y - r;
    yMax = wc.y + r;
}

void SphereCollider::Fields(FieldList<SphereCollider>& f) {
    // The casts retype pointers to inherited members as SphereCollider members.
    f("center", static_cast<Vector3 SphereCollider::*>(&SphereCollider::center))("radius", &SphereCollider::radius)(
        "isTrigger", static_cast<bool SphereCollider::*>(&SphereCollider::isTrigger));
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::SphereCollider)
