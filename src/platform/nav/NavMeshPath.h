#pragma once
// A computed path: its corners on the floor, whether it reaches the end, its length.
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

enum class NavMeshPathStatus { Complete, Partial, Invalid };

class NavMeshPath {
public:
    std::vector<Vector3> corners;  // start point first, end point last
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;

    // Total length along the corners (0 for an invalid path).
    float length() const;
    // Where the path ends: the walkable point nearest the requested end, or, for a
    // partial path, the reachable point nearest it.
    Vector3 endPoint() const { return corners.empty() ? Vector3(0, 0, 0) : corners.back(); }
    // The path arrives at the walkable point nearest the requested end.
    bool endWalkable() const { return status == NavMeshPathStatus::Complete; }
    bool valid() const { return status != NavMeshPathStatus::Invalid && !corners.empty(); }
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
    }
};

} // namespace Engine
