/*
 * Counts the player's colliders inside the volume, so a player made of several colliders enters
 * once, with the first, and leaves once, with the last.
 */
#include "app/PlayerZone.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerCharacter.h"

namespace App {

bool PlayerZone::IsPlayer(Engine::Collider& other) {
    return other.gameObject().GetComponentInParent<Brindlex::Gameplay::PlayerCharacter>(true) != nullptr;
}

void PlayerZone::OnTriggerEnter(Engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (inside_++ == 0 && onEnter) onEnter();
}

void PlayerZone::OnTriggerExit(Engine::Collider& other) {
    // An exit with no counted enter is dropped, which keeps the count from going negative.
    if (!IsPlayer(other) || inside_ == 0) return;
    if (--inside_ == 0 && onExit) onExit();
}

void PlayerZone::Update() {
    if (inside_ > 0 && whileInside) whileInside();
}

} // namespace App
