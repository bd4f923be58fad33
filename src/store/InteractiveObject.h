#pragma once
// Base of the rack and the cash desk: things that act while the player stands
// within reach, and that hand out standing spots to shoppers.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerZone;

class InteractiveObject : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::GameObject>> customerSpots;

    // The first free spot (the caller makes sure one is free); null when none is.
    Engine::GameObject* CustomerDestinationPoint() const { return AvailableSpots.empty() ? nullptr : AvailableSpots.front().get(); }
    Engine::Vector3 GetDestinationPointAndOccupyIt(Engine::GameObject*& occupiedSpot);
    // The free spots, lowest name first.
    const std::vector<Engine::Ref<Engine::GameObject>>& FreeSpots() const { return AvailableSpots; }
    // Called every frame while the player is within reach.
    virtual void PerformPlayerActionWhenReached() = 0;
    // The reach zone on this object that the player's reach check tells; its stay
    // performs the action. Added (once) on first use.
    PlayerZone& ReachZone();

    void Start() override;

    template <class T> static void InteractiveFields(Engine::FieldList<T>& f) { f("customerSpots", &InteractiveObject::customerSpots); }

protected:
    virtual void StartInteractive();
    // Back on the free list, which stays sorted by the spots' names. A spot already
    // free is not added twice: one place is never handed to two shoppers.
    void FreeSpot(Engine::GameObject* spot);
    std::vector<Engine::Ref<Engine::GameObject>> AvailableSpots;

private:
    Engine::Ref<PlayerZone> reachZone_;
};

} // namespace Brindlex::Gameplay
