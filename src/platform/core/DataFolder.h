#pragma once
// The persistent data folder: $XDG_DATA_HOME/boutique, else ~/.local/share/boutique,
// or the folder given with --data-dir.
#include <filesystem>

namespace Engine {

class DataFolder {
public:
    static std::filesystem::path DefaultPath();
    static void Set(const std::filesystem::path& folder);  // creates it if needed
    static const std::filesystem::path& Path();
    // "persistentDataPath + name" as the game writes it ("/progress.json" works too).
    static std::filesystem::path File(const std::string& name);
};

} // namespace Engine
