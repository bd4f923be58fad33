#pragma once
// A box; on the floor plane a rectangle turned by the object's yaw.
#include "platform/physics/Collider.h"
#include "platform/core/Registry.h"

namespace Engine {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    void ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const override;
    ShapeKey shapeKey() const override { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }
    static void Fields(FieldList<BoxCollider>& f);
};

} // namespace Engine
