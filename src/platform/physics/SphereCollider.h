#pragma once
// A sphere; on the floor plane a circle, over the sphere's height.
#include "platform/physics/Collider.h"
#include "platform/core/Registry.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const override;
    ShapeKey shapeKey() const override { return {center.x, center.y, center.z, radius, 0, 0, 0, 0}; }
    static void Fields(FieldList<SphereCollider>& f);
};

} // namespace Engine
