/*
 * Sets its object's visibility once, at Start, from UnlockableArea::SplitMarkingsShown, and
 * doesn't check again later.
 */
#include "store/DashLineLevelSplitter.h"

#include "platform/core/GameObject.h"
#include "store/UnlockableArea.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(DashLineLevelSplitter)

void DashLineLevelSplitter::Start() { gameObject().SetActive(UnlockableArea::SplitMarkingsShown()); }

} // namespace Brindlex::Gameplay
