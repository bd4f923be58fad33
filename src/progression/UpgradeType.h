/*
 * Defines the list of upgrades that the settings, effects and purchase code switch on, with a name
 * table for text. A type's number is its identity, while the table at the end ties each number to
 * its spelling for UpgradeTypeName. IsGlobalUpgrade splits the player's own upgrades from the
 * rest, and UpgradesSettings relies on that split.
 */
#pragma once
// Every upgrade the player can buy. The numbers are stored by content and
// must not move.
#include <cstdint>
#include <string>

#include "platform/core/Registry.h"

namespace Brindlex::System::Progression {

enum class UpgradeType : int32_t {
    Cashier = 0,
    Assistants = 1,
    PlayerBagsCapacity = 2,
    StockMaxMoney = 3,
    StockMoneyGainTime = 4,
    RacksGrade = 5,
    AssistantsSpeed = 6,
    AssistantsBagsCapacity = 7,
    BagsTakeTime = 8,
    CustomersBags = 9,
    CustomersSpeed = 10,
    CustomersCash = 11,
    VIPChance = 12,
    VIPCash = 13,
    RollerSpeed = 14,
    OfflineEarningsIncome = 15,
    OfflineEarningsSpeed = 16,
    OfflineEarningsCapacity = 17,
    TeleportCooldown = 18,
};

// The values run from 0 to 18 without gaps, which makes 19. A new type takes the next number and
// raises this count.
inline constexpr int kUpgradeTypeCount = 19;

// "Cashier", "VIPChance", ...; "UpgradeType(42)" for a value outside the list.
std::string UpgradeTypeName(UpgradeType type);

// The four upgrades that belong to the player and are the same in every store.
constexpr bool IsGlobalUpgrade(UpgradeType type) {
    // These are the same four types that UpgradesSettings::Ladder has a case for. A type added
    // here without a ladder there would pass the check in UpgradesIsMaxed and then throw from
    // Ladder.
    return type == UpgradeType::PlayerBagsCapacity || type == UpgradeType::BagsTakeTime || type == UpgradeType::RollerSpeed ||
           type == UpgradeType::TeleportCooldown;
}

} // namespace Brindlex::System::Progression

// Each enumerator needs a row here. One without a row still compiles, but UpgradeTypeName then
// prints it by number, such as UpgradeType(19). The macro stands outside the namespace, hence the
// full names.
BOUTIQUE_ENUM_NAMES(Brindlex::System::Progression::UpgradeType,
                    {{"Cashier", Brindlex::System::Progression::UpgradeType::Cashier},
                      {"Assistants", Brindlex::System::Progression::UpgradeType::Assistants},
                      {"PlayerBagsCapacity", Brindlex::System::Progression::UpgradeType::PlayerBagsCapacity},
                      {"StockMaxMoney", Brindlex::System::Progression::UpgradeType::StockMaxMoney},
                      {"StockMoneyGainTime", Brindlex::System::Progression::UpgradeType::StockMoneyGainTime},
                      {"RacksGrade", Brindlex::System::Progression::UpgradeType::RacksGrade},
                      {"AssistantsSpeed", Brindlex::System::Progression::UpgradeType::AssistantsSpeed},
                      {"AssistantsBagsCapacity", Brindlex::System::Progression::UpgradeType::AssistantsBagsCapacity},
                      {"BagsTakeTime", Brindlex::System::Progression::UpgradeType::BagsTakeTime},
                      {"CustomersBags", Brindlex::System::Progression::UpgradeType::CustomersBags},
                      {"CustomersSpeed", Brindlex::System::Progression::UpgradeType::CustomersSpeed},
                      {"CustomersCash", Brindlex::System::Progression::UpgradeType::CustomersCash},
                      {"VIPChance", Brindlex::System::Progression::UpgradeType::VIPChance},
                      {"VIPCash", Brindlex::System::Progression::UpgradeType::VIPCash},
                      {"RollerSpeed", Brindlex::System::Progression::UpgradeType::RollerSpeed},
                      {"OfflineEarningsIncome", Brindlex::System::Progression::UpgradeType::OfflineEarningsIncome},
                      {"OfflineEarningsSpeed", Brindlex::System::Progression::UpgradeType::OfflineEarningsSpeed},
                      {"OfflineEarningsCapacity", Brindlex::System::Progression::UpgradeType::OfflineEarningsCapacity},
                      {"TeleportCooldown", Brindlex::System::Progression::UpgradeType::TeleportCooldown}})
