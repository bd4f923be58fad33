/*
 * Turns a player standing in the zone into at most one opened menu per visit. Entering the zone
 * arms a countdown, Update runs it down and restarts it while the player steers, and OpenMenu
 * creates the menu and shows it for the stock found above this object. isInTrigger, wasOpen and
 * waitForPlayerExit carry the state between these calls: leaving resets the first and last, and
 * the next accepted entry clears wasOpen.
 */
#include "store/StockMenuTrigger.h"

#include <glm/geometric.hpp>

#include "frame/GameState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"
#include "services/RemoteConfigLoader.h"
#include "store/StockObject.h"
#include "ui/JoystickProvider.h"
#include "ui/StockUpgradesMenu.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(StockMenuTrigger)

StockObject* StockMenuTrigger::Stock() const { return gameObject().GetComponentInParent<StockObject>(true); }

// Outside a running round nothing is held back, so a generator already there beforehand can open
// its menu on the first visit. With a sphere radius of 2, a player nearer than 1.2 * 2 = 2.4 units
// has to leave first.
void StockMenuTrigger::Start() {
    auto* state = GameState::Instance();
    auto* player = PlayerCharacter::Instance();
    auto* sphere = GetComponent<Engine::SphereCollider>();
    if (!state || state->State() != RoundState::InProgress || !player || !sphere) return;
    // Just built under the player's feet: opening the menu at once would surprise them.
    // The sphere's own radius, not its world size: the generator is still growing from 0.
    if (glm::distance(player->transform().position(), transform().position()) < kBuiltUnderPlayerRadius * sphere->radius)
        waitForPlayerExit = true;
}

void StockMenuTrigger::Awake() {
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger);
    // The handlers hold a Ref rather than this, so an event that arrives after the trigger is gone
    // does nothing.
    Engine::Ref<StockMenuTrigger> self(this);
    zone.onEnter += [self](PlayerCharacter&) { if (auto* t = self.get()) t->OnPlayerEnter(); };
    zone.onExit += [self] { if (auto* t = self.get()) t->OnPlayerExit(); };
}

// A fully graded stock has nothing left to upgrade, so no visit starts. A missing stock is let
// through here and reported by OpenMenu.
void StockMenuTrigger::OnPlayerEnter() {
    auto* stock = Stock();
    if (waitForPlayerExit || isInTrigger || (stock && stock->IsFullyGraded())) return;
    isInTrigger = true;
    wasOpen = false;
    currentDelay = delay;
}

void StockMenuTrigger::OnPlayerExit() {
    isInTrigger = false;
    waitForPlayerExit = false;
}

bool StockMenuTrigger::PlayerIsSteering() {
    if (Engine::Input::GetMouseButton(0)) return true;
    // The keys and the gamepad stick steer through the joystick without a pointer.
    auto* provider = UI::JoystickProvider::Instance();
    auto* stick = provider ? provider->Joystick() : nullptr;
    return stick && (stick->touched() || stick->Direction() != Engine::Vector2(0));
}

void StockMenuTrigger::Update() {
    if (!isInTrigger || wasOpen) return;
    if (PlayerIsSteering()) {
        currentDelay = delay;
        return;
    }
    currentDelay -= Engine::Time::deltaTime();
    // While another StockUpgradesMenu is open the countdown runs on below 0, so this one can open
    // as soon as that closes, if the player still stands here without steering.
    if (currentDelay <= 0 && !UI::StockUpgradesMenu::Instance()) OpenMenu();
}

Engine::Transform* StockMenuTrigger::MenusRoot() const {
    if (auto* menus = world().Find("HUD/Menus")) return &menus->transform();
    if (auto* hud = world().Find("HUD"); hud && hud->GetComponent<Engine::Canvas>()) return &hud->transform();
    if (auto* canvas = world().FindObjectOfType<Engine::Canvas>()) return &canvas->transform();
    return nullptr;
}

void StockMenuTrigger::OpenMenu() {
    // Whatever happens below, this visit has had its chance: no retry every frame.
    wasOpen = true;
    auto* stock = Stock();
    if (!stock) {
        Engine::Log::warn("StockMenuTrigger '{}': not under a StockObject; no menu to open", gameObject().name());
        return;
    }
    const bool rv4 = System::RemoteConfigLoader::RemoteConfigSettings.RV4;
    // The RV4 template needs both the flag and a prefab that is set; otherwise the ordinary one
    // serves.
    const Engine::Prefab& prefab = rv4 && stockUpgradesMenuPrefabRV4 ? stockUpgradesMenuPrefabRV4 : stockUpgradesMenuPrefab;
    Engine::Transform* root = MenusRoot();
    if (!prefab || !root) {
        Engine::Log::warn("StockMenuTrigger '{}': {}", gameObject().name(), !prefab ? "no menu template set" : "no HUD canvas to open the menu in");
        return;
    }
    Engine::GameObject* copy = world().Instantiate(*prefab.get(), root);
    copy->SetActive(true);
    auto* menu = copy->GetComponentInChildren<UI::StockUpgradesMenu>(true);
    // Show is reached only with a live menu that is also the current Instance; otherwise the copy
    // is destroyed so it does not stay under the HUD.
    if (!menu || !menu->alive() || UI::StockUpgradesMenu::Instance() != menu) {
        Engine::Log::error("StockMenuTrigger '{}': template '{}' holds no StockUpgradesMenu", gameObject().name(), prefab.name);
        if (copy->alive()) world().Destroy(copy);
        return;
    }
    menu->Show(*stock);
}

} // namespace Brindlex::Gameplay
