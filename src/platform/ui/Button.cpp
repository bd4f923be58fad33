/*
 * Sends both pointer clicks and direct calls through one check, so onClick fires only for an
 * active, interactable button.
 */
#include "platform/ui/Button.h"

#include "platform/core/Registry.h"

namespace Engine {

BOUTIQUE_COMPONENT(Button)

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) onClick();
}

} // namespace Engine
