/*
 * Sits between callers and the audio backend, turning requested gains into mixed ones and
 * remembering each voice's group and unmixed gain. Mixer changes only set a flag, and the next
 * update recomputes every live voice from the remembered values. That update runs from a world
 * hook, which also sends the listener's pose and forgets finished voices. Clips are cached by
 * name, failures included.
 */
#include "platform/audio/AudioSystem.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace Engine {

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend) : world_(world), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    // The hook captures this, so the destructor must remove it before the object goes away.
    hook_ = world.AddHook(Phase::LateSystems, [this] { Update(world_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() {
    world_.RemoveHook(hook_);
    StopAll();
}

AudioSystem& AudioSystem::Install(World& world, bool headless) {
    std::unique_ptr<AudioBackend> backend;
    if (!headless) {
        std::string why;
        backend = OpenAlBackend::TryOpen(&why);
        if (!backend) Log::warn("audio: {}; the game runs silent (null audio backend)", why);
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    return world.setService(std::make_shared<AudioSystem>(world, std::move(backend)));
}

// Lets callers use sound without checking for a service: if Install has not run, they get a silent
// one that still tracks voices.
AudioSystem& AudioSystem::Of(World& world) {
    if (auto* a = world.service<AudioSystem>()) return *a;
    return world.setService(std::make_shared<AudioSystem>(world, std::make_unique<NullAudioBackend>()));
}

NullAudioBackend* AudioSystem::nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

float AudioSystem::DecibelsToLinear(float dB) {
    // NaN and minus infinity give silence, plus infinity gives unchanged gain.
    if (!std::isfinite(dB)) return dB > 0 ? 1.0f : 0.0f;
    if (dB <= -80) return 0;
    // The boost is capped at 20 dB, a factor of 10. For comparison, -6 gives about 0.5.
    return std::pow(10.0f, std::min(dB, 20.0f) / 20.0f);
}

float AudioSystem::MixedGain(AudioGroup group, float gain) const {
    if (muted_ || !std::isfinite(gain) || gain <= 0) return 0;
    // Adding decibels multiplies factors: master -6 and group -6 make -12, about 0.25, so a gain
    // of 0.6 ends near 0.15. The silence threshold applies to the sum, so -50 and -40 together are
    // silent.
    return gain * DecibelsToLinear(master_ + groups_[static_cast<int>(group)]);
}

std::shared_ptr<AudioClip> AudioSystem::GetClip(const std::string& name) {
    // The cache is checked before the missing list, so a clip added by AddClip is found even after
    // its name once failed.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (missing_.count(name)) return nullptr;
    auto file = Resources::Root() / "sounds" / (name + ".wav");
    std::shared_ptr<AudioClip> clip;
    if (std::filesystem::exists(file)) clip = AudioClip::LoadWav(file);
    else Log::error("audio: no sound \"{}\" ({} is missing)", name, file.string());
    if (!clip) {
        missing_[name] = true;  // said once; asking again every frame would flood the log
        return nullptr;
    }
    clips_[name] = clip;
    return clip;
}

VoiceId AudioSystem::Play(const VoiceParams& params, AudioGroup group) {
    if (!params.clip) return 0;
    VoiceParams p = params;
    p.gain = MixedGain(group, params.gain);
    VoiceId id = backend_->Play(p);
    // Keeps the caller's gain, not the mixed one, or later mixer changes would be applied on top
    // of earlier ones.
    if (id) voices_[id] = {group, params.gain};
    return id;
}

VoiceId AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, AudioGroup group, float gain, float pitch,
                                 std::optional<Vector3> position) {
    VoiceParams p;
    p.clip = clip;
    p.gain = gain;
    p.pitch = pitch;
    p.spatial = position.has_value();
    if (position) p.position = *position;
    return Play(p, group);
}

void AudioSystem::Stop(VoiceId voice) {
    backend_->Stop(voice);
    voices_.erase(voice);
}

bool AudioSystem::IsPlaying(VoiceId voice) const { return voice != 0 && backend_->IsPlaying(voice); }

void AudioSystem::SetVoiceGain(VoiceId voice, float gain) {
    auto it = voices_.find(voice);
    // Voices that have finished or were never started here are ignored.
    if (it == voices_.end()) return;
    it->second.gain = gain;
    backend_->SetGain(voice, MixedGain(it->second.group, gain));
}

void AudioSystem::StopAll() {
    for (auto& [id, v] : voices_) backend_->Stop(id);
    voices_.clear();
}

void AudioSystem::SetListener(AudioListener* listener) { listener_.reset(listener); }

void AudioSystem::Update(float dt) {
    // With no active listener the backend keeps the last pose it was given.
    if (auto* l = listener_.get(); l && l->isActiveAndEnabled()) {
        const Transform& t = l->transform();
        backend_->SetListener(t.position(), t.forward(), t.up());
    }
    // The backend advances first, so voices that end this frame are erased in the loop below.
    backend_->Update(dt);
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!backend_->IsPlaying(it->first)) {
            it = voices_.erase(it);
            continue;
        }
        if (dirty_) backend_->SetGain(it->first, MixedGain(it->second.group, it->second.gain));
        ++it;
    }
    // Cleared only after every live voice has been given its new gain.
    dirty_ = false;
}

} // namespace Engine
