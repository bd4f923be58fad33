#pragma once
// Whole-file reads and crash-safe writes: a temporary file in the same folder,
// flushed to disk, then renamed over the target.
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

namespace AtomicFile {
// Returns false (and logs why) if anything fails; the old file is then untouched.
bool Write(const std::filesystem::path& file, const std::string& contents);
std::optional<std::string> Read(const std::filesystem::path& file);
// Moves a bad file aside as "<name>.bad-<n>" (never deletes it); returns the new path.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file);
// Test hook: make the next N writes fail after writing half of the data.
void FailNextWrites(int count);
} // namespace AtomicFile

} // namespace Engine
