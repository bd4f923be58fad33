/*
 * Plays voices on a fixed pool of OpenAL sources created when the device opens. Starting a sound
 * claims a free slot, uploads the clip's samples or reuses an earlier upload, and returns an id
 * naming both the slot and that particular use of it. Later calls look the id up and do nothing
 * once the slot has been released or reused. The per-frame update frees the slots of finished
 * voices, then deletes buffers whose clips are gone.
 */
#include "platform/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {
// Our space is left-handed (x right, y up, z forward), OpenAL's right-handed:
// mirror z on the way in, or a sound on the right is heard on the left.
Vector3 toAl(const Vector3& v) { return {v.x, v.y, -v.z}; }
} // namespace

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    struct Slot {
        ALuint source = 0;
        VoiceId id = 0;  // 0: free
        // Holding the clip keeps its buffer entry from expiring while the source still uses that
        // buffer.
        std::shared_ptr<const AudioClip> clip;
    };
    // Filled once in TryOpen and not resized after, since ids hold indices into it.
    std::vector<Slot> slots;
    struct Buffer {
        ALuint buffer = 0;
        // Weak, so the cache does not keep a clip alive; expiry is the sign that its buffer can
        // go.
        std::weak_ptr<const AudioClip> clip;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;
    uint64_t generation = 0;

    // Order matters: sources go before buffers, because OpenAL refuses to delete a buffer attached
    // to a source, and both need the context still current. The context is then detached and
    // destroyed before its device closes. A failed TryOpen also ends here, so the handles may be
    // null.
    ~Impl() {
        for (auto& s : slots) {
            alSourceStop(s.source);
            alDeleteSources(1, &s.source);
        }
        for (auto& [k, b] : buffers) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    Slot* find(VoiceId id) {
        if (id == 0) return nullptr;
        // The low 8 bits are the slot index and the rest is the generation. An id from an earlier
        // use of the slot differs in the generation, so a stale handle cannot touch the new voice.
        size_t i = static_cast<size_t>(id & 0xff);
        if (i >= slots.size() || slots[i].id != id) return nullptr;
        return &slots[i];
    }
    const Slot* find(VoiceId id) const { return const_cast<Impl*>(this)->find(id); }

    bool playing(const Slot& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        // Paused voices keep their slot. If the query fails, the preset value makes the voice
        // count as finished.
        return state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
    }

    void release(Slot& s) {
        alSourceStop(s.source);
        // Detaching the buffer lets it be deleted later; dropping the clip may be what makes it
        // expire.
        alSourcei(s.source, AL_BUFFER, 0);
        s.id = 0;
        s.clip.reset();
    }

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            // The key is only an address, which a new clip may get after an old one is freed, so
            // the weak pointer must still lead to this very clip.
            if (it->second.clip.lock() == clip) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);  // an old clip's buffer at a reused address
            buffers.erase(it);
        }
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::error("audio: could not upload \"{}\"", clip->name());
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[clip.get()] = {b, clip};
        return b;
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::TryOpen(std::string* whyNot) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (whyNot) *whyNot = "no audio device could be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        if (whyNot) *whyNot = "the audio device gave no context";
        return nullptr;
    }
    // Gain is 8 / distance with the settings below: full up to 8 units, half at 16, and held at a
    // tenth from 80 on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (int i = 0; i < kMaxVoices; ++i) {
        Impl::Slot s;
        alGenSources(1, &s.source);
        // A device may offer fewer sources than asked for; the pool is then whatever was created,
        // and only an empty one is a failure.
        if (alGetError() != AL_NO_ERROR) break;
        // The store is seen from about 15 units away: full volume up to 8, then a gentle fall.
        alSourcef(s.source, AL_REFERENCE_DISTANCE, 8);
        alSourcef(s.source, AL_MAX_DISTANCE, 80);
        alSourcef(s.source, AL_ROLLOFF_FACTOR, 1);
        impl->slots.push_back(s);
    }
    if (impl->slots.empty()) {
        if (whyNot) *whyNot = "the audio device gave no voices";
        return nullptr;
    }
    const char* dev = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    Log::info("audio: OpenAL on \"{}\" with {} voices", dev ? dev : "?", impl->slots.size());
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

VoiceId OpenAlBackend::Play(const VoiceParams& p) {
    if (!p.clip || p.clip->samples().empty()) return 0;
    Impl::Slot* free = nullptr;
    for (auto& s : impl_->slots) {
        // Reclaims voices that ended since the last Update, so a burst of plays within one frame
        // can use their slots.
        if (s.id != 0 && !impl_->playing(s)) impl_->release(s);
        if (s.id == 0) { free = &s; break; }
    }
    if (!free) return 0;  // every voice busy: the newest sound is the one dropped
    ALuint buffer = impl_->bufferFor(p.clip);
    // The slot has no id yet, so a failed upload leaves it free.
    if (!buffer) return 0;
    const size_t index = static_cast<size_t>(free - impl_->slots.data());
    // The generation is raised before use, so even slot 0 gets a nonzero id. Generation 3 in slot
    // 5 gives 3 * 256 + 5 = 773, and 773 & 0xff leads back to 5.
    free->id = (++impl_->generation << 8) | index;
    free->clip = p.clip;
    const ALuint src = free->source;
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(src, AL_GAIN, p.gain);
    alSourcef(src, AL_PITCH, p.pitch > 0 ? p.pitch : 1);
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL places only mono buffers in space, so a stereo clip plays flat even when spatial is
    // asked for.
    const bool spatial = p.spatial && p.clip->channels() == 1;
    // A flat voice is positioned relative to the listener, at the origin, so moving the listener
    // changes neither its volume nor its panning.
    alSourcei(src, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    const Vector3 at = spatial ? toAl(p.position) : Vector3(0);
    alSource3f(src, AL_POSITION, at.x, at.y, at.z);
    alSourcePlay(src);
    return free->id;
}

void OpenAlBackend::Stop(VoiceId id) {
    if (auto s = impl_->find(id)) impl_->release(*s);
}

void OpenAlBackend::SetPaused(VoiceId id, bool paused) {
    if (auto s = impl_->find(id)) paused ? alSourcePause(s->source) : alSourcePlay(s->source);
}

bool OpenAlBackend::IsPlaying(VoiceId id) const {
    auto s = impl_->find(id);
    return s && impl_->playing(*s);
}

void OpenAlBackend::SetGain(VoiceId id, float gain) {
    if (auto s = impl_->find(id)) alSourcef(s->source, AL_GAIN, gain);
}

void OpenAlBackend::SetPitch(VoiceId id, float pitch) {
    if (auto s = impl_->find(id)) alSourcef(s->source, AL_PITCH, pitch > 0 ? pitch : 1);
}

void OpenAlBackend::SetPosition(VoiceId id, const Vector3& p) {
    auto s = impl_->find(id);
    if (!s) return;
    ALint relative = AL_TRUE;
    // Flat voices stay at the listener; giving them a world position would be taken as an offset
    // from it.
    alGetSourcei(s->source, AL_SOURCE_RELATIVE, &relative);
    const Vector3 q = toAl(p);
    if (!relative) alSource3f(s->source, AL_POSITION, q.x, q.y, q.z);
}

void OpenAlBackend::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up) {
    const Vector3 p = toAl(position), f = toAl(forward), u = toAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    // OpenAL expects the forward vector first, then up, in one array of six.
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlBackend::Update(float) {
    // Slots are released before the buffer sweep, so a clip whose last owner was a finished voice
    // loses its buffer in the same call.
    for (auto& s : impl_->slots)
        if (s.id != 0 && !impl_->playing(s)) impl_->release(s);
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

int OpenAlBackend::playingCount() const {
    int n = 0;
    for (auto& s : impl_->slots) n += s.id != 0 && impl_->playing(s);
    return n;
}

} // namespace Engine
