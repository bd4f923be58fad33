#include "frame/HideMeshOnStart.h"

#include "platform/core/GameObject.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(HideMeshOnStart)

void HideMeshOnStart::Start() {
    Engine::GameObject* target = meshToHide.get();
    // Never the carrier itself: that would take this component down with it.
    if (target && target != &gameObject()) target->SetActive(false);
}

} // namespace Brindlex::Utilities
