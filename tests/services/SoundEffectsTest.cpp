// Sound effects by identifier: the switch, the look-ups, the shared source and
// the pool, and the shipped register against the sounds the store plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../support/TestEnvironment.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "services/QuilloSFX.h"
#include "services/SoundSystem.h"
#include "services/Soundbank.h"

namespace {

using Quillo::Audio::QuilloSFX;

// At 1000 samples a second, a two-second clip is 2000 samples of constant 0.5.
std::shared_ptr<Engine::AudioClip> Beep(const std::string& name, float seconds) {
    return Engine::AudioClip::FromFloats(name, 1000, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.5f));
}

class SoundEffects : public ::testing::Test {
protected:
    // Before the world: preferences and the register override are reset around it.
    BoutiqueTest::TestEnvironment env;
    void SetUp() override {
        // Equal pitch bounds make Ring and Hum fixed-pitch effects, while Pop leaves them out and
        // falls back on a default range, checked below as 0.9 up to 1.1. Pop also lists an empty
        // variant, so a pick has to come out as pop or pop2. Silent has no clip at all, for the
        // error path.
        Engine::Resources::SetOverride("Settings/SoundRegisters/Test.json", R"({"type": "QuilloSFX_SoundRegister", "registeredSFX": [
            {"ID": "Ring", "clip": "ring", "minRandomPitch": 1, "maxRandomPitch": 1, "intensityFactor": 0.5},
            {"ID": "Pop", "clip": "pop", "variants": ["pop2", ""]},
            {"ID": "Hum", "clip": "hum", "minRandomPitch": 1, "maxRandomPitch": 1},
            {"ID": "Silent"}]})");
        world = std::make_unique<Engine::World>();
        auto& audio = Engine::AudioSystem::Of(*world);
        audio.AddClip("ring", Beep("ring", 2));
        audio.AddClip("pop", Beep("pop", 2));
        audio.AddClip("pop2", Beep("pop2", 2));
        audio.AddClip("hum", Beep("hum", 1));
        // The batch lets fields such as soundRegisters, AS_SFX and poolSize be set after
        // AddComponent and still be in place when the components start.
        world->BeginBatch();
        auto* root = world->CreateGameObject("QuilloSFX");
        auto* shared = world->CreateGameObject("AS_SFX", &root->transform())->AddComponent<Engine::AudioSource>();
        auto* system = world->CreateGameObject("SoundSystem");
        music = system->AddComponent<Engine::AudioSource>();
        music->setClip(Beep("music", 1));
        music->loop = true;
        sound = system->AddComponent<Brindlex::System::SoundSystem>();
        sound->audioSource.reset(music);
        sfx = root->AddComponent<QuilloSFX>();
        sfx->soundRegisters = {"Settings/SoundRegisters/Test"};
        sfx->AS_SFX.reset(shared);
        sfx->poolSize = 3;
        world->EndBatch();
        world->Step(0.02f);
    }
    // The world owns the objects behind sfx, sound and music, so those pointers dangle from here
    // on.
    void TearDown() override { world.reset(); }
    // The history holds every play since the world was made, music included. Tests therefore look
    // at back() or compare with a size taken earlier.
    const std::vector<Engine::NullAudioBackend::Record>& played() { return Engine::AudioSystem::Of(*world).nullBackend()->history(); }

    std::unique_ptr<Engine::World> world;
    QuilloSFX* sfx = nullptr;
    Brindlex::System::SoundSystem* sound = nullptr;
    Engine::AudioSource* music = nullptr;
};

TEST_F(SoundEffects, OneShotsPickTheirSourcePitchAndPlaceAndUnknownIdsAreLogged) {
    ASSERT_EQ(sfx->pool.size(), 3u);
    EXPECT_TRUE(music->isPlaying()) << "the music starts with the sound on";

    // A fixed-pitch effect plays on the shared source, at the effect's volume times the caller's.
    EXPECT_EQ(sfx->PlaySFX("Ring", 0.8f, Engine::Vector3(0), 1.7f), std::optional<std::string>("Ring"));
    // Two records: the music from the set-up, then Ring. The gain is Ring's intensityFactor 0.5
    // times the caller's 0.8, so 0.4. The zero position leaves the sound non-spatial.
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played().back().clip, "ring");
    EXPECT_FLOAT_EQ(played().back().pitch, 1.7f);
    EXPECT_NEAR(played().back().gain, 0.4f, 1e-6f);
    EXPECT_FALSE(played().back().spatial);
    EXPECT_EQ(sfx->AS_SFX->pitch, 1.7f);

    // A pitched effect takes a free pooled source; a position makes it spatial.
    std::set<Engine::AudioSource*> used;
    for (int i = 0; i < 3; ++i) {
        // Asked beforehand to learn which source PlaySFX is about to take. This holds because
        // asking does not claim the source and nothing else plays in between.
        Engine::AudioSource* next = sfx->GetUsableSource();
        // A pitch of -1 leaves the choice to the effect's own range, where the 1.7 given for Ring
        // was used as it stood.
        sfx->PlaySFX("Pop", 1, Engine::Vector3(2, 0, 3), -1);
        used.insert(next);
        EXPECT_TRUE(next->isSounding());
        EXPECT_GE(played().back().pitch, 0.9f);
        EXPECT_LT(played().back().pitch, 1.1f);
        EXPECT_TRUE(played().back().spatial);
        EXPECT_EQ(played().back().position, Engine::Vector3(2, 0, 3));
        EXPECT_TRUE(played().back().clip == "pop" || played().back().clip == "pop2") << played().back().clip;
    }
    EXPECT_EQ(used.size(), 3u) << "each play found a source that was not playing";
    // All three busy: one of them is taken over.
    Engine::AudioSource* taken = sfx->GetUsableSource();
    EXPECT_TRUE(used.count(taken));

    Engine::ScopedLogCapture log;
    // Neither of the next two calls may reach the backend, but they fail differently: an unknown
    // identifier returns an empty optional, while a known one without a clip still returns its
    // identifier and logs an error.
    const size_t before = played().size();
    EXPECT_FALSE(sfx->PlaySFX("pop", 1, Engine::Vector3(0), -1)) << "one-shot identifiers are case-sensitive";
    EXPECT_TRUE(log.sink().contains("QuilloSFX : The SFX ID [pop] can't be found in the linked sound register", Engine::LogLevel::Error));
    EXPECT_EQ(sfx->PlaySFX("Silent", 1, Engine::Vector3(0), -1), std::optional<std::string>("Silent"));
    EXPECT_TRUE(log.sink().contains("QuilloSFX : Trying to play a null reference clip", Engine::LogLevel::Error));
    EXPECT_EQ(played().size(), before);
}

// Tells two switches apart. With the sound switched off, PlaySFX returns empty and yet PlayLoop
// still starts its source; mute is what stops PlayLoop.
TEST_F(SoundEffects, SwitchedOffNothingPlaysButLoopsStillStartAndFollowTheirAnchor) {
    sound->SetSoundEnabled(false);
    EXPECT_FALSE(music->isPlaying()) << "switching the sound off stops the system's own source";
    const size_t before = played().size();
    EXPECT_FALSE(sfx->PlaySFX("Ring", 1, Engine::Vector3(0), -1));
    EXPECT_EQ(played().size(), before);

    auto* anchor = world->CreateGameObject("Fan");
    anchor->transform().setPosition({4, 0, 1});
    sfx->PlayLoop("fan", "hum", 1, anchor);  // loops look their effect up without regard to case
    ASSERT_EQ(played().size(), before + 1);
    EXPECT_TRUE(played().back().loop);
    sfx->PlayLoop("fan", "Hum", 1, anchor);  // the same named source again, not a second one
    EXPECT_EQ(sfx->instantiatedLoopSources.size(), 1u);
    // The anchor moves after the loop has started, so the loop's source has to be placed again
    // during the step and not just once in PlayLoop.
    anchor->transform().setPosition({-3, 0, 2});
    world->Step(0.02f);
    // Used again after StopLoop, so a stopped source must not be destroyed. It also stays in
    // instantiatedLoopSources, which is why the count is still 1 after the muted call.
    Engine::AudioSource* loop = sfx->instantiatedLoopSources[0].get();
    EXPECT_EQ(loop->transform().position(), Engine::Vector3(-3, 0, 2));
    sfx->StopLoop("fan");
    EXPECT_FALSE(loop->isPlaying());

    sfx->mute = true;
    sfx->PlayLoop("other", "Hum", 1, nullptr);
    EXPECT_EQ(sfx->instantiatedLoopSources.size(), 1u) << "mute keeps loops from starting";
    sound->SetSoundEnabled(true);
    EXPECT_TRUE(music->isPlaying());
}

// Every effect the store plays is registered, and every registered clip is a
// sound file that loads.
TEST(ShippedSounds, TheStoreRegisterCoversTheGameAndItsClipsLoad) {
    BoutiqueTest::TestEnvironment env;  // the shipped content
    auto reg = Engine::Resources::LoadRecord<Quillo::Audio::QuilloSFX_SoundRegister>("Settings/SoundRegisters/Store");
    ASSERT_TRUE(reg);
    std::set<std::string> ids;
    for (const auto& e : reg->registeredSFX) {
        // The second member of what insert returns is false when the identifier was already in the
        // set.
        EXPECT_TRUE(ids.insert(e.ID).second) << "registered twice: " << e.ID;
        // The register stores bare clip names; the folder and the .wav ending are added here.
        // EXPECT rather than ASSERT lets one run report every bad entry.
        EXPECT_NE(Engine::AudioClip::LoadWav(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content/sounds" / (e.clip + ".wav")), nullptr) << e.ID;
    }
    using B = Brindlex::System::Soundbank;
    // This list is written by hand, so a sound newly played by the game is covered only once it is
    // added here.
    for (const char* played : {B::Realistics::SFX_FOOTSTEPS, B::Items::DROP_BAG, B::Cartoons::POP, B::Money::CASH, B::Money::SFX_CASHIER,
                               B::Elements::SFX_CRYSTALS, B::Cartoons::SFX_SPAWN_POP, B::Money::SFX_MONEY})
        EXPECT_TRUE(ids.count(played)) << played;
}

} // namespace
