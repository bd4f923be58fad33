#pragma once
// The box a confined shot keeps its view inside: a store's floor rectangle from
// `min` to `max` (world units), `min.y` the floor and `max.y` the top of the walls.
// A level scene carries one; the latest enabled one in the world counts.
//   {"type":"CameraBounds","min":[-5.9,0,-7.6],"max":[5.9,2.2,7.4]}
#include <vector>

#include "platform/camera/CameraFraming.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Engine {

class CameraBounds : public Component {
public:
    Vector3 min{-5, 0, -5};
    Vector3 max{5, 2, 5};

    static void Fields(FieldList<CameraBounds>& f) { f("min", &CameraBounds::min)("max", &CameraBounds::max); }

    CameraBox Box() const { return {min, max}; }
    // The bounds that count in `world`: the latest enabled; nullptr when none.
    static CameraBounds* Current(World& world);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
