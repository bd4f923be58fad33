// Feeds arbitrary bytes to the desktop publisher SDK as its saved state file
// and as the remote-config overlay of the data folder. Nothing may crash; a
// state file it cannot use is moved aside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/sdk/DesktopPelmoraBackend.h"

namespace {
struct QuietLog : Engine::LogSink {
    void write(Engine::LogLevel, const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        Engine::Log::setSink(std::make_shared<QuietLog>());
        Engine::Resources::SetRoot("/nonexistent-boutique-content");
        return fs::temp_directory_path() / ("boutique-fuzz-sdk-" + std::to_string(::getpid()));
    }();
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"pelmora.json", "remote_config.json"})
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine::DesktopPelmoraBackend backend(Engine::DesktopPelmoraBackend::Options{"", "", folder});
    (void)backend;
    return 0;
}
