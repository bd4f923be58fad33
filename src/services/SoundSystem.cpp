/*
 * Applies the sound switch to the system's own source: off stops it, on restarts it only if it
 * loops and is not already playing.
 */
#include "services/SoundSystem.h"

#include "progression/PlayerPrefsHolder.h"

namespace Brindlex::System {

void SoundSystem::Awake() {
    if (!RegisterInstance()) return;
    soundEnabled_ = !PlayerPrefsHolder::HasKey(PlayerPrefsType::SoundEnabled) || PlayerPrefsHolder::GetIntKey(PlayerPrefsType::SoundEnabled) != 0;
}

// Does not write the stored preference, so the change lasts for this run only unless the caller
// saves it.
void SoundSystem::SetSoundEnabled(bool enabled) {
    soundEnabled_ = enabled;
    if (auto* source = audioSource.get()) {
        if (!enabled) source->Stop();
        else if (source->loop && !source->isPlaying()) source->Play();
    }
}

} // namespace Brindlex::System

BOUTIQUE_COMPONENT(Brindlex::System::SoundSystem)
