#pragma once
// One registered sound effect: the identifier the game plays it by, its clip
// (content/sounds/<clip>.wav), optional variants picked at random, and the
// random pitch range and volume factor it plays with.
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace Quillo::Audio {

enum class QuilloSFX_SfxType { SFX = 0 };

struct QuilloSFX_SFX {
    std::string ID = "New SFX ID";
    std::string clip;                   // clip name; "" = none
    std::vector<std::string> variants;  // when not empty, one per play ("" falls back to clip)
    std::vector<std::string> categories;  // labels only
    QuilloSFX_SfxType type = QuilloSFX_SfxType::SFX;
    float minRandomPitch = 0.9f;
    float maxRandomPitch = 1.1f;
    float intensityFactor = 1;
    std::string filePath;  // where the clip came from; not used for playback

    // A range of exactly 1..1 plays on the shared source; any other on a pooled one.
    bool HasPitchRange() const { return !(minRandomPitch == 1.0f && maxRandomPitch == 1.0f); }

    static void Fields(Engine::FieldList<QuilloSFX_SFX>& f) {
        f("ID", &QuilloSFX_SFX::ID)("clip", &QuilloSFX_SFX::clip)("variants", &QuilloSFX_SFX::variants)(
            "categories", &QuilloSFX_SFX::categories)("type", &QuilloSFX_SFX::type)("minRandomPitch", &QuilloSFX_SFX::minRandomPitch)(
            "maxRandomPitch", &QuilloSFX_SFX::maxRandomPitch)("intensityFactor", &QuilloSFX_SFX::intensityFactor)(
            "filePath", &QuilloSFX_SFX::filePath);
    }
};

// A register of effects, a settings record (content/Settings/SoundRegisters/<name>.json).
struct QuilloSFX_SoundRegister {
    std::vector<QuilloSFX_SFX> registeredSFX;

    static void Fields(Engine::FieldList<QuilloSFX_SoundRegister>& f) { f("registeredSFX", &QuilloSFX_SoundRegister::registeredSFX); }
};

} // namespace Quillo::Audio

BOUTIQUE_ENUM_NAMES(Quillo::Audio::QuilloSFX_SfxType, {{"SFX", Quillo::Audio::QuilloSFX_SfxType::SFX}})
