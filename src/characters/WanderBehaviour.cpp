/*
 * Alternates between walking to a random point and standing still. A walk ends on arrival or at
 * the time limit, and a stand ends when idleLeft_ runs out and the agent accepts a new
 * destination. The two events are raised only at these changes in Update; Setup resets the state
 * without raising either.
 */
#include "characters/WanderBehaviour.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace Brindlex::Gameplay {

namespace {
constexpr int kPointAttempts = 10;
constexpr float kGiveUpWalk = 30.0f;  // s: a roamer stuck on a walk picks another point
}

void WanderBehaviour::Awake() {
    if (!agent) agent.reset(GetComponent<Engine::NavAgent>());
}

void WanderBehaviour::Setup(Engine::Vector3 center, bool randomWarp) {
    center_ = center;
    warp_ = randomWarp;
    walking_ = false;
    // With no idle time left and walking_ false, the next update picks a destination straight
    // away.
    idleLeft_ = 0;
    if (warp_) {
        Engine::Vector3 p;
        if (RandomPoint(p)) {
            if (auto* a = agent.get()) a->Warp(p);
            else transform().setPosition(p);
        }
    }
}

bool WanderBehaviour::RandomPoint(Engine::Vector3& out) const {
    auto& mesh = Engine::NavMesh::Of(world());
    for (int i = 0; i < kPointAttempts; ++i) {
        const float angle = Engine::Random::Range(0.0f, 6.2831853f);
        // The square root spreads points evenly over the disc instead of crowding the centre: a
        // draw of 0.25 gives half the radius, 4 of 8, and that inner circle holds a quarter of the
        // area.
        const float r = wanderRadius * std::sqrt(Engine::Random::Value());
        const Engine::Vector3 guess = center_ + Engine::Vector3(std::cos(angle) * r, 0, std::sin(angle) * r);
        Engine::NavMeshHit hit;
        // Without a built mesh there is nothing to test against, so the first guess is accepted as
        // it stands.
        if (!mesh.isBuilt()) {
            out = guess;
            return true;
        }
        if (mesh.SamplePosition(guess, hit, 2.0f) && hit.hit) {
            out = hit.position;
            return true;
        }
    }
    return false;
}

void WanderBehaviour::Update() {
    auto* a = agent.get();
    if (!a) return;
    const float dt = Engine::Time::deltaTime();
    if (walking_) {
        walkTime_ += dt;
        if ((!a->pathPending() && a->reachedEndOfPath()) || walkTime_ > kGiveUpWalk) {
            walking_ = false;
            // The pair may be given in either order, and negative times become zero: (3, 1) still
            // idles for 1 to 3 s.
            const float lo = std::min(idleTime.x, idleTime.y), hi = std::max(idleTime.x, idleTime.y);
            idleLeft_ = Engine::Random::Range(std::max(0.0f, lo), std::max(0.0f, hi));
            onBecomeIdle.invoke();
        }
        return;
    }
    idleLeft_ -= dt;
    if (idleLeft_ > 0) return;
    Engine::Vector3 p;
    if (!RandomPoint(p)) {
        // Waiting a second before the next try avoids sampling up to ten points on every frame
        // when none is reachable.
        idleLeft_ = 1.0f;
        return;
    }
    a->Resume();
    if (!a->SetDestination(p)) {
        idleLeft_ = 1.0f;
        return;
    }
    walking_ = true;
    walkTime_ = 0;
    onBecomeWalking.invoke();
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::WanderBehaviour;
BOUTIQUE_COMPONENT(WanderBehaviour)
