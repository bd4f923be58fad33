#pragma once
// Marks a box (a mesh's bounds, say) as something the navigation mesh goes around,
// for objects that carry no solid collider.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Engine {

class NavMeshObstacle : public Component {
public:
    Vector3 center{0, 1, 0};
    Vector3 size{1, 2, 1};
    static void Fields(FieldList<NavMeshObstacle>& f);
};

} // namespace Engine
