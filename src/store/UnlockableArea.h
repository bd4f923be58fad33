#pragma once
// The content of a store area that is bought as a whole (the thing an area
// buildable shows). Until it is bought it stands in the store to be seen, with
// everything that works in it (racks, desks, storages, generators, their zones)
// kept under `gameplayElementsParent` and switched off, so neither the player
// nor shoppers nor assistants can use it. Unlocking switches that part on and
// shows the dashed floor markings the goal-splitting cohorts draw.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class UnlockableArea : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> gameplayElementsParent;  // optional
    std::vector<Engine::Ref<Engine::GameObject>> dottedLines;

    // The area was bought, or its purchase was restored from the save.
    virtual void OnUnlock();
    // Shows or hides everything that works in the area (nothing without a parent).
    void ActiveGameplayElements(bool active);

    // Whether the goal-splitting markings show in this run's cohort.
    static bool SplitMarkingsShown();

    template <class T> static void Fields(Engine::FieldList<T>& f) {
        f("gameplayElementsParent", &UnlockableArea::gameplayElementsParent)("dottedLines", &UnlockableArea::dottedLines);
    }
};

} // namespace Brindlex::Gameplay
