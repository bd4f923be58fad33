/*
 * Gives each player animation state a named switch, so callers need not know the animator's
 * parameter names. The switches all go through Set, which forwards the value to the animators.
 * Start sets the roller switch once; the others change only when called.
 */
#pragma once
// The player's animation switches on top of the shared character animator.
#include "characters/CharacterAnimator.h"

namespace Brindlex::Gameplay {

class PlayerAnimator : public CharacterAnimator {
public:
    // These strings are passed to the animator as parameter names, so they must match its
    // parameters exactly.
    static constexpr const char* HaveStack = "HaveStack";
    static constexpr const char* TwoHands = "TwoHands";
    static constexpr const char* IsOnHoverboard = "IsOnHoverboard";
    static constexpr const char* HasRoller = "HasRoller";

    void SwitchStackState(bool haveStack) { Set(HaveStack, haveStack); }
    void SwitchUsedHandsCount(bool twoHands) { Set(TwoHands, twoHands); }
    void SwitchHoverboardState(bool isOnHoverboard) { Set(IsOnHoverboard, isOnHoverboard); }
    void SwitchRollerState(bool hasRoller) { Set(HasRoller, hasRoller); }
    void TakeItem() {}
    void Checkout() {}

    void Start() override;
    static void Fields(Engine::FieldList<PlayerAnimator>& f) { AnimatorFields(f); }

private:
    void Set(const char* name, bool value);
};

} // namespace Brindlex::Gameplay
