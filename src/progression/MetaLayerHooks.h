#pragma once
// What the progress manager and the money modifier need to know about the map
// mode, provided by the features that own it (remote settings, the meta
// loader, the experience handler). The map mode itself follows the remote
// switches `Meta` and `MetaNoGoldBars`; the other answers, until their owners
// plug in, are those of a run without the map layer.
//
// One set per world: the owners plug in where that world is built, and a new
// world starts again from the defaults.
#include <cstdint>
#include <functional>
#include <optional>

namespace Engine {
class World;
}

namespace Brindlex::System::Progression {

// The part of an experience level record that the progress needs.
struct XpLevelTarget {
    int32_t targetXP_Points = 1000;
    int64_t normal_currency = 1000;
    int64_t hard_currency = 0;
};

struct MetaLayerHooks {
    // Replaces the remote switches as the judge of map mode (tests, tools).
    std::function<bool()> isMetaOn;
    // The meta loader's price increase factor (used only in map mode).
    std::function<double()> priceIncreaseFactor;
    // The experience handler: the user is new to the map layer / now has it.
    std::function<bool()> isUserNewToMeta;
    std::function<void()> setUserWithMeta;
    // The experience level record of a 1-based level, when one exists.
    std::function<std::optional<XpLevelTarget>(int)> xpLevel;
    // The player stops moving for the level-up popup (a movement lock).
    std::function<void()> stopPlayerMovement;
    // The customization screen has been seen (experience counts only then).
    std::function<bool()> customizationSeen;

    // Remote switch `Meta` or `MetaNoGoldBars` is on (false until the remote settings load).
    bool IsMetaOn() const;
    double PriceIncreaseFactor() const { return priceIncreaseFactor ? priceIncreaseFactor() : 1.0; }
    bool IsUserNewToMeta() const;
    void SetUserWithMeta() const { if (setUserWithMeta) setUserWithMeta(); }
    std::optional<XpLevelTarget> XpLevel(int level) const { return xpLevel ? xpLevel(level) : std::nullopt; }
    void StopPlayerMovement() const { if (stopPlayerMovement) stopPlayerMovement(); }
    bool CustomizationSeen() const;

    // The world's hooks, created empty on first use.
    static MetaLayerHooks& Of(Engine::World& world);
    // The hooks of the world the static helpers read (Engine::World::current()),
    // for callers without a world of their own; empty ones when there is no world.
    static const MetaLayerHooks& Current();
};

} // namespace Brindlex::System::Progression
