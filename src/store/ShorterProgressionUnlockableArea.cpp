/*
 * Lets the base class finish the unlock first, then shows one build object and hides the other;
 * without GameSettings the base object shows, and an unset reference is skipped.
 */
#include "store/ShorterProgressionUnlockableArea.h"

#include "frame/GameSettings.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(ShorterProgressionUnlockableArea)

void ShorterProgressionUnlockableArea::OnUnlock() {
    UnlockableArea::OnUnlock();
    auto* settings = Settings::GameSettings::Instance();
    const bool shorter = settings && settings->ShorterProgression();
    if (baseUnlockableBuildObject) baseUnlockableBuildObject->SetActive(!shorter);
    if (nextLevelUnlockableBuildObject) nextLevelUnlockableBuildObject->SetActive(shorter);
}

} // namespace Brindlex::Gameplay
