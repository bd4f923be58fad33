/*
 * Registers each listener with the world's sound service when enabled, replacing the previous one.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Registry.h"

namespace Engine {

BOUTIQUE_COMPONENT(AudioListener)

void AudioListener::OnEnable() { AudioSystem::Of(world()).SetListener(this); }

} // namespace Engine
