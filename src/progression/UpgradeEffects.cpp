/*
 * Turns a bought upgrade into changes on the objects already in the scene. Install subscribes to
 * the world's purchase event once, and each purchase then reaches Apply, whose switch picks the
 * objects to touch. Most effects take their number from ValueOf, which asks the progress manager
 * for the saved grade, so a grade has to be saved before Apply runs. Staff upgrades go through
 * TellAssistants to a handler kept, with the installed flag, in one EffectsState per world.
 */
#include "progression/UpgradeEffects.h"

#include <cmath>
#include <memory>

#include "characters/Cashbox.h"
#include "characters/CashboxCashierSide.h"
#include "characters/Customer.h"
#include "characters/CustomersSpawner.h"
#include "money/Tips.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "player/PlayerAnimator.h"
#include "player/PlayerMover.h"
#include "player/PlayerTeleport.h"
#include "player/PlayerVisual.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseServices.h"
#include "store/Shop.h"
#include "store/Storage.h"
#include "ui/TeleportButton.h"

namespace Brindlex::System::Progression {

namespace {

// Kept as a world service, so each world has its own subscription flag and its own assistants
// handler.
struct EffectsState {
    bool installed = false;
    UpgradeEffects::AssistantsHandler assistants;
};

// Creates the state on first use, so Install and SetAssistantsHandler may be called in either
// order.
EffectsState& StateOf(Engine::World& world) {
    auto* s = world.service<EffectsState>();
    if (!s) s = &world.setService(std::make_shared<EffectsState>());
    return *s;
}

// The value at the saved grade; 0 when the tables are missing (logged by the manager).
float ValueOf(UpgradeType type) {
    auto* m = PlayerProgressManager::Instance();
    if (!m) return 0;
    // A throwing lookup is logged and becomes 0 here, so it does not escape into the purchase
    // event that called Apply.
    try {
        return m->GetGradeValue(type);
    } catch (const std::exception& e) {
        Engine::Log::error("Upgrade effect: no value for {} ({})", UpgradeTypeName(type), e.what());
        return 0;
    }
}

Gameplay::PlayerCharacter* Player() { return Gameplay::PlayerCharacter::Instance(); }

} // namespace

void UpgradeEffects::Install(Engine::World& world) {
    auto& state = StateOf(world);
    // A second subscription would run every effect twice for one purchase.
    if (state.installed) return;
    state.installed = true;
    Engine::World* w = &world;
    // The callback keeps a plain pointer to the world and is not removed here, so the world must
    // outlive the subscription.
    PurchaseServices::Of(world).onUpgradeBought += [w](const PurchaseServices::UpgradeBought& b) { Apply(*w, b.type, b.grade); };
}

// Replaces the handler set before; an empty one brings back the log-only path in TellAssistants.
void UpgradeEffects::SetAssistantsHandler(Engine::World& world, AssistantsHandler handler) { StateOf(world).assistants = std::move(handler); }

void UpgradeEffects::TellAssistants(Engine::World& world, UpgradeType type, int grade) {
    auto& handler = StateOf(world).assistants;
    if (!handler) {
        Engine::Log::info("Upgrade effect: {} grade {} saved; no assistants controller in this store yet", UpgradeTypeName(type), grade);
        return;
    }
    // The zero position and default rotation are what the handler gets when there is no player.
    AssistantsChange change{type, grade, Engine::Vector3(0), Engine::Quaternion()};
    if (auto* pc = Player()) {
        change.playerPosition = pc->transform().position();
        change.playerRotation = pc->transform().rotation();
    }
    handler(world, change);
}

// The grade argument decides the one-time and on/off effects, while the amounts come from ValueOf.
// Targets that are not in the scene are skipped.
void UpgradeEffects::Apply(Engine::World& world, UpgradeType type, int grade) {
    using U = UpgradeType;
    switch (type) {
    case U::Cashier:
        if (auto* desk = Gameplay::Cashbox::Instance()) desk->ActivateCashier();
        Gameplay::CashboxCashierSide::TakeOffSaleOnceHired(world);
        break;
    case U::Assistants:
    case U::AssistantsSpeed:
    case U::AssistantsBagsCapacity: TellAssistants(world, type, grade); break;
    case U::PlayerBagsCapacity: {
        auto* pc = Player();
        // The player's own inventory comes first; the scene search covers a missing player or one
        // without an inventory.
        auto* inventory = pc && pc->Inventory() ? pc->Inventory() : world.FindObjectOfType<Gameplay::PlayerInventory>();
        // Rounds instead of cutting off, so a stored 11.9999 gives a capacity of 12, not 11.
        if (inventory) inventory->SetNewCapacity(static_cast<int>(std::nearbyint(ValueOf(type))));
        break;
    }
    case U::BagsTakeTime: Gameplay::Storage::SetStats(ValueOf(type)); break;
    case U::RacksGrade:
        // Racks take the grade number itself, not a value from a ladder.
        if (auto* shop = Gameplay::Shop::Instance()) shop->SetActiveRacksNewGrade(grade);
        break;
    case U::CustomersSpeed:
        // Shoppers already in the store speed up too, not only the next ones.
        for (auto* c : world.FindObjectsOfType<Gameplay::Customer>()) c->SetSpeed();
        break;
    case U::VIPChance:
        for (auto* spawner : world.FindObjectsOfType<Gameplay::CustomersSpawner>()) {
            // The first VIP upgrade shows its worth at once: the next visitor is a VIP.
            if (grade == 1) spawner->ForceVIPSpawn = true;
            spawner->SetVipChance(ValueOf(type));
        }
        break;
    case U::VIPCash:
        for (auto* tip : world.FindObjectsOfType<Gameplay::Tips>()) tip->SetAmount();
        break;
    case U::RollerSpeed: {
        auto* pc = Player();
        auto* mover = pc && pc->Mover() ? pc->Mover() : world.FindObjectOfType<Gameplay::Player::PlayerMover>();
        if (mover) mover->SetSpeedMultiplier(ValueOf(type));
        // The skates of the new grade go on at once, and the walk becomes a glide.
        if (auto* visual = Gameplay::PlayerVisual::Of(world)) visual->UpdateRollers(grade);
        auto* animator = pc && pc->AnimatorComponent() ? pc->AnimatorComponent() : world.FindObjectOfType<Gameplay::PlayerAnimator>();
        // Grade 0 means no skates, so the animator switches to rolling from grade 1 up.
        if (animator) animator->SwitchRollerState(grade > 0);
        break;
    }
    case U::TeleportCooldown: {
        auto* teleport = Gameplay::PlayerTeleport::Of(world);
        if (!teleport) {
            Engine::Log::info("Upgrade effect: teleport cooldown grade {} saved; this store has no teleport", grade);
            break;
        }
        teleport->SetDefaultCooldown();
        teleport->CompleteCooldown();
        // Only the first grade brings the button up; later grades change the cooldown alone.
        if (grade == 1)
            if (auto* button = UI::TeleportButton::Instance()) button->Show();
        break;
    }
    case U::StockMaxMoney:
    case U::StockMoneyGainTime:
        // The generator reads its saved grades; its own menu refreshes it.
        break;
    default:
        // Shoppers' bags and cash, and the offline earnings, are read when they are next used.
        break;
    }
}

} // namespace Brindlex::System::Progression
