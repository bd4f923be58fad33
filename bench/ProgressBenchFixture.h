#pragma once
// The benchmarks' progress: 16 stores full of built objects, racks, generators,
// part payments and collected heaps (the save and load benchmarks share it).
#include <cstdint>
#include <string>

#include "progression/PlayerProgress.h"

namespace ProgressBenchFixture {

inline Brindlex::System::Progression::PlayerProgress FullProgress() {
    Brindlex::System::Progression::PlayerProgress p;
    p.Money = int64_t{1} << 45;
    p.GoldBars = 12345;
    for (int i = 0; i < 10; ++i) p.GlobalBuiltObjects.push_back("Overworld Building " + std::to_string(i));
    for (auto& l : p.LevelsProgress) {
        l.CashboxMoney = int64_t{1} << 34;
        l.CashierBought = true;
        l.AssistantsGrades = {1, 2, 3};
        l.SaleCooldown = "03/04/2027 07:06:07";
        for (int i = 0; i < 40; ++i) l.BuiltObjects.push_back("Buildable Object " + std::to_string(i));
        for (int i = 0; i < 20; ++i) l.RacksItemsState.push_back({"Rack " + std::to_string(i), i});
        for (int i = 0; i < 8; ++i) l.StockGradesState.push_back({"Stock " + std::to_string(i), i % 5, i % 4});
        for (int i = 0; i < 10; ++i) l.BuildsState.push_back({"Pending Build " + std::to_string(i), 1000 * i});
        for (int i = 0; i < 10; ++i) l.CollectedMoneyHeaps.push_back("Money Heap " + std::to_string(i));
    }
    return p;
}

} // namespace ProgressBenchFixture
