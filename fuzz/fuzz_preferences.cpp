// Feeds arbitrary bytes to the preference file reader. Whatever it keeps must
// save to a file that reads back as the same values, and a file it refuses is
// moved aside, never left in place to fail again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"

namespace {
struct QuietLog : Engine::LogSink {
    void write(Engine::LogLevel, const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        Engine::Log::setSink(std::make_shared<QuietLog>());
        fs::path f = fs::temp_directory_path() / ("boutique-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Engine::FilePreferenceStore store(file);
    if (store.damaged() && fs::exists(file)) std::abort();
    if (!store.Save()) std::abort();
    Engine::FilePreferenceStore again(file);
    if (again.damaged() || again.values() != store.values()) {
        // Floats are written as JSON numbers and read back as floats: NaN cannot
        // come out of JSON, so every kept value must survive exactly.
        std::abort();
    }
    return 0;
}
