#pragma once
// The game's sound switch. Effects themselves are played through QuilloSFX, which
// asks here first; the system's own source carries the store music and stops
// when the sound is switched off. PlaySound and PlayRackReplenish mark the game
// events that have a sound of their own and play nothing here.
#include "frame/Singleton.h"
#include "platform/audio/AudioSource.h"
#include "services/SoundType.h"

namespace Brindlex::Gameplay {
class Rack;
}

namespace Brindlex::System {

class SoundSystem : public Brindlex::Utilities::Singleton<SoundSystem> {
public:
    Engine::Ref<Engine::AudioSource> audioSource;  // the system's own source (the music)

    bool SoundEnabled() const { return soundEnabled_; }
    void SetSoundEnabled(bool enabled);
    // True when there is no sound system in the run: nothing switched the sound off.
    static bool IsSoundEnabled() {
        auto* s = Instance();
        return !s || s->SoundEnabled();
    }

    void PlaySound(SoundType) {}
    void PlayRackReplenish(Gameplay::Rack*) {}

    // Starts from the stored "Settings_Sound" preference (on unless set to 0).
    void Awake() override;
    // The music starts with the round's scene when the sound is on.
    void Start() override { SetSoundEnabled(soundEnabled_); }

    static void Fields(Engine::FieldList<SoundSystem>& f) {
        Singleton::Fields(f);
        f("audioSource", &SoundSystem::audioSource);
    }

private:
    bool soundEnabled_ = true;
};

} // namespace Brindlex::System
