#include "platform/core/DataFolder.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
fs::path& folderSlot() {
    static fs::path p = DataFolder::DefaultPath();
    return p;
}
} // namespace

fs::path DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "boutique";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "boutique";
    return fs::temp_directory_path() / "boutique";
}

void DataFolder::Set(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Log::error("Cannot create the data folder {}: {}", folder.string(), ec.message());
    folderSlot() = folder;
}

const fs::path& DataFolder::Path() { return folderSlot(); }

fs::path DataFolder::File(const std::string& name) {
    std::string n = name;
    while (!n.empty() && n.front() == '/') n.erase(0, 1);
    return folderSlot() / n;
}

} // namespace Engine
