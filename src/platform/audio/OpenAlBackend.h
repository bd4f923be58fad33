#pragma once
// Voices on an OpenAL Soft device: one AL source per voice from a fixed set,
// one AL buffer per clip (made on first play, freed when the clip is gone).
// Flat voices are listener-relative at the origin; spatial ones roll off with
// distance (inverse, clamped). Stereo clips always play flat (OpenAL only
// places mono sounds).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

class OpenAlBackend final : public AudioBackend {
public:
    // nullptr (with the reason in `whyNot`) when no device or context opens.
    static std::unique_ptr<OpenAlBackend> TryOpen(std::string* whyNot = nullptr);
    ~OpenAlBackend() override;

    const char* name() const override { return "openal"; }
    VoiceId Play(const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPosition(VoiceId voice, const Vector3& position) override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) override;
    void Update(float unscaledDeltaTime) override;
    int playingCount() const override;

    static constexpr int kMaxVoices = 48;

private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace Engine
