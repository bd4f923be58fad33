/*
 * Gives the bubble the main camera's rotation on each late update; without a main camera it keeps
 * its last one.
 */
#include "characters/SpeechBubble.h"

#include "platform/camera/Camera.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

void SpeechBubble::LateUpdate() {
    if (auto* camera = Engine::Camera::mainOf(world())) transform().setRotation(camera->transform().rotation());
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::SpeechBubble;
BOUTIQUE_COMPONENT(SpeechBubble)
