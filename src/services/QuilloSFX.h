#pragma once
// The game's sound effects: effects registered by identifier in sound registers,
// played as one-shots on a shared source or on a pool of sources, flat or at a
// world position, plus named loops that may follow a transform. Everything is
// gated by the game's sound switch (SoundSystem) and by `mute`.
//
//   QuilloSFX::Instance()->PlaySFX("Cash", 1, shopper.position(), -1);  // -1: random pitch
//   QuilloSFX::Instance()->PlaySFX_Pitch("DropBag", 1.8f, rack.currentPitch);
#include "frame/SingletonRegistry.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "services/QuilloSFX_SFX.h"

namespace Engine {
class AudioClip;
}

namespace Quillo::Audio {

class QuilloSFX : public Engine::Component {
public:
    static QuilloSFX* Instance() { return Brindlex::Utilities::SingletonRegistry::CurrentInstance<QuilloSFX>(); }
    // PlaySFX on the run's instance, when there is one (tests and tools may run without).
    static void Play(const std::string& SFX_ID, float intensityFactor, Engine::Vector3 position = Engine::Vector3(0), float customPitch = -1) {
        if (auto* sfx = Instance()) sfx->PlaySFX(SFX_ID, intensityFactor, position, customPitch);
    }

    // --- fields ---
    std::string about;
    bool mute = false;
    float attenuation = 0;  // dB, written to the master mixer every frame
    std::vector<std::string> soundRegisters;  // record paths ("Settings/SoundRegisters/Store")
    Engine::Ref<Engine::AudioSource> AS_UI;
    Engine::Ref<Engine::AudioSource> AS_SFX;    // the shared source; the template for pooled and loop sources
    Engine::Ref<Engine::AudioSource> AS_Music;
    int poolSize = 20;
    std::vector<Engine::Ref<Engine::AudioSource>> pool;
    std::vector<Engine::Ref<Engine::AudioSource>> instantiatedLoopSources;

    // Plays a one-shot; the registered identifier, or nothing when it is unknown or sound is off.
    // A position of (0, 0, 0) plays flat; a pitch of 0 or less picks one from the effect's range.
    std::optional<std::string> PlaySFX(const std::string& SFX_ID, float intensityFactor, Engine::Vector3 worldSpaceSoundPosition,
                                       float customPitch);
    void PlaySFX_Pitch(const std::string& SFX_ID, float intensityFactor, float customPitch) {
        PlaySFX(SFX_ID, intensityFactor, Engine::Vector3(0), customPitch);
    }
    // After `delay` game seconds, with a random pitch.
    void PlayDelayedSFX(const std::string& SFX_ID, float intensityFactor, Engine::Vector3 worldSpaceSoundPosition, float delay);
    void PlayLoop(const std::string& loopName, const std::string& SFX_ID, float intensityFactor, Engine::GameObject* anchor);
    void StopLoop(const std::string& loopName);
    // Case-insensitive look-up, a variant picked as for one-shots.
    std::shared_ptr<Engine::AudioClip> QuilloSFX_SearchClip(const std::string& ID);
    Engine::AudioSource* GetUsableSource();
    void GeneratePool();

    // The registers in use (loaded from `soundRegisters` on Awake; tests may add their own).
    std::vector<QuilloSFX_SoundRegister>& registers() { return registers_; }
    Engine::Random& random() { return r_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<QuilloSFX>& f);

private:
    const QuilloSFX_SFX* find(const std::string& id, bool ignoreCase) const;
    std::shared_ptr<Engine::AudioClip> pickClip(const QuilloSFX_SFX& sfx);
    Engine::AudioSource* makeSourceCopy(const std::string& name);
    Engine::Sequence delayed(std::string id, float intensity, Engine::Vector3 position, float delay);

    std::vector<QuilloSFX_SoundRegister> registers_;
    Engine::Random r_{0x5f3759dfu};
};

} // namespace Quillo::Audio
