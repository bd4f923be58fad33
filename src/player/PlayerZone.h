#pragma once
// "The player is standing here": the one answer every station, pile, pickup and
// build spot asks. A zone tells when the player steps in (with the character),
// every frame while the player stays (with the seconds spent inside so far) and
// when the player steps out.
//
// A trigger zone follows the trigger volumes of its own object (and those an
// InteractiveReach hands on to it): whatever carries a PlayerCharacter, on the
// collider's object or above it, is the player; anything else is ignored. A
// character with several colliders, or colliders inside several volumes of the
// zone, is in the zone once: the zone opens with the first pair and closes with
// the last one.
//
// A reach zone is told by the player's reach check instead: every frame its
// collider lies within the player's interaction radius, the check calls Reach(),
// and LeaveReach() once it no longer does.
//
// Switching the zone's object off with the player inside ends the visit (the
// physics tells only the other side then); switching it back on starts a new one
// when the physics finds the player still there.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Engine { class Collider; }

namespace Brindlex::Gameplay {

class PlayerCharacter;

class PlayerZone : public Engine::Component {
public:
    enum class Kind { Trigger, Reach };

    bool reach = false;  // told by the reach check rather than by trigger volumes

    Engine::Event<PlayerCharacter&> onEnter;
    Engine::Event<float> onStay;  // every frame inside: the seconds inside so far, this frame included
    Engine::Event<> onExit;

    Kind kind() const { return reach ? Kind::Reach : Kind::Trigger; }
    bool PlayerInside() const { return player_.get() != nullptr && (reach ? reached_ : !contacts_.empty()); }
    // The player inside; null when nobody is.
    PlayerCharacter* Player() const { return PlayerInside() ? player_.get() : nullptr; }
    float TimeInside() const { return PlayerInside() ? timeInside_ : 0.0f; }

    // The player a collider belongs to, or null: the one test of "is this the player".
    static PlayerCharacter* PlayerOf(const Engine::Collider& collider);

    // The zone of that kind on `object`; null when it has none.
    static PlayerZone* On(Engine::GameObject& object, Kind kind);
    // The zone of that kind on `object`, added when it has none yet.
    static PlayerZone& Ensure(Engine::GameObject& object, Kind kind);

    // --- trigger zones ---
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    // Ends the visit at once, for a volume taken away under the player: the
    // physics reports nothing for it, and a volume that comes back reports a new enter.
    void ForgetContacts();

    // --- reach zones ---
    // The player's reach covers the zone this frame; `dt` is the frame's time.
    void Reach(PlayerCharacter& player, float dt);
    void LeaveReach();

    void Update() override;
    void OnDisable() override;

    static void Fields(Engine::FieldList<PlayerZone>& f) { f("reach", &PlayerZone::reach); }

private:
    void Enter(PlayerCharacter& player);
    void Exit();

    std::vector<Engine::Ref<Engine::Collider>> contacts_;  // the player's colliders in pairs with the zone, one per pair
    Engine::Ref<PlayerCharacter> player_;
    bool reached_ = false;
    float timeInside_ = 0;
};

} // namespace Brindlex::Gameplay
