#pragma once
// Keeps a second copy of the game off a data folder in use: two instances on
// one folder would overwrite each other's saves. The lock is an advisory lock
// (flock) on "boutique.lock" in the folder; the kernel drops it when its
// process ends however it ends, so a lock left by a dead process is simply
// taken over by the next start.
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {

class DataFolderLock {
public:
    // The lock on `folder`, or null with `error` saying who holds it.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    static std::filesystem::path LockFile(const std::filesystem::path& folder) { return folder / "boutique.lock"; }

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace Engine
