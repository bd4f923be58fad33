#pragma once
// Follows a computed path on the floor at a maximum speed. Asks the world's
// IPathService for the path; arrives when it stands on the last corner.
#include <vector>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class IPathService;

class PathAgent : public Engine::Component {
public:
    // Authored walking speed (units/s), the maximum the agent moves per second.
    float maxSpeed = 3.5f;
    // Stands still while set; the path is kept.
    bool isStopped = true;

    bool hasPath() const { return !corners_.empty(); }
    bool pathPending() const { return pending_ > 0; }
    bool reachedEndOfPath() const { return hasPath() && next_ >= corners_.size(); }
    Engine::Vector3 position() const;

    // The nearest walkable point (the point itself without navigation).
    Engine::Vector3 SamplePosition(const Engine::Vector3& p) const;
    // Drops the current path and asks for one to `destination`.
    void SetDestination(const Engine::Vector3& destination);
    void SetPath(std::vector<Engine::Vector3> corners);
    void ResetPath();

    void Update() override;

    static void Fields(Engine::FieldList<PathAgent>& f) { f("maxSpeed", &PathAgent::maxSpeed)("isStopped", &PathAgent::isStopped); }

private:
    IPathService* service() const;
    std::vector<Engine::Vector3> corners_;
    size_t next_ = 0;
    int pending_ = 0;
    uint64_t request_ = 0;  // only the newest answer counts
};

} // namespace Brindlex::Gameplay
