#pragma once
// What a bought upgrade changes on the store floor, at once: the player's bag
// capacity and speed, the storages' take time, the shoppers' speed, the VIP
// spawner, the VIP tips, the cashier and the racks. Installed once per world
// (the stations and menus do it), it listens to PurchaseServices::onUpgradeBought,
// so every buyer (a row, the bot, a test) gets the same effect.
//
// Staff upgrades go through TellAssistants, the one place that reaches the
// assistants' controller.
#include <functional>

#include "platform/core/Math.h"
#include "progression/UpgradeType.h"

namespace Engine {
class World;
}

namespace Brindlex::System::Progression {

class UpgradeEffects {
public:
    // What the assistants' controller is told: hire assistant `grade` at the
    // player's pose (Assistants), or take the new speed / hand capacity.
    struct AssistantsChange {
        UpgradeType type;
        int grade;
        Engine::Vector3 playerPosition;
        Engine::Quaternion playerRotation;
    };
    using AssistantsHandler = std::function<void(Engine::World&, const AssistantsChange&)>;

    // Subscribes this world's effects (once; later calls do nothing).
    static void Install(Engine::World& world);
    // The effect of reaching `grade` of `type`, read back from the saved grade.
    static void Apply(Engine::World& world, UpgradeType type, int grade);
    // The assistants' controller registers here when it wakes; until one does,
    // staff upgrades only raise the saved grade (the controller reads it when it starts).
    static void SetAssistantsHandler(Engine::World& world, AssistantsHandler handler);

private:
    static void TellAssistants(Engine::World& world, UpgradeType type, int grade);
};

} // namespace Brindlex::System::Progression
