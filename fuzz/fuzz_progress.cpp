// Feeds arbitrary bytes to the progress-file reader. Anything it accepts must
// write back to a file that reads as the same progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "progression/ProgressSerializer.h"

using Brindlex::System::Progression::PlayerProgress;
using Brindlex::System::Progression::ProgressFormatError;
using Brindlex::System::Progression::ProgressSerializer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The one-pass reader and the tree reader agree on every input: both
    // refuse it, or both read the same progress.
    PlayerProgress progress, tree;
    bool read = true, treeRead = true;
    try {
        progress = ProgressSerializer::Parse(text);
    } catch (const ProgressFormatError&) {
        read = false;
    }
    try {
        tree = ProgressSerializer::ParseTree(text);
    } catch (const ProgressFormatError&) {
        treeRead = false;
    }
    if (read != treeRead || (read && !(tree == progress))) std::abort();
    if (!read) return 0;
    if (progress.LevelsProgress.size() < static_cast<size_t>(PlayerProgress::kLevelsCount)) std::abort();
    if (progress.Money < 0 || progress.GoldBars < 0) std::abort();
    PlayerProgress again = ProgressSerializer::Parse(ProgressSerializer::ToText(progress));
    // Floats (the overworld position) survive exactly; NaN cannot come out of JSON.
    if (!(again == progress)) std::abort();
    return 0;
}
