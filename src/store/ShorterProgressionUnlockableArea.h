#pragma once
// An area whose built look depends on the cohort: the shorter-progression
// cohort sees `nextLevelUnlockableBuildObject` (the way on to the next store),
// everyone else `baseUnlockableBuildObject`. Exactly one of the two shows once
// the area is unlocked.
#include "store/UnlockableArea.h"

namespace Brindlex::Gameplay {

class ShorterProgressionUnlockableArea : public UnlockableArea {
public:
    Engine::Ref<Engine::GameObject> baseUnlockableBuildObject;
    Engine::Ref<Engine::GameObject> nextLevelUnlockableBuildObject;

    void OnUnlock() override;

    static void Fields(Engine::FieldList<ShorterProgressionUnlockableArea>& f) {
        UnlockableArea::Fields(f);
        f("baseUnlockableBuildObject", &ShorterProgressionUnlockableArea::baseUnlockableBuildObject)(
            "nextLevelUnlockableBuildObject", &ShorterProgressionUnlockableArea::nextLevelUnlockableBuildObject);
    }
};

} // namespace Brindlex::Gameplay
