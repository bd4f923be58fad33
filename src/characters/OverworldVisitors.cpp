/*
 * Picks spawn and exit points by distance and keeps one shared record of map visitors per world.
 * Of creates that record on first use and returns the same one afterwards, so everything in a
 * world works on one wanderer count. The store count and the VIP offer go through a settable hook
 * first, then fall back to the progress manager or the plain pop-up.
 */
#include "characters/OverworldVisitors.h"

#include <algorithm>

#include "characters/VIP_OverworldWanderer.h"
#include "platform/core/World.h"
#include "progression/PlayerProgressManager.h"
#include "ui/VIPWandererPopup.h"

namespace Brindlex::Gameplay {

Engine::Vector3 OverworldVisitors::Nearest(const std::vector<Engine::Vector3>& points, Engine::Vector3 from) {
    if (points.empty()) return from;
    size_t best = 0;
    for (size_t i = 1; i < points.size(); ++i)
        if (glm::length(points[i] - from) < glm::length(points[best] - from)) best = i;
    return points[best];
}

Engine::Vector3 OverworldVisitors::Farthest(const std::vector<Engine::Vector3>& points, Engine::Vector3 from) {
    if (points.empty()) return from;
    size_t best = 0;
    // Strictly greater, so a tie keeps the earlier point: distances 3, 5, 5 choose index 1.
    for (size_t i = 1; i < points.size(); ++i)
        if (glm::length(points[i] - from) > glm::length(points[best] - from)) best = i;
    return points[best];
}

OverworldVisitors& OverworldVisitors::Of(Engine::World& world) {
    if (auto* s = world.service<OverworldVisitors>()) return *s;
    return world.setService(std::make_shared<OverworldVisitors>());
}

int OverworldVisitors::UnlockedShops() const {
    if (unlockedShops) return unlockedShops();
    // A progress of 0 still reports 1; the hook's own answer above is passed on unclamped.
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) return std::max(1, progress->GetUnlockedShops());
    return 1;
}

void OverworldVisitors::CollidedWithVIP(VIP_OverworldWanderer& vip) {
    // Set before the offer opens, so whatever opens can already find the visitor here.
    currentVIP.reset(&vip);
    if (openOffer) openOffer(vip);
    else UI::VIPWandererPopup::Open(vip.world());
}

} // namespace Brindlex::Gameplay
