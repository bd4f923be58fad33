/*
 * Passes the hide request on to the installed backend, if any.
 */
#include "platform/sdk/PelmoraBehaviour.h"

#include "platform/sdk/Pelmora.h"

namespace Engine {

void PelmoraBehaviour::HideCrossPromo() {
    if (auto* b = Pelmora::backend()) b->HideCrossPromo();
}

} // namespace Engine
