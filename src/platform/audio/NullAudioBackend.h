#pragma once
// Plays nothing, times everything: a one-shot counts as playing for its clip's
// length divided by its pitch (real time, through Update), loops until stopped.
// Every Play is recorded so tests can read what would have sounded; only the
// latest plays are kept, so a headless run of many hours does not grow.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Engine {

class NullAudioBackend final : public AudioBackend {
public:
    struct Voice {
        VoiceParams params;
        float elapsed = 0;
        bool paused = false;
    };
    struct Record {
        VoiceId voice;
        std::string clip;
        float gain, pitch;
        bool loop, spatial;
        Vector3 position;
    };

    const char* name() const override { return "null"; }
    VoiceId Play(const VoiceParams& params) override;
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetPosition(VoiceId voice, const Vector3& position) override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3&) override { listener_ = position; listenerForward_ = forward; }
    void Update(float unscaledDeltaTime) override;
    int playingCount() const override { return static_cast<int>(voices_.size()); }

    const Voice* voice(VoiceId id) const;
    // At most kHistoryKept plays, the latest last.
    static constexpr size_t kHistoryKept = 4096;
    const std::vector<Record>& history() const { return history_; }
    void ClearHistory() { history_.clear(); }
    const Vector3& listener() const { return listener_; }

private:
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<Record> history_;
    VoiceId next_ = 0;
    Vector3 listener_{0}, listenerForward_{0, 0, 1};
};

} // namespace Engine
