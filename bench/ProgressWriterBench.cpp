// What a save costs the frame when the progress file writes in the background
// (as the program's does): the text is made and handed to the writer thread;
// the write and its fsync happen beside the frame. Same 16-store progress as
// BM_ProgressSaveNow, which pays the whole write in the frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/core/Log.h"
#include "progression/ProgressFile.h"
#include "ProgressBenchFixture.h"

namespace ProgressWriterBench {

using namespace Brindlex::System::Progression;

void BM_ProgressSaveInBackground(benchmark::State& state) {
    Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("boutique-bench-bg-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    ProgressFile::WriteInBackground(true);
    {
        ProgressFile file(dir / "progress.json");
        PlayerProgress p = ProgressBenchFixture::FullProgress();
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
