/*
 * Turns the joystick into the character's velocity and decides which zones around it are active.
 * FixedUpdate does the moving: it works out a speed, stops it at floor edges and hands it to the
 * rigidbody. Update counts down the mobility bonus and then tells nearby zones they are reached,
 * with a build zone taking precedence over the rest. Both depend on canMove_, which is driven by
 * the round state and by counted locks. Zones told they are reached are remembered, so that each
 * can be told when the character leaves, is locked or is destroyed.
 */
#include "player/PlayerMover.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "money/PlayerMoney.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerZone.h"
#include "progression/PlayerProgressManager.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "store/BuildableObject.h"
#include "store/InteractiveObject.h"
#include "ui/JoystickProvider.h"

namespace Brindlex::Gameplay::Player {

using Engine::Vector2;
using Engine::Vector3;

void PlayerMover::Fields(Engine::FieldList<PlayerMover>& f) {
    f("interactiveLayer", &PlayerMover::interactiveLayer)("walkableLayer", &PlayerMover::walkableLayer)(
        "playerRoot", &PlayerMover::playerRoot)("hoverboard", &PlayerMover::hoverboard)(
        "hoverboardDisappearPrefab", &PlayerMover::hoverboardDisappearPrefab)(
        "yOffsetForHoverboard", &PlayerMover::yOffsetForHoverboard)("maxLeanAngleOnHoverboard", &PlayerMover::maxLeanAngleOnHoverboard)(
        "offsetFromEdges", &PlayerMover::offsetFromEdges)("speedMultiplier", &PlayerMover::speedMultiplier)(
        "delayStep", &PlayerMover::delayStep);
}

// Answers zero while there is no body, which includes the time before Start has run.
Vector3 PlayerMover::Velocity() const {
    auto* body = selfBody_.get();
    return body ? body->velocity() : Vector3(0);
}

void PlayerMover::Start() {
    selfBody_ = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
    playerCharacter_ = Engine::Ref<PlayerCharacter>(gameObject().GetComponentInParent<PlayerCharacter>(true));
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) {
        // The roller upgrade's factor; a table without the roller leaves the walk speed alone.
        try {
            speedMultiplier = progress->GetGradeValue(System::Progression::UpgradeType::RollerSpeed);
        } catch (const std::exception&) {
            speedMultiplier = 1;
        }
        // The negated test also catches NaN, so speed is never multiplied by zero, a negative or a
        // non-number.
        if (!(speedMultiplier > 0)) speedMultiplier = 1;
    }
    if (auto* h = hoverboard.get()) h->SetActive(false);
    if (auto* state = GameState::Instance()) {
        // The handler holds a handle, not a bare pointer, and the token lets OnDestroy remove it.
        roundToken_ = state->OnRoundStateChange.add([self = Engine::Ref<PlayerMover>(this)](RoundState s) {
            if (!self) return;
            if (s == RoundState::InProgress) self->canMove_ = true;  // whatever the lock count says
            else if (s == RoundState::Failed || s == RoundState::Completed) self->ForceStop(true);
        });
        // A round already running will not announce its start again, so the current state is read
        // once as well.
        if (state->State() == RoundState::InProgress) canMove_ = true;
    }
}

void PlayerMover::OnDestroy() {
    // Zones are told first, so none goes on believing the character is in reach after it is gone.
    LeaveReach();
    LeaveBuildable();
    if (auto* state = GameState::Instance(); state && roundToken_) state->OnRoundStateChange.remove(roundToken_);
}

// Locks are counted: after two calls, one TryToEnableMovement leaves the character locked and the
// second frees it.
void PlayerMover::StopMovement() {
    canMove_ = false;
    ++movementRestrictionConditionsCount;
}

void PlayerMover::TryToEnableMovement() {
    if (--movementRestrictionConditionsCount <= 0) {
        // An unmatched call must not leave the count at -1, or two later locks would be undone by
        // a single release.
        movementRestrictionConditionsCount = 0;
        canMove_ = true;
    }
}

// Leaves the lock count alone. With false it only halts the body for the moment, and the next
// FixedUpdate can move it again.
void PlayerMover::ForceStop(bool disableMovement) {
    if (disableMovement) canMove_ = false;
    if (auto* pc = playerCharacter_.get())
        if (auto* anim = pc->AnimatorComponent()) anim->SwitchWalkingState(false);
    if (auto* body = selfBody_.get()) body->setVelocity(Vector3(0));
}

// Fills value even when the answer is false, so callers should use it only after true.
bool PlayerMover::IsJoystickActive(Vector2& value) const {
    value = {0, 0};
    auto* provider = UI::JoystickProvider::Instance();
    auto* joystick = provider ? provider->Joystick() : nullptr;
    if (!joystick || !joystick->touched()) return false;
    auto* settings = Settings::GameSettings::Instance();
    float sensitivity = settings ? settings->JoystickSensitivity() : 1.0f;
    value = {joystick->Horizontal() * sensitivity, joystick->Vertical() * sensitivity};
    // Each axis is tested on its own and after sensitivity: a push of 0.12 at sensitivity 2
    // becomes 0.24 and passes a dead zone of 0.2.
    return std::fabs(value.x) > joystick->deadZone || std::fabs(value.y) > joystick->deadZone;
}

void PlayerMover::FixedUpdate() {
    auto* body = selfBody_.get();
    auto* settings = Settings::GameSettings::Instance();
    if (!body || !settings) return;
    const float dt = Engine::Time::deltaTime();
    PlayerAnimator* anim = playerCharacter_ ? playerCharacter_->AnimatorComponent() : nullptr;
    Engine::Transform& root = transform();
    Vector2 v;
    Vector3 velocity(0);
    if (canMove_ && IsJoystickActive(v)) {
        // An input past a dead zone of 0 or more has at least one axis that is not zero, so there
        // is a length to normalize by.
        Vector3 d = glm::normalize(Vector3(v.x, 0, v.y));  // joystick up is world +z
        if (anim) anim->SwitchWalkingState(true);
        float top = isMobilityBonusActive ? mobilityBonusSpeed : settings->MAXMovementSpeed();
        // The push picks a speed between the minimum and the top: from 2 to 6, a push of 0.5 gives
        // 4. The multiplier comes afterwards and so scales both ends.
        float speed = Engine::Math::lerp(settings->MINMovementSpeed(), top, glm::length(v));
        if (isMobilityBonusActive)
            if (auto* visual = playerRoot.get()) {
                auto target = Engine::Math::euler({glm::length(v) * maxLeanAngleOnHoverboard, 0, 0});
                // Covers part of the remaining angle each step, a fifth at a step of 0.02, and the
                // cap at 1 keeps a long step from overshooting.
                visual->transform().setLocalRotation(glm::slerp(visual->transform().localRotation(), target, std::min(1.0f, dt * 10)));
            }
        speed *= speedMultiplier;
        if (anim) anim->SetSpeedMultiplier(speed);
        velocity = d * speed;
        Engine::Quaternion look = Engine::Math::lookRotation(d);
        root.setRotation(glm::slerp(root.rotation(), look, std::clamp(settings->RotateSpeed() * dt, 0.0f, 1.0f)));
        Vector3 p = root.position();
        // Holds the character at height 0 while it walks; the floor probes start at a fixed height
        // of 1 and count on this.
        root.setPosition({p.x, 0, p.z});
        const float now = static_cast<float>(Engine::Time::time());
        // The gap between footsteps shrinks with speed: a delayStep of 1.5 at speed 5 gives one
        // every 0.3 seconds. The speed test comes first to keep the division valid, and a
        // multiplier above 1 makes no footsteps.
        if (speed > 0 && now - lastStepTime > delayStep / speed && speedMultiplier <= 1) {
            Quillo::Audio::QuilloSFX::Play(System::Soundbank::Realistics::SFX_FOOTSTEPS, 0.12f);
            onFootstep.invoke();
            lastStepTime = now;
        }
    } else {
        // Velocity stays zero on this path, so letting go of the stick stops the character at once
        // instead of letting it slide.
        if (anim) anim->SwitchWalkingState(false);
        if (isMobilityBonusActive)
            if (auto* visual = playerRoot.get())
                visual->transform().setLocalRotation(
                    glm::slerp(visual->transform().localRotation(), Engine::Quaternion(1, 0, 0, 0), std::min(1.0f, dt * 10)));
    }
    // Vertical speed stays with the physics; only the horizontal part is replaced.
    velocity.y = body->velocity().y;
    ClampToFloor(velocity);
    body->setVelocity(velocity);
}

// Each axis is cut separately, so the character slides along an edge: moving at (3, 0, 3) with no
// floor ahead in z leaves (3, 0, 0).
void PlayerMover::ClampToFloor(Vector3& velocity) const {
    const Vector3 p = transform().position();
    auto floorAt = [&](float dx, float dz) {
        return Engine::Physics::FloorBelow({p.x + dx * offsetFromEdges, 1, p.z + dz * offsetFromEdges}, walkableLayer);
    };
    // Only the side being moved toward is probed, so a character standing at an edge can still
    // walk away from it.
    if (velocity.z > 0 && !floorAt(0, 1)) velocity.z = 0;
    if (velocity.z < 0 && !floorAt(0, -1)) velocity.z = 0;
    if (velocity.x > 0 && !floorAt(1, 0)) velocity.x = 0;
    if (velocity.x < 0 && !floorAt(-1, 0)) velocity.x = 0;
}

void PlayerMover::Update() {
    if (isMobilityBonusActive) {
        if (mobilityBonusDuration > 0) mobilityBonusDuration -= Engine::Time::deltaTime();
        // A bonus activated with a duration of 0 or less ends at the next Update.
        if (mobilityBonusDuration <= 0) {
            mobilityBonusDuration = 0;
            DeactivateMobilityBonus();
        }
    }
    if (canMove_) {
        ReachCheck();
    } else {
        // Safe to repeat every locked frame, since the remembered zones are cleared the first
        // time.
        LeaveReach();
        LeaveBuildable();
    }
}

// Compares the zones in reach now with those of the last frame. If A and B were in reach and now B
// and C are, B and C get Reach and then A gets LeaveReach.
void PlayerMover::ReachCheck() {
    auto* settings = Settings::GameSettings::Instance();
    if (!settings) return;
    auto* pc = playerCharacter_.get();
    if (!pc) return;
    const float dt = Engine::Time::deltaTime();
    auto hits = Engine::Physics::OverlapSphere(transform().position(), settings->InteractionRadius(), interactiveLayer, true);
    // A build zone in reach takes the whole frame; otherwise every interactive
    // object in reach is told, through its reach zone.
    if (PayIntoBuildable(hits, *pc, dt)) {
        LeaveReach();
        return;
    }
    LeaveBuildable();
    // Each zone once a frame, however many of its colliders are in reach, in the
    // order the physics lists them.
    std::vector<Engine::Ref<PlayerZone>> reached;
    for (auto* c : hits) {
        // The list was taken before any zone ran, so each collider is checked again when its turn
        // comes.
        if (!c || !c->alive()) continue;
        Engine::GameObject& object = c->gameObject();
        if (object.GetComponent<BuildableObject>()) continue;  // paid only through the step above
        PlayerZone* zone = nullptr;
        if (auto* io = object.GetComponent<InteractiveObject>()) zone = &io->ReachZone();
        else zone = PlayerZone::On(object, PlayerZone::Kind::Reach);
        // An object with several colliders turns up several times but must be told only once.
        if (!zone || std::any_of(reached.begin(), reached.end(), [&](const auto& z) { return z.get() == zone; })) continue;
        reached.emplace_back(zone);
        zone->Reach(*pc, dt);
    }
    for (auto& was : inReach_)
        if (auto* zone = was.get(); zone && std::none_of(reached.begin(), reached.end(), [&](const auto& z) { return z.get() == zone; }))
            zone->LeaveReach();
    // Replaced only after the comparison above, which still needs the old list.
    inReach_ = std::move(reached);
}

// True means a build zone is in reach and the stick is released, even if nothing can be paid, and
// the caller then skips the ordinary zones. A missing joystick counts as released.
bool PlayerMover::PayIntoBuildable(const std::vector<Engine::Collider*>& hits, PlayerCharacter& pc, float dt) {
    // Only once the joystick is let go: walking through a build zone pays nothing.
    auto* provider = UI::JoystickProvider::Instance();
    auto* joystick = provider ? provider->Joystick() : nullptr;
    if (joystick && joystick->touched()) return false;
    BuildableObject* nearest = nullptr;
    float best = 0;
    const Vector3 me = transform().position();
    for (auto* c : hits) {
        if (!c || !c->alive()) continue;
        auto* b = c->gameObject().GetComponent<BuildableObject>();
        if (!b) continue;
        const float d = glm::distance(me, b->transform().position());
        // On equal distances the collider listed first wins.
        if (!nearest || d < best) {
            nearest = b;
            best = d;
        }
    }
    if (!nearest) return false;
    auto* settings = Settings::GameSettings::Instance();
    bool pays = false;
    if (settings && settings->moneyBuild) {
        auto* stack = pc.Stack();
        // With bills, payment waits until none is in flight and the build is not already under
        // way; the other mode only asks for money in the wallet.
        pays = stack && !stack->IsEmpty() && !stack->IsLocked() && stack->HaveMoneyInStack() && !nearest->IsBuilding();
    } else {
        pays = pc.Money() && pc.Money()->Money() > 0;
    }
    PlayerZone& zone = nearest->ReachZone();
    // The old zone is left before a new one is reached, and also when paying is no longer
    // possible. Staying on the same zone sends no leave.
    if (!pays || lastBuildable_.get() != &zone) LeaveBuildable();
    if (pays) {
        lastBuildable_.reset(&zone);
        zone.Reach(pc, dt);
    }
    return true;
}

void PlayerMover::LeaveBuildable() {
    // Forgotten before the zone is told, so a nested call from its handler finds nothing to leave
    // twice.
    auto zone = std::move(lastBuildable_);
    lastBuildable_.reset();
    if (auto* z = zone.get()) z->LeaveReach();
}

void PlayerMover::LeaveReach() {
    // Loops over a local list, so a handler that changes inReach_ cannot disturb it. The clear
    // that follows is needed because a moved-from vector has no guaranteed contents.
    auto zones = std::move(inReach_);
    inReach_.clear();
    for (auto& z : zones)
        if (auto* zone = z.get()) zone->LeaveReach();
}

// A second bonus replaces the first rather than adding to it: 4 seconds left and a new 10 give 10.
void PlayerMover::ActivateMobilityBonus(float speed, float duration) {
    isMobilityBonusActive = true;
    mobilityBonusSpeed = speed;
    mobilityBonusDuration = duration;
    if (auto* h = hoverboard.get()) h->SetActive(true);
    if (auto* visual = playerRoot.get()) {
        // The board lifts the character with a little overshoot rather than popping it up.
        Engine::Tweens::Kill(visual->transform());
        Engine::Tweens::LocalMoveY(visual->transform(), yOffsetForHoverboard, kHoverboardRaiseTime).SetEase(Engine::Ease::OutBack);
    }
    if (auto* pc = playerCharacter_.get())
        if (auto* anim = pc->AnimatorComponent()) anim->SwitchHoverboardState(true);
}

void PlayerMover::DeactivateMobilityBonus() {
    isMobilityBonusActive = false;
    if (auto* visual = playerRoot.get()) {
        // A raise still under way would otherwise pull against the lowering.
        Engine::Tweens::Kill(visual->transform());
        // Down without the overshoot: the feet must not sink through the floor.
        Engine::Tweens::LocalMoveY(visual->transform(), 0.0f, kHoverboardRaiseTime);
        // The lean is eased back only while the bonus is active, and that flag is already off, so
        // the upright rotation has to be set here at once.
        visual->transform().setLocalRotation(Engine::Quaternion(1, 0, 0, 0));
    }
    if (auto* h = hoverboard.get()) {
        h->SetActive(false);
        if (auto* effect = hoverboardDisappearPrefab.get()) {
            auto* e = world().Instantiate(*effect);
            // The effect appears where the board was, which is why it takes the board's pose.
            e->transform().setPosition(h->transform().position());
            e->transform().setRotation(h->transform().rotation());
            // Destroyed with a delay, so the effect has time to show and none are left behind in
            // the world.
            world().Destroy(e, 2.0f);
        }
    }
    if (auto* pc = playerCharacter_.get())
        if (auto* anim = pc->AnimatorComponent()) anim->SwitchHoverboardState(false);
}

} // namespace Brindlex::Gameplay::Player

BOUTIQUE_COMPONENT(Brindlex::Gameplay::Player::PlayerMover)
