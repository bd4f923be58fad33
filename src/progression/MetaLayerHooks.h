#pragma once
// What the progress manager and the money modifier need to know about the map
// mode, provided by the features that own it (remote settings, the meta
// loader, the experience handler). The map mode itself follows the remote
// switches `Meta` and `MetaNoGoldBars`; the other answers, until their owners
// plug in, are those of a run without the map layer.
#include <cstdint>
#include <functional>
#include <optional>

namespace Brindlex::System::Progression {

// The part of an experience level record that the progress needs.
struct XpLevelTarget {
    int32_t targetXP_Points = 1000;
    int64_t normal_currency = 1000;
    int64_t hard_currency = 0;
};

class MetaLayerHooks {
public:
    MetaLayerHooks() = delete;

    // Replaces the remote switches as the judge of map mode (tests, tools).
    static inline std::function<bool()> isMetaOn;
    // The meta loader's price increase factor (used only in map mode).
    static inline std::function<double()> priceIncreaseFactor;
    // The experience handler: the user is new to the map layer / now has it.
    static inline std::function<bool()> isUserNewToMeta;
    static inline std::function<void()> setUserWithMeta;
    // The experience level record of a 1-based level, when one exists.
    static inline std::function<std::optional<XpLevelTarget>(int)> xpLevel;
    // The player stops moving for the level-up popup (a movement lock).
    static inline std::function<void()> stopPlayerMovement;
    // The customization screen has been seen (experience counts only then).
    static inline std::function<bool()> customizationSeen;

    // Remote switch `Meta` or `MetaNoGoldBars` is on (false until the remote settings load).
    static bool IsMetaOn();
    static double PriceIncreaseFactor() { return priceIncreaseFactor ? priceIncreaseFactor() : 1.0; }
    static bool IsUserNewToMeta();
    static void SetUserWithMeta() { if (setUserWithMeta) setUserWithMeta(); }
    static std::optional<XpLevelTarget> XpLevel(int level) { return xpLevel ? xpLevel(level) : std::nullopt; }
    static void StopPlayerMovement() { if (stopPlayerMovement) stopPlayerMovement(); }
    static bool CustomizationSeen();
    // Back to the defaults (tests).
    static void Reset();
};

} // namespace Brindlex::System::Progression
