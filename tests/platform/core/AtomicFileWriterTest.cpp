/*
 * Jobs go to a writer with its own thread, and the checks compare the files on disk and the
 * writer's counters with what was handed over. A job is a lambda that returns the result of its
 * AtomicFile::Write and uses test locals by reference, so these locals must outlive the writer.
 * Flush is the meeting point of the two threads: it waits for the pending job and tells whether it
 * worked. The last test takes the same path through ProgressFile, where a backup and a move add to
 * the order of writes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../../support/TestEnvironment.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/AtomicFileWriter.h"
#include "progression/ProgressFile.h"
#include "progression/ProgressSerializer.h"

namespace AtomicFileWriterTest {

using namespace std::chrono_literals;

// Declared before the writer in each test: locals die in reverse order, so a write made while the
// writer closes still finds its directory.
struct Folder {
    Folder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("boutique-writer-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

std::string read(const std::filesystem::path& p) { return Engine::AtomicFile::Read(p).value_or("(none)"); }

TEST(AtomicFileWriter, WritesHandedOverWhileOneRunsCollapseIntoTheNewest) {
    Folder f;
    const auto file = f.path / "state.txt";
    // Filled on the writer's thread without a lock, so it is read only after Flush has returned.
    std::vector<std::string> ran;
    std::promise<void> started, release;
    auto releaseFuture = release.get_future().share();
    {
        Engine::AtomicFileWriter writer(0ms);
        // The first write holds the thread until the others are handed over.
        writer.Submit([&] {
            started.set_value();
            releaseFuture.wait();
            ran.push_back("first");
            return Engine::AtomicFile::Write(file, "first");
        });
        // Without this wait "first" could still be waiting when "second" arrives and be replaced
        // by it.
        started.get_future().wait();
        // The text is copied into the job, because the loop variable is gone by the time the job
        // runs.
        for (std::string text : {"second", "third", "fourth"})
            writer.Submit([&, text] {
                ran.push_back(text);
                return Engine::AtomicFile::Write(file, text);
            });
        release.set_value();
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "fourth"})) << "only the newest waiting write runs";
        EXPECT_EQ(read(file), "fourth");
        // The counts add up: 4 handed over are 2 written ("first", "fourth") plus 2 replaced
        // ("second" by "third", "third" by "fourth").
        EXPECT_EQ(writer.submitted(), 4u);
        EXPECT_EQ(writer.written(), 2u);
        EXPECT_EQ(writer.replaced(), 2u);
    }
}

TEST(AtomicFileWriter, RestsBetweenWritesButAFlushOrTheEndWritesAtOnce) {
    Folder f;
    const auto file = f.path / "state.txt";
    // Atomic because the test reads it while the writer's thread may be adding to it.
    std::atomic<int> writes = 0;
    auto write = [&](std::string text) {
        return [&, text] {
            ++writes;
            return Engine::AtomicFile::Write(file, text);
        };
    };
    const auto before = std::chrono::steady_clock::now();
    {
        Engine::AtomicFileWriter writer(1h);  // a rest no test waits out
        writer.Submit(write("one"));
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(read(file), "one");
        writer.Submit(write("two"));
        // Long enough for a writer that ignored its rest to give itself away.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(writes.load(), 1) << "the second write waits for the rest after the first";
        EXPECT_EQ(read(file), "one");
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(read(file), "two");
        writer.Submit(write("three"));  // still resting: the end writes it
    }
    EXPECT_EQ(read(file), "three") << "nothing handed over is lost when the writer goes";
    EXPECT_EQ(writes.load(), 3);
    // Far below the one-hour rest, so neither Flush nor the destructor can have sat it out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s);
}

TEST(AtomicFileWriter, AFailedWriteIsReportedByTheFlushAndTheNextWriteTriesAgain) {
    BoutiqueTest::TestEnvironment env;
    Folder f;
    const auto file = f.path / "state.txt";
    Engine::AtomicFileWriter writer(0ms);
    writer.Submit([&] { return Engine::AtomicFile::Write(file, "good"); });
    ASSERT_TRUE(writer.Flush());
    // Set after "good" is flushed, so that the single failure falls on "lost".
    Engine::AtomicFile::FailNextWrites(1);
    writer.Submit([&] { return Engine::AtomicFile::Write(file, "lost"); });
    EXPECT_FALSE(writer.Flush());
    EXPECT_TRUE(writer.lastFailed());
    EXPECT_EQ(read(file), "good") << "a failed write leaves the file before it";
    writer.Submit([&] { return Engine::AtomicFile::Write(file, "again"); });
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(read(file), "again");
}

// The progress file written in the background: the same files on disk as a
// write in the frame, the backup included, and every read sees the newest save.
TEST(AtomicFileWriter, BackgroundProgressWritesKeepTheFileAndItsBackup) {
    using namespace Brindlex::System::Progression;
    BoutiqueTest::TestEnvironment env;
    Folder f;
    ProgressFile::WriteInBackground(true);
    PlayerProgress p = PlayerProgress::CreateNew();
    {
        ProgressFile file(f.path / "progress.json");
        for (int64_t money = 1; money <= 50; ++money) {
            p.Money = money;
            EXPECT_TRUE(file.Write(p));
            // Gives the backup something to hold: otherwise all 50 saves could merge into one
            // write with no earlier file to keep.
            if (money == 1) ASSERT_TRUE(file.Flush());  // the first save is on disk before the others
        }
        EXPECT_EQ(file.writeCount(), 50);
        auto r = file.Read();  // waits for the writer
        ASSERT_TRUE(r.progress) << r.error;
        EXPECT_EQ(r.progress->Money, 50);
        auto b = file.ReadBackup();
        ASSERT_TRUE(b.progress) << b.error;
        // Which saves reach the disk depends on timing, so only the upper limit is certain.
        EXPECT_LT(b.progress->Money, 50) << "the backup holds the save before the newest";
        p.Money = 51;
        file.Write(p);
        // Moved: the write handed over before the move is on disk first.
        ProgressFile moved = std::move(file);
        p.Money = 52;
        moved.Write(p);
    }
    EXPECT_EQ(ProgressSerializer::Parse(read(f.path / "progress.json")).Money, 52) << "the last save reached the disk";
    // 51 in the backup shows that the save pending at the move was written itself, not replaced by
    // 52.
    EXPECT_EQ(ProgressSerializer::Parse(read(f.path / "progress.json.bak")).Money, 51);
    EXPECT_FALSE(std::filesystem::exists(f.path / "progress.json.tmp"));
}

} // namespace AtomicFileWriterTest
