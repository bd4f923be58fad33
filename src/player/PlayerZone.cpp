#include "player/PlayerZone.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCharacter.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerZone)

PlayerCharacter* PlayerZone::PlayerOf(const Engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<PlayerCharacter>(true);
}

PlayerZone* PlayerZone::On(Engine::GameObject& object, Kind kind) {
    for (auto* zone : object.GetComponents<PlayerZone>())
        if (zone->kind() == kind) return zone;
    return nullptr;
}

PlayerZone& PlayerZone::Ensure(Engine::GameObject& object, Kind kind) {
    if (auto* zone = On(object, kind)) return *zone;
    auto* zone = object.AddComponent<PlayerZone>();
    zone->reach = kind == Kind::Reach;
    return *zone;
}

void PlayerZone::Enter(PlayerCharacter& player) {
    player_.reset(&player);
    timeInside_ = 0;
    onEnter.invoke(player);
}

void PlayerZone::Exit() {
    player_.reset();
    timeInside_ = 0;
    onExit.invoke();
}

void PlayerZone::OnTriggerEnter(Engine::Collider& other) {
    if (reach) return;
    PlayerCharacter* player = PlayerOf(other);
    if (!player) return;
    // A pair whose exit never came (its collider went away unreported) does not keep
    // the zone open: that visit ends before the new one starts.
    const bool wasInside = !contacts_.empty();
    std::erase_if(contacts_, [](const Engine::Ref<Engine::Collider>& c) { return !c.lifeline() || !c.lifeline()->alive; });
    if (wasInside && contacts_.empty()) Exit();
    const bool first = contacts_.empty();
    contacts_.emplace_back(&other);
    if (first) Enter(*player);
}

void PlayerZone::OnTriggerExit(Engine::Collider& other) {
    if (reach) return;
    // Matched by the collider, not by asking again who it belongs to: a player being
    // taken down may no longer show its components, yet its exit must still count.
    auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Engine::Ref<Engine::Collider>& c) { return c.raw() == &other; });
    if (it == contacts_.end()) return;
    contacts_.erase(it);
    if (contacts_.empty()) Exit();
}

void PlayerZone::ForgetContacts() {
    if (contacts_.empty()) return;
    contacts_.clear();
    Exit();
}

void PlayerZone::Reach(PlayerCharacter& player, float dt) {
    if (!reach) return;
    if (!reached_ || player_.get() != &player) {
        reached_ = true;
        Enter(player);
    }
    timeInside_ += dt;
    onStay.invoke(timeInside_);
}

void PlayerZone::LeaveReach() {
    if (!reach || !reached_) return;
    reached_ = false;
    Exit();
}

// A trigger zone's stay is told once a frame, after that frame's physics; the time
// inside counts whole frames from the frame of the step in.
void PlayerZone::Update() {
    if (reach || contacts_.empty()) return;
    if (!player_) {
        // The player went away without an exit (destroyed with its components first).
        contacts_.clear();
        Exit();
        return;
    }
    timeInside_ += Engine::Time::deltaTime();
    onStay.invoke(timeInside_);
}

void PlayerZone::OnDisable() {
    if (reach) LeaveReach();
    else ForgetContacts();
}

} // namespace Brindlex::Gameplay
