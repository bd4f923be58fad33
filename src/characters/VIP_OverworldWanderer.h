#pragma once
// The VIP visitor on the map: follows the player around and, when the player
// walks into it, offers money (and gold bars in the gold-bar map mode) for a
// rewarded video. Taken, it runs off the map; declined, it keeps away for a
// while and then follows again.
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"

namespace Brindlex::Gameplay {

class VIP_OverworldWanderer : public Engine::Component {
public:
    static constexpr float kBubbleTime = 0.5f;
    static constexpr float kLeaveAfter = 6.0f;  // s from taking the offer to gone

    Engine::Ref<Engine::Animator> myAnimator;  // "IsWalking", "HaveBag"
    Engine::Ref<Engine::NavAgent> myNavmeshAgent;
    Engine::Ref<Engine::Collider> myCollider;  // while off the visitor does nothing
    Engine::Ref<Engine::GameObject> speechBubble;
    bool isWalking = false;
    float coolDownTimerAfterCancelingoffer = 10;
    float maxDistanceToStartWalkingTowardsPlayer = 10;
    float minDistanceToStop = 5;
    float updatePlayerPositionTimerDefault = 3;
    float currentUpdatePlayerPositionTimer = 0;
    int64_t moneyToGive = 1000;
    int64_t goldToGive = 1;
    float touchDistance = 1.2f;  // the player this close has walked into it

    // Its trigger volume is on (it follows, and can be touched).
    bool IsActive() const { return active_; }
    bool IsLeaving() const { return leaving_; }
    // The player walked into it.
    void Touch();
    // The pop-up closed; `isTookOffer` when the video was watched.
    void OfferEnded(bool isTookOffer);

    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<VIP_OverworldWanderer>& f) {
        f("myAnimator", &VIP_OverworldWanderer::myAnimator)("myNavmeshAgent", &VIP_OverworldWanderer::myNavmeshAgent)(
            "myCollider", &VIP_OverworldWanderer::myCollider)("speechBubble", &VIP_OverworldWanderer::speechBubble)(
            "coolDownTimerAfterCancelingoffer", &VIP_OverworldWanderer::coolDownTimerAfterCancelingoffer)(
            "maxDistanceToStartWalkingTowardsPlayer", &VIP_OverworldWanderer::maxDistanceToStartWalkingTowardsPlayer)(
            "minDistanceToStop", &VIP_OverworldWanderer::minDistanceToStop)(
            "updatePlayerPositionTimerDefault", &VIP_OverworldWanderer::updatePlayerPositionTimerDefault)(
            "moneyToGive", &VIP_OverworldWanderer::moneyToGive)("goldToGive", &VIP_OverworldWanderer::goldToGive)(
            "touchDistance", &VIP_OverworldWanderer::touchDistance);
    }

private:
    void SetActive(bool on);
    void TargetPlayer();
    void WalkAnimation();
    void IdleAnimation();
    void Bubble(float scale);
    bool Snap(Engine::Vector3 around, Engine::Vector3& out);
    bool active_ = true;
    bool leaving_ = false;
};

} // namespace Brindlex::Gameplay
