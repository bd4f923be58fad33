#pragma once
// Decoded sound: 16-bit PCM samples, interleaved when stereo. Loaded from WAV
// (16-bit PCM, mono or stereo; anything else is logged and refused).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0; }

    // Mono floats in [-1, 1] (clamped) to a clip.
    static std::shared_ptr<AudioClip> FromFloats(std::string name, int sampleRate, const std::vector<float>& mono);

    // nullptr after logging what was wrong (file and reason).
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& what);
    std::vector<uint8_t> EncodeWav() const;
    bool SaveWav(const std::filesystem::path& file) const;

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<int16_t> samples_;
};

} // namespace Engine
