#pragma once
// Where voices actually sound. OpenAlBackend plays them; NullAudioBackend (headless
// runs, tests, machines without a sound device) only keeps the books, with the
// same interface, so the rest of the engine cannot tell them apart.
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

namespace Engine {

class AudioClip;

using VoiceId = uint64_t;  // 0 = no voice

struct VoiceParams {
    std::shared_ptr<const AudioClip> clip;
    float gain = 1;       // linear, mixer already applied
    float pitch = 1;      // playback rate
    bool loop = false;
    bool spatial = false;  // false: flat (2D), position ignored
    Vector3 position{0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // 0 when nothing could play (no clip, out of voices).
    virtual VoiceId Play(const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;  // paused voices count as playing
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetPosition(VoiceId voice, const Vector3& position) = 0;
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) = 0;
    // Once a frame, real seconds: finished voices are released.
    virtual void Update(float unscaledDeltaTime) = 0;
    virtual int playingCount() const = 0;
};

} // namespace Engine
