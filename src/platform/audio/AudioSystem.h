#pragma once
// The world's sound service: the backend, the mixer (master and group
// attenuation in dB, mute), the clip cache and the voices in flight.
//
//   auto& audio = AudioSystem::Install(world, headless);   // OpenAL, or null with a log line
//   audio.PlayOneShot(audio.GetClip("SFX_Money"), AudioGroup::SFX, 0.6f);
//   audio.SetMasterAttenuation(-6);
//
// Gains are linear factors (1 = as recorded); attenuations are decibels
// (0 = unchanged, -6 ≈ half, -80 and below = silent). Changing the mixer
// reaches voices already playing. Updated once a frame (Phase::LateSystems).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace Engine {

class AudioClip;
class AudioListener;
class NullAudioBackend;

class AudioSystem {
public:
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The real device unless headless; falls back to the null backend (logged) when none opens.
    static AudioSystem& Install(World& world, bool headless);
    // The world's service; a null one is installed when there is none yet.
    static AudioSystem& Of(World& world);

    AudioBackend& backend() { return *backend_; }
    // The bookkeeping backend when that is the one in use, else nullptr.
    NullAudioBackend* nullBackend();

    // --- mixer ---
    void SetMasterAttenuation(float dB) { dirty_ |= master_ != dB; master_ = dB; }
    float masterAttenuation() const { return master_; }
    void SetGroupAttenuation(AudioGroup group, float dB) {
        float& g = groups_[static_cast<int>(group)];
        dirty_ |= g != dB;
        g = dB;
    }
    float groupAttenuation(AudioGroup group) const { return groups_[static_cast<int>(group)]; }
    void SetMuted(bool muted) { dirty_ |= muted_ != muted; muted_ = muted; }
    bool muted() const { return muted_; }
    // What a voice of `gain` in `group` really gets.
    float MixedGain(AudioGroup group, float gain) const;
    static float DecibelsToLinear(float dB);

    // --- clips: content/sounds/<name>.wav, loaded once; nullptr (logged once) when missing ---
    std::shared_ptr<AudioClip> GetClip(const std::string& name);
    void AddClip(const std::string& name, std::shared_ptr<AudioClip> clip) { clips_[name] = std::move(clip); }

    // --- voices ---
    // Flat when `position` is empty, else placed in the world.
    VoiceId PlayOneShot(const std::shared_ptr<AudioClip>& clip, AudioGroup group, float gain = 1, float pitch = 1,
                        std::optional<Vector3> position = std::nullopt);
    VoiceId Play(const VoiceParams& params, AudioGroup group);
    void Stop(VoiceId voice);
    bool IsPlaying(VoiceId voice) const;
    void SetVoiceGain(VoiceId voice, float gain);
    void SetVoicePitch(VoiceId voice, float pitch) { backend_->SetPitch(voice, pitch); }
    void SetVoicePosition(VoiceId voice, const Vector3& p) { backend_->SetPosition(voice, p); }
    void SetVoicePaused(VoiceId voice, bool paused) { backend_->SetPaused(voice, paused); }
    void StopAll();
    int playingCount() const { return backend_->playingCount(); }

    void SetListener(AudioListener* listener);
    void Update(float unscaledDeltaTime);

private:
    struct Voice { AudioGroup group; float gain; };
    World& world_;
    HookId hook_ = 0;
    std::unique_ptr<AudioBackend> backend_;
    float master_ = 0;
    float groups_[kAudioGroupCount] = {0, 0, 0};
    bool muted_ = false;
    bool dirty_ = false;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::unordered_map<std::string, bool> missing_;
    std::map<VoiceId, Voice> voices_;
    Ref<AudioListener> listener_;
};

} // namespace Engine
