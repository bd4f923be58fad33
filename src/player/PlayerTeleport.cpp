/*
 * Takes the character back to the pose captured in Start, hiding the jump behind a black panel.
 * TryToTeleport checks the guards and starts the Teleport coroutine, which stops the mover, fades
 * to black, moves the body, sets the cooldown and fades back. Update counts that cooldown down,
 * and CompleteCooldown turns the button on again. isTeleporting covers the running sequence and
 * cooldown the wait after the jump; both must be clear before another teleport starts.
 */
#include "player/PlayerTeleport.h"

#include <cmath>

#include "frame/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/PlayerProgressManager.h"
#include "services/RemoteConfigLoader.h"
#include "ui/TeleportButton.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerTeleport)

namespace PlayerTeleportDetail {
// Prefers the mover the character reports and falls back to one on the object itself; callers must
// still handle null when neither exists.
Player::PlayerMover* MoverOf(Engine::GameObject& go) {
    if (auto* pc = go.GetComponent<PlayerCharacter>(); pc && pc->Mover()) return pc->Mover();
    return go.GetComponent<Player::PlayerMover>();
}
void SetButtonActive(bool active) {
    if (auto* button = UI::TeleportButton::Instance()) button->ToggleButtonState(active);
}
} // namespace PlayerTeleportDetail

PlayerTeleport* PlayerTeleport::Of(Engine::World& world) {
    if (auto* pc = PlayerCharacter::Instance())
        if (auto* t = pc->GetComponent<PlayerTeleport>()) return t;
    return world.FindObjectOfType<PlayerTeleport>();
}

void PlayerTeleport::Start() {
    if (!System::RemoteConfigLoader::RemoteConfigSettings.teleport) {
        world().Destroy(this);
        return;
    }
    defaultPosition = transform().position();
    defaultRotation = transform().rotation();
    SetDefaultCooldown();
}

void PlayerTeleport::SetDefaultCooldown() {
    auto* manager = System::Progression::PlayerProgressManager::Instance();
    if (!manager) return;
    // A failed look-up is logged and leaves defaultCooldown as it was, which is 0 if no value has
    // been read yet.
    try {
        defaultCooldown = manager->GetGradeValue(System::Progression::UpgradeType::TeleportCooldown);
    } catch (const std::exception& e) {
        Engine::Log::error("Teleport: no cooldown value ({})", e.what());
    }
}

void PlayerTeleport::CompleteCooldown() {
    // Exactly 0 matters: TryToTeleport tests cooldown != 0, so a remainder such as -0.01 would
    // keep blocking it.
    cooldown = 0;
    PlayerTeleportDetail::SetButtonActive(true);
}

void PlayerTeleport::Update() {
    if (cooldown <= 0) return;
    cooldown -= world().time().deltaTime;
    if (cooldown <= 0) CompleteCooldown();
    // Rounded up, so 2.3 seconds left shows as 3.
    if (auto* button = UI::TeleportButton::Instance()) button->SetCooldownText(static_cast<int>(std::ceil(cooldown)));
}

void PlayerTeleport::TryToTeleport() {
    if (isTeleporting || cooldown != 0) return;
    auto* mover = PlayerTeleportDetail::MoverOf(gameObject());
    if (!mover || !mover->CanMove()) return;
    StartSequence(Teleport());
}

Engine::GameObject* PlayerTeleport::MakeFadePanel() {
    Engine::Canvas* canvas = nullptr;
    if (auto* button = UI::TeleportButton::Instance()) canvas = button->gameObject().GetComponentInParent<Engine::Canvas>();
    if (!canvas) canvas = world().FindObjectOfType<Engine::Canvas>();
    Engine::Transform* parent = canvas ? &canvas->transform() : nullptr;
    if (teleportScreenFadePrefab) return world().Instantiate(*teleportScreenFadePrefab.get(), parent);
    auto* panel = world().CreateGameObject("Teleport Fade", parent);
    panel->AddComponent<Engine::RectTransform>()->StretchToParent();
    panel->AddComponent<Engine::Image>()->color = Engine::Color{0, 0, 0, 1};
    panel->AddComponent<Engine::CanvasGroup>();
    panel->transform().SetAsLastSibling();
    return panel;
}

Engine::Sequence PlayerTeleport::Fade(float from, float to) {
    for (float t = 0; t < kFadeTime;) {
        // Alpha follows elapsed time, not frame count: in Fade(0, 1) with kFadeTime 0.2, t = 0.05
        // gives 0.25. The group is fetched on each pass because the panel can go away during a
        // wait.
        if (auto* g = screenFadeGroup.get()) g->alpha = from + (to - from) * (t / kFadeTime);
        co_await Engine::NextFrame{};
        t += world().time().deltaTime;
    }
    // The loop stops once t reaches kFadeTime without writing the end value, so this lands exactly
    // on `to`.
    if (auto* g = screenFadeGroup.get()) g->alpha = to;
}

Engine::Sequence PlayerTeleport::Teleport() {
    isTeleporting = true;
    // Held as a Ref and read again after the fades, since the mover may be destroyed while the
    // sequence waits.
    Engine::Ref<Player::PlayerMover> mover(PlayerTeleportDetail::MoverOf(gameObject()));
    if (auto* m = mover.get()) m->StopMovement();
    Engine::Ref<Engine::GameObject> panel(MakeFadePanel());
    Engine::CanvasGroup* group = panel ? panel->GetComponent<Engine::CanvasGroup>() : nullptr;
    // A prefab without a CanvasGroup gets one here, because Fade works only through the group's
    // alpha.
    if (panel && !group) group = panel->AddComponent<Engine::CanvasGroup>();
    screenFadeGroup.reset(group);
    co_await Fade(0, 1);

    // A transform moved by code wins over the body at the next step.
    if (auto* body = GetComponent<Engine::Rigidbody>()) body->setVelocity(Engine::Vector3(0));
    transform().setPosition(defaultPosition);
    transform().setRotation(defaultRotation);
    if (auto* controller = CameraController::Instance()) controller->ResetCameraToCharacter();
    // Set before the fade back, so Update already counts the wait down while the panel clears.
    cooldown = defaultCooldown;
    PlayerTeleportDetail::SetButtonActive(false);
    if (auto* button = UI::TeleportButton::Instance()) button->SetCooldownText(static_cast<int>(std::ceil(cooldown)));

    co_await Fade(1, 0);
    if (auto* m = mover.get()) m->TryToEnableMovement();
    if (auto* p = panel.get()) world().Destroy(p);
    screenFadeGroup.reset(nullptr);
    isTeleporting = false;
}

} // namespace Brindlex::Gameplay
