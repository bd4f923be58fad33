#pragma once
// A hired assistant's animator: arms forward while the hands hold bags, and an
// idle cycle offset per assistant so a row of them at the storage does not
// breathe in step.
#include "characters/CharacterAnimator.h"

namespace Brindlex::Gameplay {

class AssistantAnimator : public CharacterAnimator {
public:
    static constexpr const char* HaveBag = "HaveBag";
    static constexpr const char* IdleOffset = "IdleOffset";

    void SwitchBagState(bool haveBag);

    // The offset is drawn once the body's animator has its parameters (it installs
    // them when it wakes, after this component on the root).
    void Start() override;

    static void Fields(Engine::FieldList<AssistantAnimator>& f) { AnimatorFields(f); }
};

} // namespace Brindlex::Gameplay
