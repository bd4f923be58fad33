/*
 * Turns walk and turn requests into NavAgent orders and reports arrival back through callbacks.
 * MoveToPosition starts the agent, switches the walking animation on and queues a callback; Update
 * watches the agent each frame and, at the end of the path, stops it and runs the queue. Turning
 * is separate: LookAt and FaceToCamera go through TurnTo, which keeps a single running turn in
 * turn_.
 */
#include "characters/CharacterMover.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

void CharacterMover::Awake() {
    agent_.reset(GetComponent<Engine::NavAgent>());
    characterAnimator_.reset(GetComponent<CharacterAnimator>());
    if (!agent_) Engine::Log::error("{}: CharacterMover needs a NavAgent on its object", gameObject().name());
}

bool CharacterMover::isWalking() const {
    auto* a = agent_.get();
    return a && !a->isStopped();
}

void CharacterMover::MoveToPosition(const Engine::Vector3& position, Callback onPathComplete) {
    if (auto* a = agent_.get()) {
        a->setIsStopped(false);
        // The agent snaps the point to the nearest walkable one and paths there.
        if (!a->SetDestination(position))
            Engine::Log::warn("{}: cannot walk to ({}, {}, {}); waiting where it stands", gameObject().name(), position.x, position.y, position.z);
    }
    if (auto* anim = characterAnimator_.get()) anim->SwitchWalkingState(true);
    // A turn left over from the last arrival must not fight the new walk.
    KillTweens();
    // A second call before arrival redirects the walk but keeps the earlier callback, so both run
    // at the new destination. Call StopAndClear first if the old one must not fire.
    if (onPathComplete) onPathComplete_.push_back(std::move(onPathComplete));
}

void CharacterMover::SetSpeed(float speed) {
    if (auto* a = agent_.get()) a->speed = speed;
}

// Drops the callbacks without calling them. It leaves the walking animation and a running turn as
// they are, so the caller switches those off itself, as Customer::ForceLeaveShop does for the
// animation.
void CharacterMover::StopAndClear() {
    if (auto* a = agent_.get()) {
        a->Stop();
        a->ResetPath();
    }
    onPathComplete_.clear();
}

void CharacterMover::Update() {
    auto* a = agent_.get();
    if (!a || a->isStopped() || a->pathPending() || !a->hasPath() || !a->reachedEndOfPath()) return;
    if (auto* anim = characterAnimator_.get()) anim->SwitchWalkingState(false);
    // The agent is stopped before the callbacks run, so a callback that starts a new walk is not
    // halted again here. The stop also makes the check above return on later frames, so one
    // arrival is reported once.
    a->Stop();
    // Emptied before the calls so a callback can start the next walk with its own callback.
    std::vector<Callback> taken;
    taken.swap(onPathComplete_);
    // A callback may destroy this character; the Ref tells that before the loop goes on.
    Engine::Ref<CharacterMover> self(this);
    for (auto& cb : taken) {
        cb();
        if (!self) return;
    }
}

void CharacterMover::KillTweens() { turn_.Stop(); }

void CharacterMover::TurnTo(const Engine::Quaternion& rotation, float duration) {
    KillTweens();
    // An inactive or disabled mover takes the final rotation at once instead of starting a
    // sequence.
    if (!isActiveAndEnabled()) {
        transform().setRotation(rotation);
        return;
    }
    turn_ = StartSequence(Turn(rotation, duration));
}

Engine::Sequence CharacterMover::Turn(Engine::Quaternion target, float duration) {
    const Engine::Quaternion from = transform().rotation();
    float elapsed = 0;
    // With a duration of 0.1 and frames of 0.04 s the fractions are 0.4, 0.8 and then 1, clamped
    // from 1.2. A duration of zero skips the loop and lands on the target below.
    while (elapsed < duration) {
        co_await Engine::NextFrame{};
        elapsed += world().time().deltaTime;
        transform().setRotation(glm::slerp(from, target, Engine::Math::clamp01(duration > 0 ? elapsed / duration : 1)));
    }
    transform().setRotation(target);
}

void CharacterMover::LookAt(const Engine::Transform& target) {
    Engine::Vector3 dir = target.position() - transform().position();
    // Height is dropped so the character turns about the vertical axis only. A target closer than
    // 0.0001 units on the ground gives no usable direction to normalize, so the turn is skipped.
    dir.y = 0;
    if (glm::dot(dir, dir) < 1e-8f) return;
    TurnTo(Engine::Math::lookRotation(glm::normalize(dir)), 0.1f);
}

void CharacterMover::FaceToCamera() { TurnTo(Engine::Math::euler({0, 180, 0}), 0.5f); }

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::CharacterMover;
BOUTIQUE_COMPONENT(CharacterMover)
