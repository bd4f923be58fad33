#pragma once
// Base of every character animator: walking on/off and the walk cycle scaled to
// the movement speed, mirrored to a replacement body's animator while it shows.
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class CharacterAnimator : public Engine::Component {
public:
    static constexpr const char* IsWalking = "IsWalking";
    static constexpr const char* SpeedMultiplier = "SpeedMultiplier";

    // Movement speed (units/s) at which the walk cycle plays at rate 1.
    float speedForDefaultWalkRate = 1;
    // Upper bound of the walk-rate multiplier.
    float maxWalkSpeedRate = 5;
    // A second body's animator that mirrors walking and speed while its object is active.
    Engine::Ref<Engine::Animator> newCharacterAnimator;

    void SwitchWalkingState(bool isWalking);
    void SetSpeedMultiplier(float currentSpeed);
    void SetAnimator(Engine::Animator* animator) { animatorComponent_.reset(animator); }
    Engine::Animator* AnimatorComponent() const { return animatorComponent_.get(); }
    float SpeedForDefaultWalkRate() const { return speedForDefaultWalkRate; }

    void Awake() override;

    // Derived animators list these first, then their own.
    template <class T> static void AnimatorFields(Engine::FieldList<T>& f) {
        f("animatorComponent", &CharacterAnimator::animatorComponent_)("speedForDefaultWalkRate", &CharacterAnimator::speedForDefaultWalkRate)
         ("maxWalkSpeedRate", &CharacterAnimator::maxWalkSpeedRate)("newCharacterAnimator", &CharacterAnimator::newCharacterAnimator);
    }
    static void Fields(Engine::FieldList<CharacterAnimator>& f) { AnimatorFields(f); }

protected:
    bool MirrorActive() const;

private:
    Engine::Ref<Engine::Animator> animatorComponent_;
};

} // namespace Brindlex::Gameplay
