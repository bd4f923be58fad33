/*
 * Answers price, value and limit questions about a store's upgrades from one loaded catalogue
 * record. Fields ties the record's names to the members, and Load fills them from a path. Value
 * upgrades go through Ladder, which picks the grade table for a type; GetValueGrade and
 * UpgradesIsMaxed build on it. Assistants and racks have plain price lists with their own grade
 * numbering. Grades outside those price lists throw, while value look-ups clamp to the ladder's
 * ends.
 */
#include "progression/LevelUpgrades.h"

#include <stdexcept>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "progression/ArgumentError.h"

namespace Brindlex::Settings {

using System::Progression::ArgumentError;
using System::Progression::UpgradeTypeName;

// A missing record is logged and returned as null, so the caller has to check the pointer.
std::shared_ptr<LevelUpgrades> LevelUpgrades::Load(const std::string& path) {
    auto record = Engine::Resources::LoadRecord<LevelUpgrades>(path);
    if (!record) Engine::Log::error("No upgrade catalogue at {}", path);
    return record;
}

// Assistant grades count from 1, so grade 1 reads entry 0. A bad grade raises std::out_of_range,
// which a handler for std::invalid_argument, the base of ArgumentError, does not catch.
int LevelUpgrades::GetAssistantsGradePrice(int grade) const {
    if (grade < 1 || grade > TotalAssistantsGrades())
        throw std::out_of_range("assistant grade " + std::to_string(grade) + " outside 1.." + std::to_string(TotalAssistantsGrades()));
    return assistantsPrice[static_cast<size_t>(grade - 1)];
}

// Takes the grade already owned and returns the price of the next one: grade 0 reads entry 0, the
// price of the first step. At the maximum grade there is nothing left to buy, so it throws; check
// against RacksMaxGrade() first.
int LevelUpgrades::GetRacksGradePrice(int grade) const {
    if (grade < 0 || grade >= RacksMaxGrade())
        throw std::out_of_range("racks grade " + std::to_string(grade) + " has no next grade (max " + std::to_string(RacksMaxGrade()) + ")");
    return racksGradesPrices[static_cast<size_t>(grade)];
}

// Must list the same types as Ladder. A type present only here would make UpgradesIsMaxed pass its
// check and then throw from Ladder; one present only there would be refused although it has a
// table.
bool LevelUpgrades::HasLadder(UpgradeType type) {
    switch (type) {
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime:
    case UpgradeType::AssistantsSpeed:
    case UpgradeType::AssistantsBagsCapacity:
    case UpgradeType::CustomersBags:
    case UpgradeType::CustomersSpeed:
    case UpgradeType::CustomersCash:
    case UpgradeType::VIPChance:
    case UpgradeType::VIPCash:
    case UpgradeType::OfflineEarningsIncome:
    case UpgradeType::OfflineEarningsSpeed:
    case UpgradeType::OfflineEarningsCapacity: return true;
    default: return false;
    }
}

// Returns a reference into this record, so it is valid only as long as the record lives and its
// table is not changed.
const std::vector<LevelUpgrades::ValueGrade>& LevelUpgrades::Ladder(UpgradeType type) const {
    switch (type) {
    case UpgradeType::StockMaxMoney: return stockMaxMoney;
    case UpgradeType::StockMoneyGainTime: return moneyGainTime;
    case UpgradeType::AssistantsSpeed: return assistantsSpeed;
    case UpgradeType::AssistantsBagsCapacity: return assistantsBagsCapacity;
    case UpgradeType::CustomersBags: return customersBagsCapacity;
    case UpgradeType::CustomersSpeed: return customersSpeed;
    case UpgradeType::CustomersCash: return customersCash;
    case UpgradeType::VIPChance: return vipChance;
    case UpgradeType::VIPCash: return vipCash;
    case UpgradeType::OfflineEarningsIncome: return offlineEarningsIncomes;
    case UpgradeType::OfflineEarningsSpeed: return offlineEarningsSpeed;
    case UpgradeType::OfflineEarningsCapacity: return offlineEarningsCapacity;
    default: throw ArgumentError("type", UpgradeTypeName(type) + " has no ladder in the store's upgrade table");
    }
}

// Returns a copy, which lets an empty ladder yield a default ValueGrade instead of a dangling
// reference. A type without a ladder still throws, from Ladder.
LevelUpgrades::ValueGrade LevelUpgrades::GetValueGrade(UpgradeType type, int grade) const {
    const auto& ladder = Ladder(type);
    if (ladder.empty()) {
        Engine::Log::error("The store's {} ladder is empty", UpgradeTypeName(type));
        return {};
    }
    // Clamped before the cast, since a negative grade would become a huge index and pick the last
    // entry instead of the first.
    if (grade < 0) grade = 0;
    size_t i = static_cast<size_t>(grade);
    // With 5 entries, grade 4 and grade 9 both give the last one.
    return i >= ladder.size() ? ladder.back() : ladder[i];
}

bool LevelUpgrades::UpgradesIsMaxed(UpgradeType type, int currentGrade) const {
    // Checked before Ladder is called so that the error is marked out of range; Ladder's own error
    // for the same type is not.
    if (!HasLadder(type)) throw ArgumentError("type", UpgradeTypeName(type) + " has no ladder in the store's upgrade table", true);
    // Grades index the ladder from 0, so 5 entries are maxed at grade 4. The signed cast keeps an
    // empty ladder at 0 - 1 = -1, which makes grade 0 count as maxed, where an unsigned size would
    // wrap around.
    return static_cast<int64_t>(currentGrade) >= static_cast<int64_t>(Ladder(type).size()) - 1;
}

// The gold price depends on the type alone, not on a grade. Types without a price of their own,
// such as TeleportCooldown, get 1 rather than an error.
int LevelUpgrades::GetHardCurrencyPrice(UpgradeType type) const {
    switch (type) {
    case UpgradeType::Assistants: return lastAssistantGoldPrice;
    case UpgradeType::AssistantsSpeed: return lastAssistantSpeedGoldPrice;
    case UpgradeType::AssistantsBagsCapacity: return lastAssistantsBagsCapacityGoldPrice;
    case UpgradeType::StockMaxMoney: return lastStockMaxMoneyGoldPrice;
    case UpgradeType::StockMoneyGainTime: return lastStockMoneyGainTimeGoldPrice;
    case UpgradeType::CustomersBags: return lastCustomersBagsCapacityGoldPrice;
    case UpgradeType::CustomersSpeed: return lastCustomersSpeedGoldPrice;
    case UpgradeType::CustomersCash: return lastCustomersCashGoldPrice;
    case UpgradeType::VIPChance: return lastVipChanceGoldPrice;
    case UpgradeType::VIPCash: return lastVipCashGoldPrice;
    case UpgradeType::OfflineEarningsIncome: return lastOfflineEarningsIncomeGoldPrice;
    case UpgradeType::OfflineEarningsSpeed: return lastOfflineEarningsSpeedGoldPrice;
    case UpgradeType::OfflineEarningsCapacity: return lastOfflineEarningsCapacityGoldPrice;
    default: return 1;
    }
}

// The quoted names are the keys these members are registered under, so renaming one also means
// changing the content that uses it. A new ladder needs an entry here as well as in HasLadder and
// Ladder, and its gold price one here and in GetHardCurrencyPrice.
void LevelUpgrades::Fields(Engine::FieldList<LevelUpgrades>& f) {
    f("cashierPrice", &LevelUpgrades::cashierPrice)
     ("assistantsPrice", &LevelUpgrades::assistantsPrice)
     ("lastAssistantGoldPrice", &LevelUpgrades::lastAssistantGoldPrice)
     ("assistantsSpeed", &LevelUpgrades::assistantsSpeed)
     ("lastAssistantSpeedGoldPrice", &LevelUpgrades::lastAssistantSpeedGoldPrice)
     ("assistantsBagsCapacity", &LevelUpgrades::assistantsBagsCapacity)
     ("lastAssistantsBagsCapacityGoldPrice", &LevelUpgrades::lastAssistantsBagsCapacityGoldPrice)
     ("racksGradesPrices", &LevelUpgrades::racksGradesPrices)
     ("stockMaxMoney", &LevelUpgrades::stockMaxMoney)
     ("lastStockMaxMoneyGoldPrice", &LevelUpgrades::lastStockMaxMoneyGoldPrice)
     ("moneyGainTime", &LevelUpgrades::moneyGainTime)
     ("lastStockMoneyGainTimeGoldPrice", &LevelUpgrades::lastStockMoneyGainTimeGoldPrice)
     ("customersBagsCapacity", &LevelUpgrades::customersBagsCapacity)
     ("lastCustomersBagsCapacityGoldPrice", &LevelUpgrades::lastCustomersBagsCapacityGoldPrice)
     ("customersBagsCapacityProbability", &LevelUpgrades::customersBagsCapacityProbability)
     ("customersSpeed", &LevelUpgrades::customersSpeed)
     ("lastCustomersSpeedGoldPrice", &LevelUpgrades::lastCustomersSpeedGoldPrice)
     ("customersCash", &LevelUpgrades::customersCash)
     ("lastCustomersCashGoldPrice", &LevelUpgrades::lastCustomersCashGoldPrice)
     ("vipChance", &LevelUpgrades::vipChance)
     ("lastVipChanceGoldPrice", &LevelUpgrades::lastVipChanceGoldPrice)
     ("vipCash", &LevelUpgrades::vipCash)
     ("lastVipCashGoldPrice", &LevelUpgrades::lastVipCashGoldPrice)
     ("offlineEarningsIncomes", &LevelUpgrades::offlineEarningsIncomes)
     ("lastOfflineEarningsIncomeGoldPrice", &LevelUpgrades::lastOfflineEarningsIncomeGoldPrice)
     ("offlineEarningsSpeed", &LevelUpgrades::offlineEarningsSpeed)
     ("lastOfflineEarningsSpeedGoldPrice", &LevelUpgrades::lastOfflineEarningsSpeedGoldPrice)
     ("offlineEarningsCapacity", &LevelUpgrades::offlineEarningsCapacity)
     ("lastOfflineEarningsCapacityGoldPrice", &LevelUpgrades::lastOfflineEarningsCapacityGoldPrice);
}

} // namespace Brindlex::Settings
