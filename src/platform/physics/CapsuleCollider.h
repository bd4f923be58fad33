#pragma once
// A capsule. Standing (direction 1, along y) it is a circle on the floor plane;
// lying along x (0) or z (2) it is a stadium.
#include "platform/physics/Collider.h"
#include "platform/core/Registry.h"

namespace Engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
    void ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const override;
    ShapeKey shapeKey() const override { return {center.x, center.y, center.z, radius, height, static_cast<float>(direction), 0, 0}; }
    static void Fields(FieldList<CapsuleCollider>& f);
};

} // namespace Engine
