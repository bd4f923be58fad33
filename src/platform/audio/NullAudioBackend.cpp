/*
 * Simulates playback by keeping a clock for each voice and erasing the voice when its clip would
 * have ended. Setters change the stored parameters and ignore unknown ids, while each accepted
 * play is also logged in a bounded history.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace Engine {

VoiceId NullAudioBackend::Play(const VoiceParams& p) {
    if (!p.clip) return 0;
    // Ids start at 1, keeping 0 for no voice, and are not reused.
    VoiceId id = ++next_;
    voices_[id] = {p, 0, false};
    // The older half goes in one move once the list is full: bounded, and cheap per play.
    if (history_.size() >= kHistoryKept) history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(kHistoryKept / 2));
    // Records the values at the start; later setter calls do not alter history.
    history_.push_back({id, p.clip->name(), p.gain, p.pitch, p.loop, p.spatial, p.position});
    return id;
}

void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.paused = paused;
}
void NullAudioBackend::SetGain(VoiceId id, float gain) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params.gain = gain;
}
void NullAudioBackend::SetPitch(VoiceId id, float pitch) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params.pitch = pitch;
}
void NullAudioBackend::SetPosition(VoiceId id, const Vector3& position) {
    if (auto it = voices_.find(id); it != voices_.end()) it->second.params.position = position;
}

// The pointer is valid until that voice is stopped or finishes.
const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

void NullAudioBackend::Update(float dt) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // Elapsed counts clip seconds: at pitch 2 a 0.016 s frame adds 0.032. A pitch of zero or
        // less holds the clock still.
        if (!v.paused) v.elapsed += dt * (v.params.pitch > 0 ? v.params.pitch : 0);
        // Finished once the clip has played through at its pitch.
        if (!v.params.loop && v.elapsed >= v.params.clip->length()) it = voices_.erase(it);
        else ++it;
    }
}

} // namespace Engine
