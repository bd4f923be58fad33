/*
 * Unlocking sets the dashed lines on or off to match the cohort's settings, then switches on the
 * area's working content. Without settings the lines are hidden, and empty handles are skipped.
 */
#include "store/UnlockableArea.h"

#include "frame/GameSettings.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(UnlockableArea)

bool UnlockableArea::SplitMarkingsShown() {
    auto* settings = Settings::GameSettings::Instance();
    if (!settings) return false;
    return settings->ShorterProgression() || settings->LevelGoal();
}

void UnlockableArea::OnUnlock() {
    const bool shown = SplitMarkingsShown();
    for (auto& line : dottedLines)
        if (line) line->SetActive(shown);
    ActiveGameplayElements(true);
}

void UnlockableArea::ActiveGameplayElements(bool active) {
    if (gameplayElementsParent) gameplayElementsParent->SetActive(active);
}

} // namespace Brindlex::Gameplay
