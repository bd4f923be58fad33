#pragma once
// The parameter and state set every character body shares (player, shoppers,
// assistants, the complaining shopper, the robber, the cashier). Locomotion and
// carry poses are read straight from the parameters by the rig; gestures are
// states entered by triggers:
//
//   Default --Pay--> Pay (0.8 s) --> Default          DropTips, Checkout alike
//   any --GetAngry--> Angry (loops) --Calm--> Calm (1.2 s) --> Default
//   any --Run--> Run (loops)        any --Caught--> Caught (loops)
#include <string>

namespace Engine {

class Animator;

class CharacterAnimatorController {
public:
    static void Install(Animator& animator);

    // Gesture lengths, seconds.
    static constexpr float kPayLength = 0.8f;
    static constexpr float kDropTipsLength = 0.7f;
    static constexpr float kCheckoutLength = 0.6f;
    static constexpr float kCalmLength = 1.2f;
};

} // namespace Engine
