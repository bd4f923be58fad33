/*
 * Fills an Animator with the shared parameters, states and transitions, then leaves it to run
 * them. Gestures return to Default by themselves, while the looping states hold until something
 * else moves the animator on.
 */
#include "platform/anim/CharacterAnimatorController.h"

#include "platform/anim/Animator.h"

namespace Engine {

void CharacterAnimatorController::Install(Animator& a) {
    using T = AnimatorParameterType;
    using M = Animator::Condition::Mode;
    for (const char* b : {"IsWalking", "HaveStack", "TwoHands", "IsOnHoverboard", "HasRoller", "HaveBag", "IsStealing"})
        a.AddParameter(b, T::Bool);
    // The rig multiplies its step rate by this, so the default of 1 leaves the pace unchanged.
    a.AddParameter("SpeedMultiplier", T::Float, 1);
    a.AddParameter("IdleOffset", T::Float, 0);
    a.AddParameter("BusyHands", T::Int, 0);
    for (const char* t : {"Pay", "DropTips", "Checkout", "GetAngry", "Calm", "Run", "Caught"}) a.AddParameter(t, T::Trigger);

    a.AddState("Default", 1, true);
    a.AddState("Pay", kPayLength, false);
    a.AddState("DropTips", kDropTipsLength, false);
    a.AddState("Checkout", kCheckoutLength, false);
    a.AddState("Angry", 1, true);
    a.AddState("Calm", kCalmLength, false);
    a.AddState("Run", 1, true);
    a.AddState("Caught", 1, true);
    a.SetDefaultState("Default");

    for (const char* g : {"Pay", "DropTips", "Checkout"}) {
        // Each name is both trigger and state. The empty source lets a gesture interrupt any
        // state, but it ends in Default, not in the state it interrupted.
        a.AddTransition("", g, {{g, M::If}});
        a.AddTransition(g, "Default").hasExitTime = true;
    }
    a.AddTransition("", "Angry", {{"GetAngry", M::If}});
    a.AddTransition("", "Calm", {{"Calm", M::If}});
    a.AddTransition("Calm", "Default").hasExitTime = true;
    a.AddTransition("", "Run", {{"Run", M::If}});
    a.AddTransition("", "Caught", {{"Caught", M::If}});
}

} // namespace Engine
