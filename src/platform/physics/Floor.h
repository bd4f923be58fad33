#pragma once
// A walkable surface: a box whose top is the floor. It never blocks and is never
// a trigger volume; the player's edge rays and the navigation mesh builder look
// for it (rays by the object's layer).
#include "platform/physics/Collider.h"
#include "platform/core/Registry.h"

namespace Engine {

class Floor : public Collider {
public:
    Vector3 size{10, 0.1f, 10};
    bool isFloor() const override { return true; }
    void ComputeFootprint(std::vector<FootprintShape>& out, float& yMin, float& yMax) const override;
    ShapeKey shapeKey() const override { return {center.x, center.y, center.z, size.x, size.y, size.z, 0, 0}; }
    // Height of the walking surface (the top of the box).
    float surfaceY() const;
    static void Fields(FieldList<Floor>& f);
};

} // namespace Engine
