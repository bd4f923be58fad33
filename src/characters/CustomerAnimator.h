/*
 * Adds the shopper's own animation switches to the shared walking ones, each sent to the main
 * animator and skipped when none is set.
 */
#pragma once
// A shopper's animator: carrying bags, paying, dropping a tip.
#include "characters/CharacterAnimator.h"

namespace Brindlex::Gameplay {

class CustomerAnimator : public CharacterAnimator {
public:
    static constexpr const char* HaveBag = "HaveBag";
    static constexpr const char* Pay = "Pay";
    static constexpr const char* DropTipsTrigger = "DropTips";

    // A lasting state, unlike the two triggers below; nothing in this class turns it off.
    void SwitchToBags() { if (auto* a = AnimatorComponent()) a->SetBool(HaveBag, true); }
    void Payout() { if (auto* a = AnimatorComponent()) a->SetTrigger(Pay); }
    void DropTips() { if (auto* a = AnimatorComponent()) a->SetTrigger(DropTipsTrigger); }

    static void Fields(Engine::FieldList<CustomerAnimator>& f) { AnimatorFields(f); }
};

} // namespace Brindlex::Gameplay
