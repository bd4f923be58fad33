#pragma once
// What shoppers and the desk read from progression, money and the round, in one
// place: upgrade grades and their ladders, money scaling, boosters, meta flags,
// experience, the round. The progress manager, the money modifier
// and the round state fill these when their systems are present; the defaults
// are a fresh player in a running round.
#include <cstdint>
#include <functional>
#include <memory>

#include "progression/LevelUpgrades.h"
#include "progression/UpgradeType.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

struct ShopperServices {
    using UpgradeType = System::Progression::UpgradeType;

    // Grades and ladders: the progress manager's when these are left empty.
    std::function<int(UpgradeType)> currentGrade;
    std::shared_ptr<const Settings::LevelUpgrades> upgrades;
    // MoneyModifier.ModifyValue by default: base amount to this store's amount.
    std::function<int64_t(int64_t)> modifyValue;
    // The booster money multiplier.
    std::function<float()> moneyAmountMultiplier = [] { return 1.0f; };
    // Remote Meta or MetaNoGoldBars on (the map layer's switch by default).
    std::function<bool()> metaIncome;
    std::function<double()> incomeDecreaseFactor = [] { return 1.0; };
    // XPHandler.CustomerServiced(isVip); empty without an experience handler.
    std::function<void(bool)> customerServiced;
    // Remote switches for the special visitors (off until remote settings say otherwise).
    std::function<bool()> remoteRobber = [] { return false; };
    std::function<bool()> remoteKaren = [] { return false; };
    // The round state; by default the store's (Shop.RoundInProgress), or running without a Shop.
    std::function<bool()> roundInProgress;

    // The ladder value of `type` at its current grade; 0 without a catalogue.
    float GradeValue(UpgradeType type) const;
    int CurrentGrade(UpgradeType type) const;
    // The store's upgrade catalogue, or none.
    const Settings::LevelUpgrades* Upgrades() const;

    // The world's services, created with the defaults on first use.
    static ShopperServices& Of(Engine::World& world);
};

} // namespace Brindlex::Gameplay
