/*
 * Finds the joystick on its own object in Awake, then has Start turn its input fading on and set
 * its transparency to its fade value.
 */
#include "ui/JoystickProvider.h"

namespace Brindlex::UI {

void JoystickProvider::Awake() {
    if (!RegisterInstance()) return;
    joystick_ = Engine::Ref<Engine::Joystick>(GetComponent<Engine::Joystick>());
}

void JoystickProvider::Start() {
    if (auto* j = joystick_.get()) {
        j->fadeInput = true;
        j->SetTransparency(j->fadeValue);
        j->extendedTouchRadius = false;
    }
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::JoystickProvider)
