#pragma once
// Whole-file reads and crash-safe writes: a temporary file in the same folder,
// flushed to disk, then renamed over the target.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

namespace AtomicFile {
// Returns false (and logs why) if anything fails; the old file is then untouched.
bool Write(const std::filesystem::path& file, const std::string& contents);
// Files larger than `maxBytes` are refused (the default cap is far above any
// real file of the data folder), so a bad file can never exhaust memory. On
// failure `error` (when given) says why, naming the file.
inline constexpr size_t kMaxReadBytes = 16u * 1024u * 1024u;
std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr,
                                size_t maxBytes = kMaxReadBytes);
// Moves a file aside as "<name>.<tag>-<n>" ("bad" for a file that could not be
// used), never deleting it; returns the new path.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, const std::string& tag = "bad");
// Test hook: make the next N writes fail after writing half of the data.
void FailNextWrites(int count);
} // namespace AtomicFile

} // namespace Engine
