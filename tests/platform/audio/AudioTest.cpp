/*
 * Follows sound from samples to playing voices: WAV data in memory and on disk, sounds made by the
 * synth, and playback through AudioSystem. The system passes plays on to a backend; in the fixture
 * this is one that makes no sound but keeps a history of plays and the current values of each
 * voice. World steps move time on for the voices and carry new gains and positions to them, so the
 * tests step before they look. OpenAL is tried directly, and its test is skipped where it cannot
 * be opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

// The samples are scattered but the same on each call, so clips can be compared exactly. Masking
// gives 0 to 32767, and the shift makes that -16384 to 16383. The number of samples is frames
// times channels: 0.25 s of stereo at 8000 gives 4000.
std::shared_ptr<AudioClip> tone(float seconds, int rate = 1000, int channels = 1) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 2654435761u) & 0x7fff) - 16384;
    return std::make_shared<AudioClip>("tone", channels, rate, std::move(s));
}

TEST(WavTest, RoundTripKeepsEverySampleMonoAndStereo) {
    for (int channels : {1, 2}) {
        auto clip = tone(0.25f, 8000, channels);
        auto back = AudioClip::DecodeWav(clip->EncodeWav(), "memory.wav");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->sampleRate(), 8000);
        EXPECT_EQ(back->samples(), clip->samples());
        // Length counts frames, not samples: the stereo clip holds twice as many samples and still
        // lasts 0.25 s.
        EXPECT_FLOAT_EQ(back->length(), 0.25f);
    }
    auto dir = std::filesystem::temp_directory_path() / "boutique_wav_test";
    std::filesystem::create_directories(dir);
    auto clip = Synth::Render("Pop");
    ASSERT_TRUE(clip->SaveWav(dir / "Pop.wav"));
    auto loaded = AudioClip::LoadWav(dir / "Pop.wav");
    ASSERT_NE(loaded, nullptr);
    // The file stores no name; the clip takes it from the file name without its extension.
    EXPECT_EQ(loaded->name(), "Pop");
    EXPECT_EQ(loaded->samples(), clip->samples());
    std::filesystem::remove_all(dir);
}

TEST(WavTest, SkipsForeignChunksWithOddSizes) {
    auto clip = tone(0.1f);
    auto bytes = clip->EncodeWav();
    // A 3-byte "LIST" chunk (padded to 4) between the format and the data.
    std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The RIFF header takes 12 bytes and the format chunk 24, so byte 36 is where the data chunk
    // began. The chunk says 3 but fills 4 bytes; a reader that skipped only 3 would look for the
    // next chunk one byte early.
    bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
    auto back = AudioClip::DecodeWav(bytes, "list.wav");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->samples(), clip->samples());
}

TEST(WavTest, BadFilesAreLoggedAndRefused) {
    auto good = tone(0.1f)->EncodeWav();
    // In this layout byte 20 holds the sample format, byte 22 the channel count and byte 34 the
    // bits per sample. Cutting 50 bytes leaves a data chunk that announces 200 bytes and has 150.
    // Keeping only 36 bytes leaves the format without any data chunk.
    struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> spoil; const char* message; };
    const Case cases[] = {
        {"text.wav", [](std::vector<uint8_t>& b) { b.assign({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}); }, "not a WAV file"},
        {"8bit.wav", [](std::vector<uint8_t>& b) { b[34] = 8; }, "unsupported format"},
        {"float.wav", [](std::vector<uint8_t>& b) { b[20] = 3; b[34] = 32; }, "unsupported format"},
        {"surround.wav", [](std::vector<uint8_t>& b) { b[22] = 6; }, "unsupported format"},
        {"cut.wav", [](std::vector<uint8_t>& b) { b.resize(b.size() - 50); }, "truncated"},
        {"empty.wav", [](std::vector<uint8_t>& b) { b.resize(36); }, "no sound data"},
    };
    for (const auto& c : cases) {
        // Each case spoils a fresh copy, so the damage never adds up.
        auto bytes = good;
        c.spoil(bytes);
        // A new capture for each case keeps an earlier message from passing for this one.
        ScopedLogCapture log;
        EXPECT_EQ(AudioClip::DecodeWav(bytes, c.what), nullptr) << c.what;
        EXPECT_TRUE(log.sink().contains(c.what, LogLevel::Error)) << c.what;
        EXPECT_TRUE(log.sink().contains(c.message, LogLevel::Error)) << c.what;
    }
    ScopedLogCapture log;
    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/nothing.wav"), nullptr);
    EXPECT_TRUE(log.sink().contains("cannot open", LogLevel::Error));
}

class AudioSystemTest : public ::testing::Test {
protected:
    World world;
    // Installed with true, the system runs on the null backend. The next member dereferences that
    // backend, so world, audio and null must stay in this order.
    AudioSystem& audio = AudioSystem::Install(world, true);
    NullAudioBackend& null = *audio.nullBackend();
    void step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

TEST_F(AudioSystemTest, OneShotsEndAfterTheirLengthAtTheirPitchAndLoopsRunUntilStopped) {
    auto clip = tone(0.1f);
    VoiceId normal = audio.PlayOneShot(clip, AudioGroup::SFX, 1, 1);
    // At pitch 2 the 0.1 s clip is over after 0.05 s. Passing a position is what makes this play
    // spatial.
    VoiceId fast = audio.PlayOneShot(clip, AudioGroup::SFX, 1, 2, Vector3(1, 0, 2));
    VoiceParams lp;
    lp.clip = clip;
    lp.loop = true;
    VoiceId loop = audio.Play(lp, AudioGroup::Music);
    EXPECT_EQ(audio.playingCount(), 3);
    step(0.03f, 2);  // 0.06 s: the fast one played 0.12 s of sound
    EXPECT_TRUE(audio.IsPlaying(normal));
    EXPECT_FALSE(audio.IsPlaying(fast));
    // This makes 0.12 s in all, just past the end of the clip at normal pitch.
    step(0.03f, 2);
    EXPECT_FALSE(audio.IsPlaying(normal));
    // By now 0.72 s have gone by, more than seven times the clip's length, and the loop must still
    // be running.
    step(0.03f, 20);
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
    EXPECT_EQ(audio.playingCount(), 0);

    // The history keeps plays in the order they were made, including voices that have ended or
    // been stopped.
    ASSERT_EQ(null.history().size(), 3u);
    EXPECT_FALSE(null.history()[0].spatial);
    EXPECT_TRUE(null.history()[1].spatial);
    EXPECT_EQ(null.history()[1].position, Vector3(1, 0, 2));
    EXPECT_FLOAT_EQ(null.history()[1].pitch, 2);
    // Voice id 0 means that nothing was started.
    EXPECT_EQ(audio.PlayOneShot(nullptr, AudioGroup::SFX), 0u);
}

TEST_F(AudioSystemTest, MixerAttenuationReachesVoicesInFlight) {
    EXPECT_NEAR(AudioSystem::DecibelsToLinear(-6), 0.501f, 1e-3f);
    EXPECT_FLOAT_EQ(AudioSystem::DecibelsToLinear(0), 1);
    // From the rule 10^(dB/20), -80 would give 0.0001, but this level counts as full silence.
    EXPECT_FLOAT_EQ(AudioSystem::DecibelsToLinear(-80), 0);
    VoiceParams p;
    // Five seconds outlast the steps below, so the voices are still there each time they are read.
    p.clip = tone(5);
    p.gain = 0.8f;
    VoiceId sfx = audio.Play(p, AudioGroup::SFX);
    VoiceId music = audio.Play(p, AudioGroup::Music);
    EXPECT_FLOAT_EQ(null.voice(sfx)->params.gain, 0.8f);
    // The master level acts on top of a voice's own gain: -20 dB is a factor of 0.1, so 0.8
    // becomes 0.08. The group level below silences only the music.
    audio.SetMasterAttenuation(-20);
    audio.SetGroupAttenuation(AudioGroup::Music, -100);
    step(0.02f);
    EXPECT_NEAR(null.voice(sfx)->params.gain, 0.08f, 1e-5f);
    EXPECT_FLOAT_EQ(null.voice(music)->params.gain, 0);
    audio.SetMuted(true);
    step(0.02f);
    EXPECT_FLOAT_EQ(null.voice(sfx)->params.gain, 0);
    // The voice comes back to exactly 0.8, so the mix must be worked out from the gain it was
    // played with and not from the last mixed value.
    audio.SetMuted(false);
    audio.SetMasterAttenuation(0);
    step(0.02f);
    EXPECT_FLOAT_EQ(null.voice(sfx)->params.gain, 0.8f);
}

TEST_F(AudioSystemTest, SourcePlaysFollowsItsObjectAndStopsWhenDisabled) {
    GameObject* cart = world.CreateGameObject("Cart");
    auto* src = cart->AddComponent<AudioSource>();
    src->setClip(tone(2));
    src->spatial = true;
    src->loop = true;
    src->volume = 0.5f;
    src->Play();
    ASSERT_TRUE(src->isPlaying());
    // A one-shot gets a voice of its own beside the source's looping one, and voice() goes on
    // naming the loop.
    src->PlayOneShot(tone(0.05f), 0.5f);
    EXPECT_EQ(audio.playingCount(), 2);
    cart->transform().setPosition({3, 0, 4});
    // One step of 0.1 s does two things: it carries the cart's new position to the loop and
    // outlasts the 0.05 s one-shot.
    step(0.1f);
    EXPECT_EQ(null.voice(src->voice())->params.position, Vector3(3, 0, 4));
    EXPECT_EQ(audio.playingCount(), 1);  // the one-shot ended
    // Muting only takes the gain to 0. The voice keeps running, unlike when the object is disabled
    // below.
    src->mute = true;
    step(0.02f);
    EXPECT_FLOAT_EQ(null.voice(src->voice())->params.gain, 0);
    // Disabling stops the voice at once, with no step in between.
    cart->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio.playingCount(), 0);
    // A play-on-awake source starts again each time its object comes back (pooled objects).
    src->playOnAwake = true;
    cart->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSystemTest, ClipsLoadByNameFromContentAndMissingOnesAreSaidOnce) {
    Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
    auto clip = audio.GetClip("SFX_Money");
    ASSERT_NE(clip, nullptr);
    // Compares pointers: the second request must hand out the same clip, not load another copy.
    EXPECT_EQ(audio.GetClip("SFX_Money"), clip);
    ScopedLogCapture log;
    EXPECT_EQ(audio.GetClip("No_Such_Sound"), nullptr);
    EXPECT_EQ(audio.GetClip("No_Such_Sound"), nullptr);
    // Two requests for the missing name leave one line in the log, so the failure has to be
    // remembered.
    EXPECT_EQ(log.sink().lines.size(), 1u);
}

TEST_F(AudioSystemTest, ListenerFollowsItsObject) {
    GameObject* cam = world.CreateGameObject("Camera");
    cam->AddComponent<AudioListener>();
    cam->transform().setPosition({0, 10, -8});
    step(0.02f);
    EXPECT_EQ(null.listener(), Vector3(0, 10, -8));
}

TEST(SynthTest, EverySoundRendersAudibleAndInRange) {
    std::set<std::string> ids(Synth::Identifiers().begin(), Synth::Identifiers().end());
    // A set drops repeats, so equal sizes mean that no identifier is listed twice.
    EXPECT_EQ(ids.size(), Synth::Identifiers().size());
    for (const auto& id : Synth::Identifiers()) {
        auto clip = Synth::Render(id);
        ASSERT_NE(clip, nullptr) << id;
        double sum = 0;
        int peak = 0;
        for (int16_t s : clip->samples()) {
            // The squares are summed as doubles, because a few loud samples would already overflow
            // a 32-bit integer.
            sum += static_cast<double>(s) * s;
            // Widened to int first: the lowest sample, -32768, has no positive counterpart in 16
            // bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        const double rms = std::sqrt(sum / clip->samples().size()) / 32767;
        EXPECT_GT(rms, 0.02) << id << " is (nearly) silent";
        // A peak that only touches 32767 already fails, since a sample cut off at the limit looks
        // just like that.
        EXPECT_LT(peak, 32767) << id << " clips";
        EXPECT_GT(clip->length(), 0.03f) << id;
    }
    EXPECT_EQ(Synth::Render("Nope"), nullptr);
    EXPECT_GE(Synth::Render("Music_StoreLoop")->length(), 8.0f);
}

TEST(SynthTest, ShippedSoundsCoverEverythingTheGamePlaysAndMatchTheSynth) {
    const char* played[] = {"SFX_Footsteps", "SFX_SpawnPop", "Pop", "DropBag", "SFX_Cashier", "Cash", "SFX_Money", "SFX_Crystals",
                            "FinishBuild", "NewArea", "SFX_Click_2", "ButtonUpgrade", "VipChime"};
    const auto dir = std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content" / "sounds";
    // The files are compared with a fresh render sample by sample, so the synth must give the same
    // result on every run. Random or time-based input in it would break this test.
    for (const char* id : played) {
        auto clip = AudioClip::LoadWav(dir / (std::string(id) + ".wav"));
        ASSERT_NE(clip, nullptr) << id;
        // A stale file (the synth changed, nobody re-ran it) would ship old sounds.
        EXPECT_EQ(clip->samples(), Synth::Render(id)->samples()) << id << ": run `cmake --build build --target sounds`";
    }
}

TEST(OpenAlTest, OpensAndPlaysOrSaysWhyNot) {
    // OpenAL Soft's silent driver, unless the developer chose one: the AL calls run for real without a sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string why;
    auto al = OpenAlBackend::TryOpen(&why);
    if (!al) {
        EXPECT_FALSE(why.empty());
        World world;
        ScopedLogCapture log;
        // With false the system tries for a real device. When there is none it must fall back to
        // the null backend and say so, so the game still runs without sound.
        auto& audio = AudioSystem::Install(world, false);
        EXPECT_NE(audio.nullBackend(), nullptr);
        EXPECT_TRUE(log.sink().contains("null audio backend", LogLevel::Warning));
        // Skipping also leaves the test here, so the code below can rely on an open backend.
        GTEST_SKIP() << "no audio device here: " << why;
    }
    VoiceParams p;
    p.clip = Synth::Render("SFX_Click_2");
    p.gain = 0.01f;  // someone may be listening
    VoiceId v = al->Play(p);
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(al->IsPlaying(v));
    p.spatial = true;
    p.position = {2, 0, 3};
    // The same parameters are used again with a position added. Each Play starts a separate voice,
    // so the first one is not moved.
    VoiceId placed = al->Play(p);
    EXPECT_NE(placed, v);
    al->SetPosition(placed, {4, 0, 1});
    al->SetListener({0, 1, 0}, {0, 0, 1}, {0, 1, 0});
    EXPECT_EQ(al->playingCount(), 2);
    al->Stop(v);
    EXPECT_FALSE(al->IsPlaying(v));
    EXPECT_TRUE(al->IsPlaying(placed));
    // Voices are handed out until there are none left, then Play says no.
    std::vector<VoiceId> all;
    // Looping keeps the new voices from ending while the rest are requested, which would free
    // places and hide the limit.
    p.loop = true;
    // Four requests more than there are voices, so the last ones must be refused with id 0, while
    // the number playing stops at the limit.
    for (int i = 0; i < OpenAlBackend::kMaxVoices + 4; ++i) all.push_back(al->Play(p));
    EXPECT_EQ(all.back(), 0u);
    EXPECT_EQ(al->playingCount(), OpenAlBackend::kMaxVoices);
}

} // namespace

TEST_F(AudioSystemTest, TheRecordOfPlaysStaysBoundedAndKeepsTheLatest) {
    auto clip = tone(0.01f);
    // Five times the limit and a few more, so the history has to be trimmed several times and the
    // run does not end on a multiple of the limit.
    const size_t plays = NullAudioBackend::kHistoryKept * 5 + 7;
    VoiceId last = 0;
    for (size_t i = 0; i < plays; ++i) {
        last = audio.PlayOneShot(clip, AudioGroup::SFX, 1, 1);
        // Each step outlasts the 0.01 s clip, so voices do not pile up and only the record of them
        // grows.
        step(0.02f);
    }
    EXPECT_LE(null.history().size(), NullAudioBackend::kHistoryKept);
    // Trimming may drop many old entries at once, but at least half of the limit must remain.
    EXPECT_GE(null.history().size(), NullAudioBackend::kHistoryKept / 2);
    EXPECT_EQ(null.history().back().voice, last);
    // In play order, without gaps, up to the latest.
    for (size_t i = 1; i < null.history().size(); ++i) EXPECT_EQ(null.history()[i].voice, null.history()[i - 1].voice + 1);
}
