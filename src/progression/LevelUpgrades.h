#pragma once
// One store's upgrade catalogue: the ladders of every upgrade that belongs to
// a store level. A Level points at one (content/Settings/LevelUpgrades/...).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "progression/UpgradeType.h"
#include "progression/ValueGrade.h"

namespace Brindlex::Settings {

class LevelUpgrades {
public:
    using ValueGrade = System::Progression::ValueGrade;
    using UpgradeType = System::Progression::UpgradeType;

    int32_t cashierPrice = 0;
    std::vector<int32_t> assistantsPrice;
    int32_t lastAssistantGoldPrice = 1;
    std::vector<ValueGrade> assistantsSpeed;
    int32_t lastAssistantSpeedGoldPrice = 1;
    std::vector<ValueGrade> assistantsBagsCapacity;
    int32_t lastAssistantsBagsCapacityGoldPrice = 1;
    std::vector<int32_t> racksGradesPrices;
    std::vector<ValueGrade> stockMaxMoney;
    int32_t lastStockMaxMoneyGoldPrice = 1;
    std::vector<ValueGrade> moneyGainTime;
    int32_t lastStockMoneyGainTimeGoldPrice = 1;
    std::vector<ValueGrade> customersBagsCapacity;
    int32_t lastCustomersBagsCapacityGoldPrice = 1;
    std::vector<float> customersBagsCapacityProbability;
    std::vector<ValueGrade> customersSpeed;
    int32_t lastCustomersSpeedGoldPrice = 1;
    std::vector<ValueGrade> customersCash;
    int32_t lastCustomersCashGoldPrice = 1;
    std::vector<ValueGrade> vipChance;
    int32_t lastVipChanceGoldPrice = 1;
    std::vector<ValueGrade> vipCash;
    int32_t lastVipCashGoldPrice = 1;
    std::vector<ValueGrade> offlineEarningsIncomes;
    int32_t lastOfflineEarningsIncomeGoldPrice = 1;
    std::vector<ValueGrade> offlineEarningsSpeed;
    int32_t lastOfflineEarningsSpeedGoldPrice = 1;
    std::vector<ValueGrade> offlineEarningsCapacity;
    int32_t lastOfflineEarningsCapacityGoldPrice = 1;

    // A catalogue record by resource path ("Settings/LevelUpgrades/Level1");
    // absent (and logged) when the file is missing or malformed.
    static std::shared_ptr<LevelUpgrades> Load(const std::string& path);

    int CashierPrice() const { return cashierPrice; }
    // Assistant grades run 1..TotalAssistantsGrades.
    int TotalAssistantsGrades() const { return static_cast<int>(assistantsPrice.size()); }
    // assistantsPrice[grade - 1]; std::out_of_range outside 1..TotalAssistantsGrades.
    int GetAssistantsGradePrice(int grade) const;
    int GetLastAssistantGoldPrice() const { return lastAssistantGoldPrice; }
    // Racks grades run 0..RacksMaxGrade.
    int RacksMaxGrade() const { return static_cast<int>(racksGradesPrices.size()); }
    // The price of going from `grade` to `grade` + 1; std::out_of_range outside 0..RacksMaxGrade-1.
    int GetRacksGradePrice(int grade) const;
    const std::vector<float>& CustomersBagsCapacityProbability() const { return customersBagsCapacityProbability; }

    // Whether this table holds a ladder for the type.
    static bool HasLadder(UpgradeType type);
    // The ladder of a type (ArgumentError for types without one here).
    const std::vector<ValueGrade>& Ladder(UpgradeType type) const;

    // The rung at `grade`; at or beyond the end the last rung, below 0 the first.
    // ArgumentError for types without a ladder here; an empty ladder gives a zero rung (logged).
    ValueGrade GetValueGrade(UpgradeType type, int grade) const;
    // currentGrade >= ladder length - 1; ArgumentError (out of range, "type") for other types.
    bool UpgradesIsMaxed(UpgradeType type, int currentGrade) const;
    int GetHardCurrencyPrice(UpgradeType type) const;
    bool OnlyOneUpgradeLeft(UpgradeType type, int currentGrade) const { return false; }

    static void Fields(Engine::FieldList<LevelUpgrades>& f);
};

} // namespace Brindlex::Settings
