/*
 * Keeps the list of free standing spots and ties the player's reach zone to the object's action.
 * Start fills the list from `customerSpots`; taking a spot removes it from the front and FreeSpot
 * puts it back, so a spot being used is not on the list.
 */
#include "store/InteractiveObject.h"

#include <algorithm>

#include "player/PlayerZone.h"

namespace Brindlex::Gameplay {

void InteractiveObject::Start() {
    ReachZone();
    StartInteractive();
}

void InteractiveObject::StartInteractive() { AvailableSpots = customerSpots; }

PlayerZone& InteractiveObject::ReachZone() {
    if (auto* zone = reachZone_.get()) return *zone;
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Reach);
    reachZone_.reset(&zone);
    Engine::Ref<InteractiveObject> self(this);
    // The handler holds a Ref and checks it on each call, since the zone may outlive this
    // component.
    zone.onStay += [self](float) { if (auto* io = self.get()) io->PerformPlayerActionWhenReached(); };
    return zone;
}

Engine::Vector3 InteractiveObject::GetDestinationPointAndOccupyIt(Engine::GameObject*& occupiedSpot) {
    occupiedSpot = nullptr;
    // Destroyed spots go first, so the front entry dereferenced below is a live object.
    std::erase_if(AvailableSpots, [](auto& r) { return !r; });
    if (AvailableSpots.empty()) return transform().position();
    occupiedSpot = AvailableSpots.front().get();
    AvailableSpots.erase(AvailableSpots.begin());
    return occupiedSpot->transform().position();
}

void InteractiveObject::FreeSpot(Engine::GameObject* spot) {
    if (!spot) return;
    for (auto& r : AvailableSpots)
        if (r.get() == spot) return;
    AvailableSpots.emplace_back(spot);
    std::stable_sort(AvailableSpots.begin(), AvailableSpots.end(), [](auto& a, auto& b) {
        // Live entries sort before dead ones and two dead ones count as equal, which gives the
        // consistent order std::stable_sort requires.
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->name() < b->name();
    });
}

} // namespace Brindlex::Gameplay
