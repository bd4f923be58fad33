/*
 * Walks an object along a navigation path at a fixed speed on the XZ plane, leaving its height
 * alone. SetDestination asks the NavMesh for a path, whose callback hands it to SetPath; Update
 * then moves the agent from corner to corner. The index next_ marks the corner being walked to,
 * and pendingRequest_ is nonzero while an answer is awaited, so whatever replaces or drops the
 * path cancels that request first.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/FloorPlane.h"

namespace Engine {

namespace {
float planeDistance(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }
} // namespace

// True means the request was made, not that a path exists. Until the answer comes, the agent keeps
// walking its old path.
bool NavAgent::SetDestination(const Vector3& target) {
    NavMesh& nav = NavMesh::Of(world());
    if (!nav.isBuilt()) {
        Log::warn("'{}': no navigation mesh to walk on", gameObject().name());
        return false;
    }
    if (pendingRequest_) nav.Cancel(pendingRequest_);
    destination_ = target;
    // The request dies with this agent, so the callback may hold `this`.
    pendingRequest_ = nav.RequestPath(Ref<Object>(this), transform().position(), target, [this](const NavMeshPath& p) {
        // Cleared first, or SetPath would try to cancel the very request being answered.
        pendingRequest_ = 0;
        // SetPath sets destination_ to the path's end, which may differ from the point asked for,
        // so that point is put back.
        Vector3 asked = destination_;
        SetPath(p);
        destination_ = asked;
    }, areaMask);
    return true;
}

void NavAgent::SetPath(const NavMeshPath& path) {
    if (pendingRequest_) {
        NavMesh::Of(world()).Cancel(pendingRequest_);
        pendingRequest_ = 0;
    }
    path_ = path;
    hasPath_ = path_.valid();
    next_ = 0;
    // Each entry is the length from that corner to the end: legs of 3 and 4 give 7, 4, 0. This
    // spares remainingDistance a walk over the corners.
    tailLength_.assign(path_.corners.size(), 0);
    if (!hasPath_) return;
    for (size_t i = path_.corners.size() - 1; i-- > 0;)
        tailLength_[i] = tailLength_[i + 1] + planeDistance(path_.corners[i], path_.corners[i + 1]);
    // The first corner is where the path was asked from; walk on from here.
    next_ = path_.corners.size() > 1 ? 1 : 0;
    destination_ = path_.endPoint();
}

void NavAgent::ResetPath() {
    if (pendingRequest_) {
        NavMesh::Of(world()).Cancel(pendingRequest_);
        pendingRequest_ = 0;
    }
    path_.Clear();
    tailLength_.clear();
    hasPath_ = false;
    next_ = 0;
    velocity_ = Vector3(0, 0, 0);
}

// Looks for walkable ground within 2 units and takes only x and z from it. On failure the position
// and path stay as they were.
bool NavAgent::Warp(const Vector3& position) {
    NavMeshHit hit;
    if (!NavMesh::Of(world()).SamplePosition(position, hit, 2, areaMask)) return false;
    ResetPath();
    transform().setPosition({hit.position.x, position.y, hit.position.z});
    return true;
}

float NavAgent::remainingDistance() const {
    if (!hasPath_) return std::numeric_limits<float>::infinity();
    if (next_ >= path_.corners.size()) return 0;
    return planeDistance(transform().position(), path_.corners[next_]) + tailLength_[next_];
}

bool NavAgent::reachedEndOfPath() const { return hasPath_ && remainingDistance() <= endReachedDistance; }

Vector3 NavAgent::steeringTarget() const {
    return hasPath_ && next_ < path_.corners.size() ? path_.corners[next_] : transform().position();
}

void NavAgent::Update() {
    velocity_ = Vector3(0, 0, 0);
    const float dt = world().time().deltaTime;
    if (!hasPath_ || stopped_ || dt <= 0 || speed <= 0 || next_ >= path_.corners.size()) return;
    Transform& t = transform();
    const Vector3 start = t.position();
    Vector2 p(start.x, start.z);
    Vector2 heading(0, 0);
    float budget = speed * dt;
    // Distance left over at a corner is spent on the next leg. With a budget of 1.5 and a corner 1
    // away, the agent turns there and goes 0.5 further.
    while (budget > 0 && next_ < path_.corners.size()) {
        Vector2 c(path_.corners[next_].x, path_.corners[next_].z);
        Vector2 d = c - p;
        float len = glm::length(d);
        // A corner the agent already stands on keeps the previous heading and avoids dividing by
        // zero.
        if (len > 1e-6f) heading = d / len;
        if (len <= budget) {
            p = c;
            budget -= len;
            ++next_;
        } else {
            p += heading * budget;
            budget = 0;
        }
    }
    t.setPosition({p.x, start.y, p.y});
    velocity_ = Vector3(p.x - start.x, 0, p.y - start.z) / dt;
    if (updateRotation && (heading.x != 0 || heading.y != 0)) {
        float current = FloorPlane::Yaw(t.rotation()) * Math::kRad2Deg;
        float target = std::atan2(heading.x, heading.y) * Math::kRad2Deg;
        // The turn takes the shorter way round: from 350 to 10 degrees is +20, and a limit of 6
        // this frame gives 356.
        float turn = std::clamp(Math::deltaAngle(current, target), -angularSpeed * dt, angularSpeed * dt);
        t.setRotation(Math::angleAxis(current + turn, Vector3(0, 1, 0)));
    }
}

// The path is kept, so the agent can walk on once updates resume.
void NavAgent::OnDisable() {
    if (pendingRequest_) {
        NavMesh::Of(world()).Cancel(pendingRequest_);
        pendingRequest_ = 0;
    }
    velocity_ = Vector3(0, 0, 0);
}

void NavAgent::Fields(FieldList<NavAgent>& f) {
    f("speed", &NavAgent::speed)("angularSpeed", &NavAgent::angularSpeed)("endReachedDistance", &NavAgent::endReachedDistance)(
        "updateRotation", &NavAgent::updateRotation)("areaMask", &NavAgent::areaMask);
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::NavAgent)
