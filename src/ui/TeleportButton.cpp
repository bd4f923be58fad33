/*
 * Controls the HUD teleport button, from its first appearance to its cooldown display. Awake saves
 * the scale and disabled colour that later calls change, and Start destroys the button or hides it
 * at grade 0. Show brings it in with a hint pointer, SetCooldownText and ToggleButtonState let
 * callers drive the countdown, and Click passes the request to PlayerTeleport.
 */
#include "ui/TeleportButton.h"

#include <algorithm>

#include <fmt/format.h>

#include "frame/LevelLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/PlayerTeleport.h"
#include "progression/PlayerProgressManager.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::UI {

BOUTIQUE_COMPONENT(TeleportButton)

void TeleportButton::Awake() {
    if (!RegisterInstance()) return;
    if (auto* p = pointer.get()) p->SetActive(false);
    // Must be read before Show sets the scale to zero, as this is the size it grows back to.
    fullScale_ = transform().localScale();
    button.reset(GetComponent<Engine::Button>());
    if (auto* b = button.get()) {
        disabledColor = b->colors.disabledColor;
        b->onClick += [self = Engine::Ref<TeleportButton>(this)] {
            if (auto* t = self.get()) t->Click();
        };
    }
}

void TeleportButton::Start() {
    auto* loader = Gameplay::LevelLoader::Instance();
    // A missing or disabled LevelLoader removes the button for good, just as the remote switch
    // does.
    if (!System::RemoteConfigLoader::RemoteConfigSettings.teleport || !loader || !loader->isActiveAndEnabled()) {
        world().Destroy(&gameObject());
        return;
    }
    gameObject().SetActive(true);
    auto* manager = System::Progression::PlayerProgressManager::Instance();
    int grade = 0;
    if (manager) {
        try {
            // A lookup that throws counts as grade 0, so the button stays hidden instead of the
            // error stopping Start.
            grade = manager->GetGradeOfUpgradeType(System::Progression::UpgradeType::TeleportCooldown);
        } catch (const std::exception&) {
            grade = 0;
        }
    }
    if (grade == 0) gameObject().SetActive(false);
}

std::string TeleportButton::FormatCooldown(int secondsLeft) {
    // Negative time shows as "00:00". Minutes do not roll over into hours: 3725 gives "62:05".
    const int s = std::max(secondsLeft, 0);
    return fmt::format("{:02d}:{:02d}", s / 60, s % 60);
}

void TeleportButton::SetCooldownText(int secondsLeft) {
    if (auto* t = cooldownText.get()) t->SetText(FormatCooldown(secondsLeft));
}

void TeleportButton::ToggleButtonState(bool isActive) {
    if (auto* b = button.get()) {
        b->interactable = isActive;
        // While the teleport is ready the disabled colour equals the normal one, so only a
        // cooldown greys the button.
        b->colors.disabledColor = isActive ? b->colors.normalColor : disabledColor;
    }
    if (auto* t = cooldownText.get()) t->gameObject().SetActive(!isActive);
}

void TeleportButton::Show() {
    gameObject().SetActive(true);
    if (auto* p = pointer.get()) {
        p->SetActive(true);
        // The Ref lets the timer end quietly if the pointer has been destroyed in the meantime.
        Engine::Tweens::DelayedCall(world(), kPointerSeconds, [ref = Engine::Ref<Engine::GameObject>(p)] {
            if (auto* go = ref.get()) go->SetActive(false);
        }, true);
    }
    Engine::Transform& t = transform();
    t.setLocalScale(Engine::Vector3(0));
    Engine::Tweens::Scale(t, fullScale_, kGrowTime).SetEase(Engine::Ease::OutBack);
}

void TeleportButton::Click() {
    if (auto* teleport = Gameplay::PlayerTeleport::Of(world())) teleport->TryToTeleport();
    // The hint goes away on the first click, whether or not the teleport goes ahead.
    if (auto* p = pointer.get()) p->SetActive(false);
}

} // namespace Brindlex::UI
