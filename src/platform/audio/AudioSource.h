#pragma once
// A sound-emitting component: one main voice (Play/Stop, loops) plus any number
// of one-shots, in a mixer group, flat or placed at the object (spatial). A
// spatial voice follows the object while it plays. Disabling or destroying the
// component stops its voices. Volume, pitch and mute changes apply to voices in
// flight at the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Component.h"

namespace Engine {

template <class T> class FieldList;
class AudioClip;

class AudioSource : public Component {
public:
    void Play();
    void Stop();  // the main voice and every one-shot
    void Pause();
    void UnPause();
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    bool isPlaying() const;  // the main voice
    bool isSounding() const;  // the main voice or any one-shot still in flight
    VoiceId voice() const { return voice_; }

    // The clip: set directly, or named by `clipName` (content/sounds/<name>.wav).
    const std::shared_ptr<AudioClip>& clip();
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

    // --- fields ---
    std::string clipName;
    AudioGroup group = AudioGroup::SFX;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;  // false: flat (2D)
    bool playOnAwake = false;  // plays whenever the component is enabled (pooled objects too)
    bool mute = false;

    static void Fields(FieldList<AudioSource>& f);
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    VoiceParams params(const std::shared_ptr<AudioClip>& clip, float gain, bool looping) const;
    std::shared_ptr<AudioClip> clip_;
    VoiceId voice_ = 0;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice, volume scale
};

} // namespace Engine
