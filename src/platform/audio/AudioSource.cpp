/*
 * Plays a component's clip through the world's sound service and keeps the voice ids it gets back.
 * One id is the restartable main voice and the others are one-shots, each with its own volume
 * scale. Every late update drops the ids of finished voices and pushes the current volume, pitch,
 * mute and position to the rest. Disabling or destroying the component stops them all.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Registry.h"

BOUTIQUE_ENUM_NAMES(Engine::AudioGroup, {{"UI", Engine::AudioGroup::UI}, {"SFX", Engine::AudioGroup::SFX}, {"Music", Engine::AudioGroup::Music}})

namespace Engine {

BOUTIQUE_COMPONENT(AudioSource)

void AudioSource::Fields(FieldList<AudioSource>& f) {
    f("clipName", &AudioSource::clipName)("group", &AudioSource::group)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
        "loop", &AudioSource::loop)("spatial", &AudioSource::spatial)("playOnAwake", &AudioSource::playOnAwake)("mute", &AudioSource::mute);
}

// Looks the name up on first use and keeps the result. A clip set directly wins, and clipName is
// not read again while one is held.
const std::shared_ptr<AudioClip>& AudioSource::clip() {
    if (!clip_ && !clipName.empty()) clip_ = AudioSystem::Of(world()).GetClip(clipName);
    return clip_;
}

VoiceParams AudioSource::params(const std::shared_ptr<AudioClip>& c, float gain, bool looping) const {
    VoiceParams p;
    p.clip = c;
    // Muting only zeroes the gain; the voice keeps running, so unmuting picks it up partway
    // through.
    p.gain = mute ? 0 : gain;
    p.pitch = pitch;
    p.loop = looping;
    p.spatial = spatial;
    p.position = transform().position();
    return p;
}

void AudioSource::Play() {
    auto& audio = AudioSystem::Of(world());
    // Stopping the old voice first keeps a single main voice; otherwise its id would be lost and a
    // loop could not be stopped from here.
    if (voice_) audio.Stop(voice_);
    voice_ = 0;
    if (!clip()) return;
    voice_ = audio.Play(params(clip_, volume, loop), group);
}

void AudioSource::Stop() {
    // Looks for the service without creating one, unlike Of, since with no service there is
    // nothing to stop.
    auto* audio = world().service<AudioSystem>();
    if (!audio) return;
    if (voice_) audio->Stop(voice_);
    voice_ = 0;
    for (auto& [v, scale] : oneShots_) audio->Stop(v);
    oneShots_.clear();
}

void AudioSource::Pause() { if (voice_) AudioSystem::Of(world()).SetVoicePaused(voice_, true); }
void AudioSource::UnPause() { if (voice_) AudioSystem::Of(world()).SetVoicePaused(voice_, false); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) return;
    // The scale is stored beside the id because LateUpdate recomputes the gain: volume 0.5 with
    // scale 0.8 gives 0.4, and follows later volume changes.
    if (VoiceId v = AudioSystem::Of(world()).Play(params(c, volume * volumeScale, false), group)) oneShots_.push_back({v, volumeScale});
}

bool AudioSource::isPlaying() const {
    auto* audio = world().service<AudioSystem>();
    return audio && voice_ && audio->IsPlaying(voice_);
}

bool AudioSource::isSounding() const {
    if (isPlaying()) return true;
    auto* audio = world().service<AudioSystem>();
    if (!audio) return false;
    for (const auto& shot : oneShots_)
        if (audio->IsPlaying(shot.first)) return true;
    return false;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
    auto* audio = world().service<AudioSystem>();
    if (!audio) return;
    const Vector3 at = transform().position();
    auto follow = [&](VoiceId v, float scale) {
        audio->SetVoiceGain(v, mute ? 0 : volume * scale);
        audio->SetVoicePitch(v, pitch);
        if (spatial) audio->SetVoicePosition(v, at);
    };
    if (voice_) {
        if (audio->IsPlaying(voice_)) follow(voice_, 1);
        else voice_ = 0;
    }
    // Finished one-shots go first, so the loop below touches only live voices.
    std::erase_if(oneShots_, [&](const std::pair<VoiceId, float>& o) { return !audio->IsPlaying(o.first); });
    for (auto& [v, scale] : oneShots_) follow(v, scale);
}

void AudioSource::OnDisable() { Stop(); }
// Harmless after OnDisable, as Stop leaves no ids behind.
void AudioSource::OnDestroy() { Stop(); }

} // namespace Engine
