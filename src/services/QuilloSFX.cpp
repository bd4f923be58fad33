/*
 * Plays sounds by ID from the registers loaded in Awake. One-shots go to the shared effects source
 * or, when the entry has a pitch range, to a pooled source; loops each get a named source that is
 * kept for reuse. Both kinds look up an entry with find and choose its clip with pickClip. Awake
 * must come first, since it claims the singleton, fills the registers and corrects the pool size
 * that Start then uses.
 */
#include "services/QuilloSFX.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/QuilloSFX_HookSourcePosition.h"
#include "services/SoundSystem.h"

namespace Quillo::Audio {

namespace {
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The casts matter: std::tolower is undefined for a negative char other than EOF, which bytes
    // outside ASCII can be.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}
// PlayLoop and StopLoop find a loop by its object name, so both must build that name from this
// prefix.
const std::string kLoopPrefix = "QuilloSFX_Loop_";
} // namespace

void QuilloSFX::Fields(Engine::FieldList<QuilloSFX>& f) {
    f("about", &QuilloSFX::about)("mute", &QuilloSFX::mute)("attenuation", &QuilloSFX::attenuation)(
        "soundRegisters", &QuilloSFX::soundRegisters)("AS_UI", &QuilloSFX::AS_UI)("AS_SFX", &QuilloSFX::AS_SFX)(
        "AS_Music", &QuilloSFX::AS_Music)("poolSize", &QuilloSFX::poolSize);
}

void QuilloSFX::Awake() {
    if (QuilloSFX* other = Brindlex::Utilities::SingletonRegistry::Of(world()).Get<QuilloSFX>(); other && other != this) {
        world().Destroy(&gameObject());
        return;
    }
    Brindlex::Utilities::SingletonRegistry::Of(world()).Put(this);
    // Registers are kept in list order, which is also the search order; one that fails to load is
    // logged and skipped.
    for (const std::string& path : soundRegisters) {
        if (auto record = Engine::Resources::LoadRecord<QuilloSFX_SoundRegister>(path)) registers_.push_back(*record);
        else Engine::Log::error("QuilloSFX: no sound register at {}", path);
    }
    if (poolSize < 0) {
        Engine::Log::warn("QuilloSFX: poolSize {} is negative; using 0", poolSize);
        poolSize = 0;
    }
}

void QuilloSFX::Start() {
    // Keeps a duplicate that still reaches Start from persisting and building a pool.
    if (Brindlex::Utilities::SingletonRegistry::Of(world()).Get<QuilloSFX>() != this) return;
    world().DontDestroyOnLoad(&gameObject());
    GeneratePool();
}

void QuilloSFX::OnDestroy() {
    // Only the registered instance clears the entry, so a destroyed duplicate leaves the live one
    // in place.
    if (Brindlex::Utilities::SingletonRegistry::Of(world()).Get<QuilloSFX>() == this) Brindlex::Utilities::SingletonRegistry::Of(world()).Put<QuilloSFX>(nullptr);
}

// Passed on every frame, so a changed attenuation field takes effect without a setter.
void QuilloSFX::Update() { Engine::AudioSystem::Of(world()).SetMasterAttenuation(attenuation); }

Engine::AudioSource* QuilloSFX::makeSourceCopy(const std::string& name) {
    Engine::GameObject* copy = nullptr;
    // Copying the shared effects object carries over its audio setup; without one, a bare object
    // is made and given a source below. Play-on-awake and looping are then switched off whatever
    // the original had.
    if (auto* shared = AS_SFX.get()) copy = world().Instantiate(shared->gameObject(), &transform());
    else copy = world().CreateGameObject(name, &transform());
    copy->setName(name);
    copy->transform().setLocalPosition(Engine::Vector3(0));
    auto* source = copy->GetComponent<Engine::AudioSource>();
    if (!source) source = copy->AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    return source;
}

void QuilloSFX::GeneratePool() {
    if (!pool.empty()) return;
    for (int i = 0; i < poolSize; ++i) pool.emplace_back(makeSourceCopy("QuilloSFX_Pool_" + std::to_string(i)));
}

Engine::AudioSource* QuilloSFX::GetUsableSource() {
    // Dead references go first, because the loop below dereferences each entry unchecked.
    std::erase_if(pool, [](auto& r) { return !r; });
    if (pool.empty()) return AS_SFX.get();
    for (auto& source : pool)
        if (!source->isSounding()) return source.get();
    // With every source busy, a random one is shared. The upper bound of range has to be exclusive
    // here, or the index could run past the end.
    return pool[static_cast<size_t>(r_.range(0, static_cast<int>(pool.size())))].get();
}

// The first match wins when an ID occurs twice. The pointer refers into registers_, so it holds
// only while that vector is unchanged.
const QuilloSFX_SFX* QuilloSFX::find(const std::string& id, bool ignoreCase) const {
    for (const auto& reg : registers_)
        for (const auto& sfx : reg.registeredSFX)
            if (ignoreCase ? EqualsIgnoreCase(sfx.ID, id) : sfx.ID == id) return &sfx;
    Engine::Log::error("QuilloSFX : The SFX ID [{}] can't be found in the linked sound register", id);
    return nullptr;
}

std::shared_ptr<Engine::AudioClip> QuilloSFX::pickClip(const QuilloSFX_SFX& sfx) {
    std::string name = sfx.clip;
    if (!sfx.variants.empty()) {
        const std::string& variant = sfx.variants[static_cast<size_t>(r_.range(0, static_cast<int>(sfx.variants.size())))];
        // An empty variant stands for the base clip, which lets the base take part in the random
        // choice.
        if (!variant.empty()) name = variant;
    }
    return name.empty() ? nullptr : Engine::AudioSystem::Of(world()).GetClip(name);
}

// Returns nothing when sound is off, muted or the ID is unknown. Otherwise it returns the ID, even
// if no source or clip was found, so a value does not prove that something was heard.
std::optional<std::string> QuilloSFX::PlaySFX(const std::string& SFX_ID, float intensityFactor, Engine::Vector3 worldSpaceSoundPosition,
                                              float customPitch) {
    if (!Brindlex::System::SoundSystem::IsSoundEnabled() || mute) return std::nullopt;
    const QuilloSFX_SFX* sfx = find(SFX_ID, false);
    if (!sfx) return std::nullopt;
    // Pitch is set on the source and not on the single shot, so entries with varying pitch use the
    // pool when it has sources.
    Engine::AudioSource* source = sfx->HasPitchRange() ? GetUsableSource() : AS_SFX.get();
    if (!source) {
        Engine::Log::error("QuilloSFX: no audio source to play {} on", SFX_ID);
        return sfx->ID;
    }
    // The zero vector means "no position": a sound placed exactly at the origin plays flat.
    const bool flat = worldSpaceSoundPosition == Engine::Vector3(0);
    source->spatial = !flat;
    if (!flat) source->transform().setPosition(worldSpaceSoundPosition);
    if (customPitch > 0) {
        source->pitch = customPitch;
    } else {
        // Pitch is drawn in thousandths: a range of 0.5 to 1.5 gives lo 500 and hi 1500, and a
        // draw of 750 becomes 0.75. An equal or reversed range uses the minimum.
        const int lo = static_cast<int>(std::floor(sfx->minRandomPitch * 1000));
        const int hi = static_cast<int>(std::floor(sfx->maxRandomPitch * 1000));
        source->pitch = static_cast<float>(hi > lo ? r_.range(lo, hi) : lo) / 1000.0f;
    }
    if (auto clip = pickClip(*sfx)) source->PlayOneShot(clip, intensityFactor * sfx->intensityFactor);
    else Engine::Log::error("QuilloSFX : Trying to play a null reference clip");
    return sfx->ID;
}

// Arguments are taken by value because the sequence outlives the caller's strings. The sound
// setting and mute are checked when the delay ends, and the -1 selects the entry's own pitch.
Engine::Sequence QuilloSFX::delayed(std::string id, float intensity, Engine::Vector3 position, float delay) {
    co_await Engine::WaitForSeconds{delay};
    PlaySFX(id, intensity, position, -1);
}

void QuilloSFX::PlayDelayedSFX(const std::string& SFX_ID, float intensityFactor, Engine::Vector3 worldSpaceSoundPosition, float delay) {
    StartSequence(delayed(SFX_ID, intensityFactor, worldSpaceSoundPosition, delay));
}

std::shared_ptr<Engine::AudioClip> QuilloSFX::QuilloSFX_SearchClip(const std::string& ID) {
    // Ignores case, unlike PlaySFX, which needs the exact ID.
    const QuilloSFX_SFX* sfx = find(ID, true);
    return sfx ? pickClip(*sfx) : nullptr;
}

void QuilloSFX::PlayLoop(const std::string& loopName, const std::string& SFX_ID, float intensityFactor, Engine::GameObject* anchor) {
    if (mute) return;
    const std::string name = kLoopPrefix + loopName;
    std::erase_if(instantiatedLoopSources, [](auto& r) { return !r; });
    Engine::AudioSource* source = nullptr;
    // Starting a loop under a name already in use takes over its source, so one name never sounds
    // twice at once.
    for (auto& s : instantiatedLoopSources)
        if (s->gameObject().name() == name) source = s.get();
    if (!source) {
        source = makeSourceCopy(name);
        source->gameObject().AddComponent<QuilloSFX_HookSourcePosition>();
        source->loop = true;
        instantiatedLoopSources.emplace_back(source);
    }
    if (anchor)
        if (auto* hook = source->GetComponent<QuilloSFX_HookSourcePosition>()) hook->hookedTransform = Engine::Ref<Engine::GameObject>(anchor);
    source->spatial = anchor != nullptr;
    // If no clip is found, the source keeps its previous clip and volume, and Play is not called.
    if (auto clip = QuilloSFX_SearchClip(SFX_ID)) {
        source->setClip(clip);
        source->volume = intensityFactor;
        source->Play();
    }
}

void QuilloSFX::StopLoop(const std::string& loopName) {
    const std::string name = kLoopPrefix + loopName;
    // The stopped source stays in the list for the next PlayLoop with this name; references that
    // have died are passed over.
    for (auto& s : instantiatedLoopSources)
        if (s && s->gameObject().name() == name) s->Stop();
}

} // namespace Quillo::Audio

BOUTIQUE_COMPONENT(Quillo::Audio::QuilloSFX)
BOUTIQUE_COMPONENT(Quillo::Audio::QuilloSFX_HookSourcePosition)
BOUTIQUE_RECORD(Quillo::Audio::QuilloSFX_SoundRegister)
