#include "platform/core/DataFolder.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
// Empty until set or first asked for: the default (and its warning) is worked
// out only when no folder was given.
fs::path& folderSlot() {
    static fs::path p;
    return p;
}
// Back to "not given": the next use works out the default again.
[[maybe_unused]] const bool kFolderReset = ProcessState::OnReset("data folder", [] { folderSlot().clear(); });
fs::path& folder() {
    fs::path& p = folderSlot();
    if (p.empty()) p = DataFolder::DefaultPath();
    return p;
}
} // namespace

fs::path DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "boutique";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "boutique";
    // Without either there is no per-user place to keep progress. A folder of
    // this user's own under the temporary directory keeps players apart, but the
    // system may clear it: say so, rather than losing progress silently.
    fs::path fallback = fs::temp_directory_path() / ("boutique-" + std::to_string(::getuid()));
    Log::warn("Neither HOME nor XDG_DATA_HOME is set: progress is kept in {}, which the system may clear; "
              "set HOME or pass --data-dir to keep it",
              fallback.string());
    return fallback;
}

void DataFolder::Set(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::error("Cannot create the data folder {}: {}", folder.string(), ec.message());
    folderSlot() = folder;
}

const fs::path& DataFolder::Path() { return folder(); }

fs::path DataFolder::File(const std::string& name) {
    std::string n = name;
    while (!n.empty() && n.front() == '/') n.erase(0, 1);
    return folder() / n;
}

} // namespace Engine
