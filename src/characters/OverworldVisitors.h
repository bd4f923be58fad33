#pragma once
// The map's side of its passers-by and its VIP visitor, per world: how many
// passers-by may roam at once and how many do, where the VIP visitor appears
// and leaves, and the visitor the player last touched. The map manager fills
// the points and the limit; any scene with walk points can use it.
#include <functional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

class VIP_OverworldWanderer;

struct OverworldVisitors {
    int maxSpawnedWanderers = 20;
    int wanderersCount = 0;
    std::vector<Engine::Vector3> vipSpawnPoints;
    std::vector<Engine::Vector3> vipExitPoints;
    Engine::Ref<VIP_OverworldWanderer> currentVIP;
    // The player's experience level (for spawners that unlock with it); 1 without a handler.
    std::function<int()> experienceLevel;
    // Stores unlocked so far (the progress manager's; 1 without one).
    std::function<int()> unlockedShops;
    // Opens the offer for the touched visitor; by default the plain pop-up.
    std::function<void(VIP_OverworldWanderer&)> openOffer;

    void ModifyWandererCount(int delta) { wanderersCount += delta; }
    bool GetIsCanCreateWanderer() const { return wanderersCount < maxSpawnedWanderers; }
    int ExperienceLevel() const { return experienceLevel ? experienceLevel() : 1; }
    int UnlockedShops() const;
    void CollidedWithVIP(VIP_OverworldWanderer& vip);

    // The point of `points` nearest to `from` (the earlier one on a tie); `from` without points.
    static Engine::Vector3 Nearest(const std::vector<Engine::Vector3>& points, Engine::Vector3 from);
    static Engine::Vector3 Farthest(const std::vector<Engine::Vector3>& points, Engine::Vector3 from);

    static OverworldVisitors& Of(Engine::World& world);
};

} // namespace Brindlex::Gameplay
