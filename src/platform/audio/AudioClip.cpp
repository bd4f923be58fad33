/*
 * Turns sound into 16-bit samples held in memory, and back into WAV bytes. Loading reads the whole
 * file into a byte vector and hands it to the decoder, which walks the chunks and needs the format
 * before the sound data. Generated floats skip that path and are quantised straight into a mono
 * clip. Encoding writes a fixed 44-byte header followed by the samples, a layout the decoder here
 * accepts. Failed loads log a reason and return nullptr.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace Engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {}

// Full scale is 32767 both ways, so 1 becomes 32767, -1 becomes -32767 and 0.5 rounds to 16384;
// -32768 is never produced.
std::shared_ptr<AudioClip> AudioClip::FromFloats(std::string name, int sampleRate, const std::vector<float>& mono) {
    std::vector<int16_t> s(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        // NaN would pass through clamp unchanged, so it is caught first; infinities also become
        // silence rather than full scale.
        float v = std::isfinite(mono[i]) ? std::clamp(mono[i], -1.0f, 1.0f) : 0.0f;
        s[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::move(s));
}

namespace {
// WAV numbers are little-endian. The top byte is widened to unsigned before the shift, as a value
// of 128 or more would otherwise reach the sign bit of an int. Callers check that the bytes exist.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(std::vector<uint8_t>& o, uint32_t v) { for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i))); }
void put16(std::vector<uint8_t>& o, uint16_t v) { o.push_back(static_cast<uint8_t>(v)); o.push_back(static_cast<uint8_t>(v >> 8)); }
} // namespace

// Returns at the first data chunk, so anything after it is ignored. The overall size in the RIFF
// header is not consulted; each chunk is checked against the real byte count instead.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::vector<uint8_t>& b, const std::string& what) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        Log::error("{}: not a WAV file", what);
        return nullptr;
    }
    std::string name = std::filesystem::path(what).stem().string();
    bool haveFmt = false;
    int channels = 0, rate = 0, bits = 0, format = 0;
    size_t pos = 12;
    // Runs only while a full 8-byte chunk header fits, so a shorter tail is ignored.
    while (pos + 8 <= b.size()) {
        const uint8_t* c = b.data() + pos;
        const uint64_t size = u32(c + 4);
        const size_t body = pos + 8;
        // The loop condition guarantees body is within the buffer, so this subtraction cannot wrap
        // around.
        if (size > b.size() - body) {
            // A data chunk cut short (an interrupted copy) is an error, not half a sound.
            Log::error("{}: truncated \"{}\" chunk", what, std::string(reinterpret_cast<const char*>(c), 4));
            return nullptr;
        }
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16) { Log::error("{}: malformed format chunk", what); return nullptr; }
            format = u16(b.data() + body);
            channels = u16(b.data() + body + 2);
            rate = static_cast<int>(u32(b.data() + body + 4));
            bits = u16(b.data() + body + 14);
            // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
            if (format == 0xFFFE && size >= 40) format = u16(b.data() + body + 24);
            haveFmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFmt) { Log::error("{}: data before format", what); return nullptr; }
            if (format != 1 || bits != 16 || (channels != 1 && channels != 2) || rate <= 0 || rate > 384000) {
                Log::error("{}: unsupported format (code {}, {} bits, {} channels, {} Hz); only 16-bit PCM mono or stereo plays",
                           what, format, bits, channels, rate);
                return nullptr;
            }
            const size_t frameBytes = static_cast<size_t>(channels) * 2;
            // Rounds down to whole frames: 10 bytes of stereo at 4 bytes a frame give 2 frames, so
            // 4 samples, and the last 2 bytes are dropped.
            const size_t n = (static_cast<size_t>(size) / frameBytes) * static_cast<size_t>(channels);
            std::vector<int16_t> s(n);
            // Assembling each sample from bytes works whatever the alignment or the byte order of
            // the machine.
            for (size_t i = 0; i < n; ++i) s[i] = static_cast<int16_t>(u16(b.data() + body + 2 * i));
            return std::make_shared<AudioClip>(name, channels, rate, std::move(s));
        }
        // A 5-byte chunk whose body starts at 20 puts the next header at 26. Unknown chunks are
        // skipped this way too.
        pos = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    Log::error("{}: no sound data", what);
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("{}: cannot open sound file", file.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, file.string());
}

std::vector<uint8_t> AudioClip::EncodeWav() const {
    std::vector<uint8_t> o;
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    o.reserve(44 + dataBytes);
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 1000 mono samples make 2000 data bytes, 2036
    // here and a file of 2044.
    put32(o, 36 + dataBytes);
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(o, 16);
    put16(o, 1);
    put16(o, static_cast<uint16_t>(channels_));
    put32(o, static_cast<uint32_t>(sampleRate_));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put32(o, static_cast<uint32_t>(sampleRate_ * channels_ * 2));
    put16(o, static_cast<uint16_t>(channels_ * 2));
    put16(o, 16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    put32(o, dataBytes);
    for (int16_t s : samples_) put16(o, static_cast<uint16_t>(s));
    return o;
}

bool AudioClip::SaveWav(const std::filesystem::path& file) const {
    auto bytes = EncodeWav();
    return AtomicFile::Write(file, std::string(bytes.begin(), bytes.end()));
}

} // namespace Engine
