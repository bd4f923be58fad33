/*
 * Answers grade and price questions about the player's own upgrades. Ladder picks the list for a
 * type and throws for others; GetValueGrade and UpgradesIsMaxed build on it.
 */
#include "progression/UpgradesSettings.h"

#include <stdexcept>

#include "progression/ArgumentError.h"

namespace Brindlex::Settings {

using System::Progression::ArgumentError;
using System::Progression::UpgradeTypeName;

const std::vector<UpgradesSettings::ValueGrade>& UpgradesSettings::Ladder(UpgradeType type) const {
    switch (type) {
    case UpgradeType::PlayerBagsCapacity: return playerBagsCapacity;
    case UpgradeType::BagsTakeTime: return bagsTakeTime;
    case UpgradeType::RollerSpeed: return rollerSpeed;
    case UpgradeType::TeleportCooldown: return teleportCooldown;
    default: throw ArgumentError("type", UpgradeTypeName(type) + " is not one of the player's upgrades");
    }
}

UpgradesSettings::ValueGrade UpgradesSettings::GetValueGrade(UpgradeType type, int grade) const {
    const auto& ladder = Ladder(type);
    if (grade < 0 || static_cast<size_t>(grade) >= ladder.size())
        throw std::out_of_range(UpgradeTypeName(type) + " grade " + std::to_string(grade) + " beyond its " + std::to_string(ladder.size()) +
                                " rungs");
    return ladder[static_cast<size_t>(grade)];
}

bool UpgradesSettings::UpgradesIsMaxed(UpgradeType type, int currentGrade) const {
    if (!System::Progression::IsGlobalUpgrade(type))
        throw ArgumentError("type", UpgradeTypeName(type) + " is not one of the player's upgrades", true);
    // The last rung is the highest grade, so a ladder of 5 is maxed at grade 4. The size is made
    // signed before subtracting: an empty ladder gives -1 and counts as maxed, where an unsigned
    // size would wrap round.
    return static_cast<int64_t>(currentGrade) >= static_cast<int64_t>(Ladder(type).size()) - 1;
}

// Unlike Ladder, this does not throw for other types; they get 1.
int UpgradesSettings::GetHardCurrencyPrice(UpgradeType type) const {
    switch (type) {
    case UpgradeType::BagsTakeTime: return lastBagsTakeTimeGoldPrice;
    case UpgradeType::PlayerBagsCapacity: return lastPlayerBagsCapacityGoldPrice;
    default: return 1;
    }
}

} // namespace Brindlex::Settings
