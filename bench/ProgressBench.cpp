// Save now and load of a progress with 16 stores full of built objects, racks,
// generators, part payments and collected heaps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "progression/ProgressFile.h"
#include "progression/ProgressSerializer.h"
#include "ProgressBenchFixture.h"

using namespace Brindlex::System::Progression;

namespace {

// Each call makes a new randomly named folder and returns a file path inside it that doesn't exist
// yet. The folder holds nothing else, so callers clean up by removing the path's parent.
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
    PlayerProgress p = ProgressBenchFixture::FullProgress();
    // An untimed first save, so the timed ones find a file already in place.
    file.Write(p);
    for (auto _ : state) {
        // Every pass saves a different amount. The starting sum, 2^45, has 14 digits and is far
        // from gaining another, so the text's length stays steady.
        p.Money++;
        if (!file.Write(p)) state.SkipWithError("write failed");
    }
    // The size has to be read before the folder is removed on the next line.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ProgressSaveNow)->Unit(benchmark::kMicrosecond);

// Same progress as the full save but with no file involved; the difference between the two is
// roughly what writing costs.
void BM_ProgressSerializeOnly(benchmark::State& state) {
    PlayerProgress p = ProgressBenchFixture::FullProgress();
    for (auto _ : state) benchmark::DoNotOptimize(ProgressSerializer::ToText(p));
}
BENCHMARK(BM_ProgressSerializeOnly)->Unit(benchmark::kMicrosecond);

// Text to progress, without the file: parse, upgrade and map.
void BM_ProgressParseOnly(benchmark::State& state) {
    // The text is made once outside the loop, so only parsing is timed.
    const std::string text = ProgressSerializer::ToText(ProgressBenchFixture::FullProgress());
    for (auto _ : state) benchmark::DoNotOptimize(ProgressSerializer::Parse(text));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ProgressParseOnly)->Unit(benchmark::kMicrosecond);

void BM_ProgressLoad(benchmark::State& state) {
    Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
    auto path = benchFile();
    ProgressFile file(path);
    // Written once; every pass then reads the same file. If this write failed, the missing
    // progress would show up in the check inside the loop.
    file.Write(ProgressBenchFixture::FullProgress());
    for (auto _ : state) {
        auto r = file.Read();
        if (!r.progress) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_ProgressLoad)->Unit(benchmark::kMicrosecond);

} // namespace
