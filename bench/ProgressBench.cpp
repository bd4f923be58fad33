// Save now and load of a progress with 16 stores full of built objects, racks,
// generators, part payments and collected heaps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "progression/ProgressFile.h"
#include "progression/ProgressSerializer.h"

using namespace Brindlex::System::Progression;

namespace {

PlayerProgress fullProgress() {
    PlayerProgress p;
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

std::filesystem::path benchFile() {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("boutique-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir / "progress.json";
}

void BM_ProgressSaveNow(benchmark::State& state) {
    Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
    auto path = benchFile();
    ProgressFile file(path);
    PlayerProgress p = fullProgress();
    file.Write(p);
    for (auto _ : state) {
        p.Money++;
        if (!file.Write(p)) state.SkipWithError("write failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ProgressSaveNow)->Unit(benchmark::kMicrosecond);

void BM_ProgressSerializeOnly(benchmark::State& state) {
    PlayerProgress p = fullProgress();
    for (auto _ : state) benchmark::DoNotOptimize(ProgressSerializer::ToText(p));
}
BENCHMARK(BM_ProgressSerializeOnly)->Unit(benchmark::kMicrosecond);

// Text to progress, without the file: parse, upgrade and map.
void BM_ProgressParseOnly(benchmark::State& state) {
    const std::string text = ProgressSerializer::ToText(fullProgress());
    for (auto _ : state) benchmark::DoNotOptimize(ProgressSerializer::Parse(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProgressParseOnly)->Unit(benchmark::kMicrosecond);

void BM_ProgressLoad(benchmark::State& state) {
    Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
    auto path = benchFile();
    ProgressFile file(path);
    file.Write(fullProgress());
    for (auto _ : state) {
        auto r = file.Read();
        if (!r.progress) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ProgressLoad)->Unit(benchmark::kMicrosecond);

} // namespace
