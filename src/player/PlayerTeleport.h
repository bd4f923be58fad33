#pragma once
// Brings the player back to where the character stood when the store started,
// behind a short fade to black, then waits the cooldown the TeleportCooldown
// upgrade sets. Exists only with the remote `teleport` switch on.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/ui/CanvasGroup.h"

namespace Brindlex::Gameplay {

class PlayerTeleport : public Engine::Component {
public:
    static constexpr float kFadeTime = 0.2f;

    Engine::Prefab teleportScreenFadePrefab;  // a full-screen panel with a CanvasGroup; one is made when empty
    Engine::Vector3 defaultPosition{0, 0, 0};
    Engine::Quaternion defaultRotation{1, 0, 0, 0};
    float cooldown = 0;         // seconds until the next use; 0 = ready
    float defaultCooldown = 0;  // the cooldown after each use (the upgrade's value)
    bool isTeleporting = false;
    Engine::Ref<Engine::CanvasGroup> screenFadeGroup;

    static void Fields(Engine::FieldList<PlayerTeleport>& f) {
        f("teleportScreenFadePrefab", &PlayerTeleport::teleportScreenFadePrefab);
    }

    // Starts a teleport unless one runs, the cooldown runs or the player may not move.
    void TryToTeleport();
    void CompleteCooldown();
    void SetDefaultCooldown();
    // The player's teleport, if this store has one.
    static PlayerTeleport* Of(Engine::World& world);

    void Start() override;
    void Update() override;

private:
    Engine::Sequence Teleport();
    // The fade panel's transparency from `from` to `to` over kFadeTime of game time.
    Engine::Sequence Fade(float from, float to);
    Engine::GameObject* MakeFadePanel();
};

} // namespace Brindlex::Gameplay
