/*
 * Replaces files whole: Write fills a `.tmp` sibling, flushes it and renames it over the target,
 * so a failure before the rename leaves the old contents in place. Writes to one path must not
 * overlap, as they share that sibling. Read loads a file up to a size limit, and MoveAside renames
 * one to a free numbered name.
 */
#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace Engine::AtomicFile {

namespace fs = std::filesystem;

namespace {
// Writes may run on a save thread while a test scripts failures.
std::atomic<int>& failCounter() {
    static std::atomic<int> n = 0;
    return n;
}
// Exists for its initialiser, which registers the reset at start-up.
[[maybe_unused]] const bool kFailReset = ProcessState::OnReset("scripted write failures", [] { failCounter() = 0; });
} // namespace

void FailNextWrites(int count) { failCounter() = count; }

bool Write(const fs::path& file, const std::string& contents) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Kept beside the target, since a rename replaces in one step only within one file system.
    fs::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error("Cannot write {}: {}", tmp.string(), std::strerror(errno));
        return false;
    }
    size_t total = contents.size();
    int left = failCounter().load();
    // A failed exchange reloads `left`, so each scripted failure is claimed by one write. Success
    // leaves `left` alone: a counter of 1 drops to 0 while `left` stays 1 and marks this write as
    // the failing one.
    while (left > 0 && !failCounter().compare_exchange_weak(left, left - 1)) {
    }
    const bool simulateFailure = left > 0;
    if (simulateFailure) total /= 2;
    size_t done = 0;
    while (done < total) {
        ssize_t n = ::write(fd, contents.data() + done, total - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::error("Cannot write {}: {}", tmp.string(), std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // A write may take fewer bytes than asked; the loop goes on from `done`.
        done += static_cast<size_t>(n);
    }
    if (simulateFailure) {
        ::close(fd);
        ::unlink(tmp.c_str());
        Log::error("Cannot write {}: simulated failure", tmp.string());
        return false;
    }
    // The bytes must reach the disk before the rename, or a crash could leave the real name on
    // incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Log::error("Cannot flush {}: {}", tmp.string(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        Log::error("Cannot replace {}: {}", file.string(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> Read(const fs::path& file, std::string* error, size_t maxBytes) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which must be caught before the cast to unsigned makes it a huge
    // size.
    if (size < 0) return fail("cannot be read");
    if (static_cast<uint64_t>(size) > maxBytes)
        return fail(std::to_string(size) + " bytes is more than the " + std::to_string(maxBytes / (1024 * 1024)) +
                    " MB a data file may hold; refused");
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.bad()) return fail("cannot be read");
    // If the file shrank after it was measured, this drops the unread zero padding.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

std::optional<fs::path> MoveAside(const fs::path& file, const std::string& tag) {
    std::error_code ec;
    // Takes the first free suffix from 1 to 999, such as `save.json.bad-1` for tag `bad`; with
    // none free the file stays put.
    for (int n = 1; n < 1000; ++n) {
        fs::path target = file;
        target += "." + tag + "-" + std::to_string(n);
        if (fs::exists(target, ec)) continue;
        fs::rename(file, target, ec);
        if (ec) {
            Log::error("Cannot move {} aside: {}", file.string(), ec.message());
            return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

} // namespace Engine::AtomicFile
