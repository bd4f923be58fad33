// What a save costs the frame when the progress file writes in the background
// (as the program's does): the text is made and handed to the writer thread;
// the write and its fsync happen beside the frame. Same 16-store progress as
// BM_ProgressSaveNow, which pays the whole write in the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/Log.h"
#include "progression/ProgressFile.h"

namespace ProgressWriterBench {

using namespace Brindlex::System::Progression;

PlayerProgress fullProgress() {
    PlayerProgress p;
    p.Money = int64_t{1} << 45;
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

void BM_ProgressSaveInBackground(benchmark::State& state) {
    Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("boutique-bench-bg-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    ProgressFile::WriteInBackground(true);
    {
        ProgressFile file(dir / "progress.json");
        PlayerProgress p = fullProgress();
        file.Write(p);
        file.Flush();
        for (auto _ : state) {
            p.Money++;
            if (!file.Write(p)) state.SkipWithError("write failed");
        }
        file.Flush();  // after the timed loop: the last save reaches the disk
    }
    ProgressFile::WriteInBackground(false);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgressSaveInBackground)->Unit(benchmark::kMicrosecond);

} // namespace ProgressWriterBench
