/*
 * Drives the map visitor from its distance to the player: each update it touches, follows, stops
 * or carries on as before. A touch switches it off and hands it to OverworldVisitors, and it stays
 * idle until OfferEnded is called. That call either switches it on again after a cooldown or sends
 * it to an exit and schedules its destruction. The flags active_ and leaving_ gate both Update and
 * Touch, so no second touch is reported while an offer is open.
 */
#include "characters/VIP_OverworldWanderer.h"

#include <cmath>

#include "characters/OverworldVisitors.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"

namespace Brindlex::Gameplay {

namespace {
// Draws points in the cube from -1 to 1 and keeps the first whose squared length is at most 1,
// which spreads them evenly through the sphere. The sphere fills about 52% of the cube, so it
// takes about two draws on average.
Engine::Vector3 InsideUnitSphere() {
    for (;;) {
        const Engine::Vector3 p(Engine::Random::Range(-1.0f, 1.0f), Engine::Random::Range(-1.0f, 1.0f), Engine::Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
} // namespace

void VIP_OverworldWanderer::Start() {
    if (!myNavmeshAgent) myNavmeshAgent.reset(GetComponent<Engine::NavAgent>());
    if (!myAnimator) myAnimator.reset(gameObject().GetComponentInChildren<Engine::Animator>());
    if (!myCollider) myCollider.reset(GetComponent<Engine::Collider>());
    if (auto* b = speechBubble.get()) b->transform().setLocalScale(Engine::Vector3(0));
    auto& map = OverworldVisitors::Of(world());
    if (auto* player = PlayerCharacter::Instance(); player && !map.vipSpawnPoints.empty()) {
        const Engine::Vector3 at = OverworldVisitors::Nearest(map.vipSpawnPoints, player->transform().position());
        if (auto* a = myNavmeshAgent.get()) a->Warp(at);
        else transform().setPosition(at);
    }
    SetActive(true);
    IdleAnimation();
}

// The flag and the collider change together; Update and Touch test only the flag, so it works
// without a collider too.
void VIP_OverworldWanderer::SetActive(bool on) {
    active_ = on;
    if (auto* c = myCollider.get()) c->setEnabled(on);
}

void VIP_OverworldWanderer::Update() {
    if (!active_ || leaving_) return;
    auto* player = PlayerCharacter::Instance();
    auto* agent = myNavmeshAgent.get();
    if (!player || !agent) return;
    const Engine::Vector3 p = player->transform().position();
    const float d = glm::length(p - transform().position());
    if (d <= touchDistance) {
        Touch();
        return;
    }
    // Two thresholds keep it from flickering between walking and standing. With the defaults it
    // sets off at 10 or more and stops at 5 or less; at 7 it keeps walking if it came from 12 and
    // keeps standing if it came from 4.
    if (d >= maxDistanceToStartWalkingTowardsPlayer) {
        if (isWalking) {
            currentUpdatePlayerPositionTimer += Engine::Time::deltaTime();
            // The timer runs only in this far band, so the destination is renewed every 3 s by
            // default instead of every frame.
            if (currentUpdatePlayerPositionTimer >= updatePlayerPositionTimerDefault) TargetPlayer();
        } else {
            isWalking = true;
            WalkAnimation();
            TargetPlayer();
        }
    } else if (d <= minDistanceToStop) {
        if (isWalking) {
            Bubble(1);
            isWalking = false;
            agent->Stop();
            IdleAnimation();
        }
    } else if (isWalking) {
        Engine::NavMeshHit hit;
        auto& mesh = Engine::NavMesh::Of(world());
        // The player must be within 1 unit of the mesh. Otherwise the agent pauses, but isWalking
        // stays true, so a later update resumes the walk once the player is back in reach.
        if (mesh.isBuilt() && mesh.SamplePosition(p, hit, 1.0f) && hit.hit) {
            agent->Resume();
            WalkAnimation();
        } else {
            IdleAnimation();
            agent->Stop();
        }
    }
}

// Moves a point to the closest walkable place on the mesh, however far. On failure out is left
// untouched and the component disables itself, so callers must check the result before using the
// point.
bool VIP_OverworldWanderer::Snap(Engine::Vector3 around, Engine::Vector3& out) {
    Engine::NavMeshHit hit;
    auto& mesh = Engine::NavMesh::Of(world());
    const int walkable = Engine::NavMesh::GetAreaFromName("Walkable");
    // The area name gives an index, while the query takes a bit mask, hence the shift: index 0
    // becomes mask 1.
    if (walkable >= 0 && mesh.isBuilt() && mesh.SamplePosition(around, hit, Engine::NavMesh::kAnyDistance, 1 << walkable) && hit.hit) {
        out = hit.position;
        return true;
    }
    Engine::Log::error("Unable to sample nav mesh. Please ensure there's a Nav Mesh layer with the name Walkable");
    setEnabled(false);
    return false;
}

void VIP_OverworldWanderer::TargetPlayer() {
    auto* player = PlayerCharacter::Instance();
    auto* agent = myNavmeshAgent.get();
    if (!player || !agent) return;
    WalkAnimation();
    currentUpdatePlayerPositionTimer = 0;
    agent->Resume();
    Engine::Vector3 to;
    // The offset of up to one unit keeps it from heading for the player's exact position each
    // time.
    if (Snap(player->transform().position() + InsideUnitSphere(), to)) agent->SetDestination(to);
}

void VIP_OverworldWanderer::Bubble(float scale) {
    auto* b = speechBubble.get();
    if (!b) return;
    // A scale tween still running would pull against the new one, for example when the bubble
    // opens and the visitor walks off within half a second.
    Engine::Tweens::Kill(b->transform());
    Engine::Tweens::Scale(b->transform(), Engine::Vector3(scale), kBubbleTime).SetEase(Engine::Ease::OutBack);
}

void VIP_OverworldWanderer::WalkAnimation() {
    auto* a = myAnimator.get();
    // Update calls this every frame in the middle band; returning early keeps the bubble's shrink
    // from starting over each time.
    if (a && a->GetBool("IsWalking")) return;
    Bubble(0);
    if (a) {
        a->SetBool("IsWalking", true);
        a->SetBool("HaveBag", false);
    }
}

void VIP_OverworldWanderer::IdleAnimation() {
    if (auto* a = myAnimator.get()) {
        a->SetBool("IsWalking", false);
        a->SetBool("HaveBag", true);
    }
}

void VIP_OverworldWanderer::Touch() {
    if (!active_ || leaving_) return;
    // Switched off before the map is told, so the next update cannot report the same touch again.
    SetActive(false);
    if (auto* agent = myNavmeshAgent.get()) agent->Stop();
    OverworldVisitors::Of(world()).CollidedWithVIP(*this);
}

void VIP_OverworldWanderer::OfferEnded(bool isTookOffer) {
    Bubble(0);
    if (!isTookOffer) {
        // The delayed call holds a reference it can test, because the visitor may be destroyed
        // before the cooldown ends.
        Engine::Ref<VIP_OverworldWanderer> self(this);
        Engine::Tweens::DelayedCall(world(), std::max(0.0f, coolDownTimerAfterCancelingoffer), [self] {
            if (!self) return;
            // Marked as walking so that at 7 units, between the thresholds, it follows again at
            // once instead of waiting until the player is 10 away.
            self->isWalking = true;
            self->SetActive(true);
        });
        return;
    }
    leaving_ = true;
    auto& map = OverworldVisitors::Of(world());
    auto* agent = myNavmeshAgent.get();
    auto* player = PlayerCharacter::Instance();
    if (agent && player && !map.vipExitPoints.empty()) {
        const Engine::Vector3 exit = OverworldVisitors::Farthest(map.vipExitPoints, player->transform().position());
        agent->Resume();
        Engine::Vector3 to;
        if (Snap(exit + InsideUnitSphere(), to)) agent->SetDestination(to);
        agent->speed *= 2;
        WalkAnimation();
    }
    // Scheduled even when there is no exit to run to, so an accepted offer still removes the
    // visitor.
    world().Destroy(&gameObject(), kLeaveAfter);
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::VIP_OverworldWanderer;
BOUTIQUE_COMPONENT(VIP_OverworldWanderer)
