/*
 * Sends each animation switch to the character's animator and to a second one while that is
 * active.
 */
#include "player/PlayerAnimator.h"

#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

void PlayerAnimator::Set(const char* name, bool value) {
    if (auto* a = AnimatorComponent()) a->SetBool(name, value);
    // An inactive mirror misses the switch, and nothing here repeats it later.
    if (auto* mirror = newCharacterAnimator.get(); mirror && mirror->gameObject().activeInHierarchy()) mirror->SetBool(name, value);
}

void PlayerAnimator::Start() {
    auto* progress = System::Progression::PlayerProgressManager::Instance();
    // Any grade above 0 means the roller is owned; without a progress manager it is off.
    SwitchRollerState(progress && progress->progress().RollerSpeedGrade > 0);
}

} // namespace Brindlex::Gameplay

BOUTIQUE_COMPONENT(Brindlex::Gameplay::PlayerAnimator)
