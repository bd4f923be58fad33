/*
 * Moves its object along a list of corners, frame by frame. SetDestination numbers a request and
 * passes it to the world's path service, whose answer arrives through SetPath; Update then walks
 * from corner next_ onwards. The request number lets a newer destination or ResetPath outdate an
 * answer still on its way.
 */
#include "characters/PathAgent.h"

#include "characters/IPathService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

IPathService* PathAgent::service() const { return world().service<IPathService>(); }

Engine::Vector3 PathAgent::position() const { return transform().position(); }

Engine::Vector3 PathAgent::SamplePosition(const Engine::Vector3& p) const {
    if (auto* s = service()) return s->SamplePosition(p);
    return {p.x, transform().position().y, p.z};
}

void PathAgent::SetDestination(const Engine::Vector3& destination) {
    corners_.clear();
    next_ = 0;
    const uint64_t id = ++request_;
    auto* s = service();
    if (!s) {
        // No navigation in this world (a bare test floor): walk straight there.
        static bool warned = false;
        if (!warned) Engine::Log::warn("PathAgent: no path service in this world; walking in straight lines");
        warned = true;
        SetPath({position(), destination});
        return;
    }
    // Counted before the request, so a service that answers at once still brings the count back to
    // 0.
    ++pending_;
    Engine::Ref<PathAgent> self(this);
    s->RequestPath(position(), destination, [self, id](std::vector<Engine::Vector3> corners) {
        PathAgent* a = self.get();
        if (!a) return;
        // Comes before the age check because outdated requests were counted too; otherwise
        // pathPending would stay true.
        --a->pending_;
        if (id != a->request_) return;  // an older request answered late
        a->SetPath(std::move(corners));
    });
}

void PathAgent::SetPath(std::vector<Engine::Vector3> corners) {
    corners_ = std::move(corners);
    next_ = 0;
}

void PathAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    // Outdates an answer still pending, which would otherwise bring a path back after the reset.
    ++request_;
}

void PathAgent::Update() {
    if (isStopped || corners_.empty() || next_ >= corners_.size()) return;
    float budget = maxSpeed * world().time().deltaTime;
    Engine::Vector3 p = transform().position();
    // One frame may pass several corners. A budget of 0.35 with corners 0.2 away and 0.5 beyond
    // that reaches the first, then uses the remaining 0.15 to cover 0.3 of the next stretch.
    while (next_ < corners_.size()) {
        Engine::Vector3 target = corners_[next_];
        target.y = p.y;  // the floor is flat; the body keeps its height
        const float dist = glm::length(target - p);
        if (dist <= budget) {
            p = target;
            budget -= dist;
            ++next_;
        } else {
            if (budget > 0 && dist > 0) p += (target - p) * (budget / dist);
            break;
        }
    }
    transform().setPosition(p);
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::PathAgent;
BOUTIQUE_COMPONENT(PathAgent)
