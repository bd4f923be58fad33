#pragma once
// The player's own upgrades, the same in every store: bag capacity, bag take
// time, roller speed and teleport cooldown. Loaded from Settings/UpgradesSettings.
#include <cstdint>
#include <vector>

#include "frame/StaticSettingsAsset.h"
#include "platform/core/Registry.h"
#include "progression/UpgradeType.h"
#include "progression/ValueGrade.h"

namespace Brindlex::Settings {

class UpgradesSettings : public Utilities::StaticSettingsAsset<UpgradesSettings> {
public:
    using ValueGrade = System::Progression::ValueGrade;
    using UpgradeType = System::Progression::UpgradeType;

    std::vector<ValueGrade> playerBagsCapacity;
    int32_t lastPlayerBagsCapacityGoldPrice = 1;
    std::vector<ValueGrade> bagsTakeTime;
    int32_t lastBagsTakeTimeGoldPrice = 1;
    std::vector<ValueGrade> rollerSpeed;
    std::vector<ValueGrade> teleportCooldown;

    // The ladder of a global type (ArgumentError for other types).
    const std::vector<ValueGrade>& Ladder(UpgradeType type) const;
    // The rung at `grade`, not clamped: std::out_of_range beyond the ladder;
    // ArgumentError for types that are not global.
    ValueGrade GetValueGrade(UpgradeType type, int grade) const;
    // currentGrade >= length - 1; ArgumentError (out of range, "type") for other types.
    bool UpgradesIsMaxed(UpgradeType type, int currentGrade) const;
    int GetHardCurrencyPrice(UpgradeType type) const;
    bool OnlyOneUpgradeLeft(UpgradeType type, int currentGrade) const { return false; }

    static void Fields(Engine::FieldList<UpgradesSettings>& f) {
        f("playerBagsCapacity", &UpgradesSettings::playerBagsCapacity)
         ("lastPlayerBagsCapacityGoldPrice", &UpgradesSettings::lastPlayerBagsCapacityGoldPrice)
         ("bagsTakeTime", &UpgradesSettings::bagsTakeTime)
         ("lastBagsTakeTimeGoldPrice", &UpgradesSettings::lastBagsTakeTimeGoldPrice)
         ("rollerSpeed", &UpgradesSettings::rollerSpeed)
         ("teleportCooldown", &UpgradesSettings::teleportCooldown);
    }
};

} // namespace Brindlex::Settings
