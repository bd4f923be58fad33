/*
 * Takes an exclusive flock on a file in the data folder and uses the file's text only to name the
 * holder in messages. Acquire opens the file, locks it, then writes its own process id. The
 * returned object owns the descriptor, and destroying it gives the lock up.
 */
#include "platform/core/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace Engine {

namespace {
std::string readAll(int fd) {
    std::string text;
    char buf[64];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 256;) text.append(buf, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}
} // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    const auto file = LockFile(folder);
    // Opened without truncating, since the text may still name a running holder. O_CLOEXEC keeps a
    // program started by exec from inheriting the descriptor and with it the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot open the lock file {}: {}", file.string(), std::strerror(errno));
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because the read and close below may change errno.
        const int why = errno;
        std::string holder = readAll(fd);
        ::close(fd);
        if (why == EWOULDBLOCK)
            error = fmt::format("the data folder {} is in use by another running copy of the game{}; close it first, "
                                "or give this one another folder with --data-dir",
                                folder.string(), holder.empty() ? "" : " (process " + holder + ")");
        else
            error = fmt::format("cannot lock {}: {}", file.string(), std::strerror(why));
        return nullptr;
    }
    std::string previous = readAll(fd);
    if (!previous.empty()) Log::info("Data folder {}: took over the lock left by process {}, which has ended", folder.string(), previous);
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first matters when the new id is shorter: "99\n" written over "12345\n" would
    // leave "99\n45\n". A failure here only warns, as the lock is already held.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log::warn("Data folder {}: cannot note this process in {}", folder.string(), file.string());
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ < 0) return;
    // Emptied first so the next start does not report a process that ended cleanly.
    if (::ftruncate(fd_, 0) != 0) {
    }
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

} // namespace Engine
