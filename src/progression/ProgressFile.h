#pragma once
// The progress file on disk and its backup. Every write replaces the file
// atomically, and the file it replaces stays behind as "<file>.bak", so a file
// damaged outside the game can be recovered from the save before it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/AtomicFileWriter.h"
#include "progression/PlayerProgress.h"

namespace Brindlex::System::Progression {

class ProgressFile {
public:
    explicit ProgressFile(std::filesystem::path file = {});
    ~ProgressFile();
    // A move first finishes the writes of both sides (their thread knows them by address).
    ProgressFile(ProgressFile&& other) noexcept;
    ProgressFile& operator=(ProgressFile&& other) noexcept;

    // The program's files write on a thread of their own (see AtomicFileWriter):
    // the frame only makes the text. Off by default, so a test sees each write
    // on disk when the call returns; on for every file made after the call.
    static void WriteInBackground(bool on);
    static bool writesInBackground();

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path backupFile() const;
    bool Exists() const;

    struct ReadResult {
        std::optional<PlayerProgress> progress;  // absent when the file could not be used
        bool missing = false;                    // there was no file at all
        std::string error;                       // why it could not be used
        bool fromBeforeMap = false;              // written by a build without the overworld map
    };
    // The file, parsed and upgraded from older builds.
    ReadResult Read();
    ReadResult ReadBackup() const;

    // Save now. Keeps the current file as the backup when it is known to be
    // good (read or written by us), then replaces it. False (logged) on failure;
    // the file on disk is then the previous one. Written in the background, the
    // text is handed to the writer and false means the write before it failed.
    bool Write(const PlayerProgress& progress);
    bool WriteText(const std::string& text);
    // Waits until every write handed over is on disk; false when the last failed.
    bool Flush() const;

    // Moves the file aside ("<file>.bad-<n>"), never deleting it.
    std::optional<std::filesystem::path> MoveAside(const std::string& tag = "bad");
    // Forgets the backup (it belongs to progress that was discarded).
    void DiscardBackup();

    int writeCount() const { return writeCount_; }

private:
    static ReadResult readFrom(const std::filesystem::path& path);
    void keepBackup();
    bool writeNow(const std::string& text);

    std::filesystem::path file_;
    bool fileKnownGood_ = false;  // touched by the writer's thread only while it writes
    int writeCount_ = 0;
    std::unique_ptr<Engine::AtomicFileWriter> writer_;  // made at the first background write
};

} // namespace Brindlex::System::Progression
