#pragma once
// Walks its object along a path on the floor plane (x–z; y is left alone),
// turning towards where it goes. Moves in Update by game time, so it stands
// still at time scale 0. No avoidance of other agents.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMeshPath.h"

namespace Engine {

class NavAgent : public Component {
public:
    float speed = 3.5f;               // units per second
    float angularSpeed = 360;         // degrees per second
    float endReachedDistance = 0.5f;  // reachedEndOfPath within this much of the end
    bool updateRotation = true;
    int areaMask = -1;

    // Asks for a path to the walkable point nearest `target`; it arrives on a later frame.
    bool SetDestination(const Vector3& target);
    // Follows `path` from now on (from the agent's position to its corners).
    void SetPath(const NavMeshPath& path);
    void ResetPath();
    // Jumps to the walkable point nearest `position` (within 2 units); drops the path.
    bool Warp(const Vector3& position);

    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped) { stopped_ = stopped; }
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }

    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return pendingRequest_ != 0; }
    // Within endReachedDistance of the path's end (along the path).
    bool reachedEndOfPath() const;
    // Along the path from here to its end; infinity without a path.
    float remainingDistance() const;
    Vector3 destination() const { return destination_; }
    Vector3 velocity() const { return velocity_; }
    Vector3 steeringTarget() const;
    const NavMeshPath& path() const { return path_; }

    void Update() override;
    void OnDisable() override;
    static void Fields(FieldList<NavAgent>& f);

private:
    NavMeshPath path_;
    std::vector<float> tailLength_;  // length from corner i to the end
    size_t next_ = 0;                // the corner walked towards
    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    uint64_t pendingRequest_ = 0;
    bool hasPath_ = false;
    bool stopped_ = false;
};

} // namespace Engine
