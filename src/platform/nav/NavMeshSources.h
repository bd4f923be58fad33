#pragma once
// What a navigation mesh is built from: walkable floor outlines and obstacle
// outlines (convex polygons on the x–z plane), plus the agent's measures.
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

struct NavMeshSources {
    struct Floor {
        std::vector<Vector2> outline;  // convex, (x, z)
        float y = 0;                   // the walking surface
        int area = 0;                  // 0 = "Walkable"
    };
    struct Obstacle {
        std::vector<Vector2> outline;  // convex, (x, z)
        float yMin = 0, yMax = 2;
    };
    std::vector<Floor> floors;
    std::vector<Obstacle> obstacles;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.3f;  // clearance kept from walls, racks and floor edges
    float agentHeight = 2;
    float maxClimb = 0.3f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
};

} // namespace Engine
