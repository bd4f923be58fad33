#pragma once
// Everything saved about one store level. Member names are the names in the
// progress file, so they keep the file's spelling.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "progression/BuildState.h"
#include "progression/RackState.h"
#include "progression/StockGrades.h"

namespace Brindlex::System::Progression {

struct LevelProgress {
    int64_t CashboxMoney = 0;
    bool CashierBought = false;
    std::vector<int32_t> AssistantsGrades;  // 1-based, each at most once
    int32_t RacksGrade = 0;
    int32_t AssistantsSpeedGrade = 0;
    int32_t AssistantsBagsCapacityGrade = 0;
    int32_t CustomersBags = 0;
    int32_t CustomersSpeed = 0;
    int32_t CustomersCash = 0;
    int32_t VIPChance = 0;
    int32_t VIPCash = 0;
    // "MM/dd/yyyy HH:mm:ss" local time of the last sale start; null until one ran.
    std::optional<std::string> SaleCooldown;
    int32_t OfflineEarningsIncomes = 0;
    int32_t OfflineEarningsSpeed = 0;
    int32_t OfflineEarningsCapacity = 0;
    std::vector<std::string> BuiltObjects;
    std::vector<RackState> RacksItemsState;
    std::vector<StockGrades> StockGradesState;
    std::vector<BuildState> BuildsState;
    std::vector<std::string> CollectedMoneyHeaps;

    bool operator==(const LevelProgress&) const = default;
};

} // namespace Brindlex::System::Progression
