#pragma once
// The bought grades of one stock money generator.
#include <cstdint>
#include <string>

namespace Brindlex::System::Progression {

struct StockGrades {
    std::string StockName;  // the generator's scene-object name
    int32_t StockMaxMoneyGrade = 0;
    int32_t StockMoneyGainTimeGrade = 0;
    bool operator==(const StockGrades&) const = default;
};

} // namespace Brindlex::System::Progression
