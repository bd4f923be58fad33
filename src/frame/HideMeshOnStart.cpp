/*
 * Switches off the chosen renderer at start, or does nothing if none resolves.
 */
#include "frame/HideMeshOnStart.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(HideMeshOnStart)

void HideMeshOnStart::Start() {
    if (auto* renderer = meshToHide.get()) renderer->setEnabled(false);
}

} // namespace Brindlex::Utilities
