/*
 * Writes a random idle offset once at Start and the bag flag whenever Assistant's Fetch or Restock
 * switches it; without an animator nothing happens.
 */
#include "characters/AssistantAnimator.h"

#include "platform/core/Random.h"

namespace Brindlex::Gameplay {

void AssistantAnimator::Start() {
    if (auto* a = AnimatorComponent()) a->SetFloat(IdleOffset, Engine::Random::Value());
}

void AssistantAnimator::SwitchBagState(bool haveBag) {
    if (auto* a = AnimatorComponent()) a->SetBool(HaveBag, haveBag);
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::AssistantAnimator;
BOUTIQUE_COMPONENT(AssistantAnimator)
