#include "characters/CharacterAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Brindlex::Gameplay {

void CharacterAnimator::Awake() {
    // The walk rate divides by this: a template with 0 (or junk) would make every
    // character's legs spin at the cap, or produce NaN. Say so and walk at rate 1 per unit.
    if (!(speedForDefaultWalkRate > 0) || !std::isfinite(speedForDefaultWalkRate)) {
        Engine::Log::error("{}: CharacterAnimator speedForDefaultWalkRate {} is not a positive speed; using 1",
                           gameObject().name(), speedForDefaultWalkRate);
        speedForDefaultWalkRate = 1;
    }
    if (!(maxWalkSpeedRate >= 0) || !std::isfinite(maxWalkSpeedRate)) {
        Engine::Log::error("{}: CharacterAnimator maxWalkSpeedRate {} is out of range; using 5", gameObject().name(), maxWalkSpeedRate);
        maxWalkSpeedRate = 5;
    }
}

bool CharacterAnimator::MirrorActive() const {
    auto* mirror = newCharacterAnimator.get();
    return mirror && mirror->gameObject().activeInHierarchy();
}

void CharacterAnimator::SwitchWalkingState(bool isWalking) {
    if (auto* a = animatorComponent_.get()) a->SetBool(IsWalking, isWalking);
    if (MirrorActive()) newCharacterAnimator->SetBool(IsWalking, isWalking);
}

void CharacterAnimator::SetSpeedMultiplier(float currentSpeed) {
    const float divisor = speedForDefaultWalkRate > 0 ? speedForDefaultWalkRate : 1.0f;
    float rate = std::clamp(currentSpeed / divisor, 0.0f, maxWalkSpeedRate);
    if (!std::isfinite(rate)) rate = 0;
    if (auto* a = animatorComponent_.get()) a->SetFloat(SpeedMultiplier, rate);
    if (MirrorActive()) newCharacterAnimator->SetFloat(SpeedMultiplier, rate);
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::CharacterAnimator;
BOUTIQUE_COMPONENT(CharacterAnimator)
