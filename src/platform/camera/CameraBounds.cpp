/*
 * Keeps a per-world stack of enabled bounds, so the one enabled last is current and disabling it
 * hands over to the one enabled before it.
 */
#include "platform/camera/CameraBounds.h"

#include <algorithm>

#include "platform/core/WorldService.h"

namespace Engine {

BOUTIQUE_COMPONENT(CameraBounds)

namespace CameraBoundsDetail {
// Enabled bounds in enabling order; each removes itself when disabled.
struct CameraBoundsSet {
    std::vector<CameraBounds*> enabled;
};
} // namespace CameraBoundsDetail
using CameraBoundsDetail::CameraBoundsSet;

CameraBounds* CameraBounds::Current(World& world) {
    auto* set = world.service<CameraBoundsSet>();
    return set && !set->enabled.empty() ? set->enabled.back() : nullptr;
}

void CameraBounds::OnEnable() {
    auto& set = WorldService<CameraBoundsSet>(world());
    // Bounds already listed keep their place, so a repeated enable neither duplicates them nor
    // makes them current.
    if (std::find(set.enabled.begin(), set.enabled.end(), this) == set.enabled.end()) set.enabled.push_back(this);
}

void CameraBounds::OnDisable() {
    if (auto* set = world().service<CameraBoundsSet>()) std::erase(set->enabled, this);
}

} // namespace Engine
