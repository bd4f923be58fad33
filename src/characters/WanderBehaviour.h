#pragma once
// Roaming around a centre: walk to a random reachable point within the radius,
// stand a moment, walk on. A warp starts the roamer at a random point of the
// area instead of where it was created. Tells its owner when it stops and starts.
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"

namespace Brindlex::Gameplay {

class WanderBehaviour : public Engine::Component {
public:
    float wanderRadius = 8.0f;
    Engine::Vector2 idleTime{1.0f, 3.0f};  // s standing between walks (min, max)
    Engine::Ref<Engine::NavAgent> agent;   // the one on this object when unset

    Engine::Event<> onBecomeIdle;
    Engine::Event<> onBecomeWalking;

    void Setup(Engine::Vector3 center, bool randomWarp);
    bool IsWalking() const { return walking_; }
    Engine::Vector3 Center() const { return center_; }

    void Awake() override;
    void Update() override;

    static void Fields(Engine::FieldList<WanderBehaviour>& f) {
        f("wanderRadius", &WanderBehaviour::wanderRadius)("idleTime", &WanderBehaviour::idleTime)("agent", &WanderBehaviour::agent);
    }

private:
    bool RandomPoint(Engine::Vector3& out) const;
    Engine::Vector3 center_{0, 0, 0};
    bool warp_ = false;
    bool walking_ = false;
    float idleLeft_ = 0;
    float walkTime_ = 0;
};

} // namespace Brindlex::Gameplay
