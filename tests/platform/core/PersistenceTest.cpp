/*
 * Checks that preferences and files survive a round trip, and what happens on a wrong kind of
 * read, malformed text, a write that fails and a relative data path. Tests that write files do so
 * under a TempDir, whose destructor clears it. Where a failure is provoked, a log capture is set
 * up first and stays in place until the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {
// Process id plus a running number keeps names apart between parallel processes and within one:
// process 4711 gets boutique-test-4711-0, then -1.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("boutique-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static int& counter() { static int n = 0; return n; }
};
} // namespace

TEST(PreferenceStore, DefaultsKindsAndDeletion) {
    MemoryPreferenceStore p;
    EXPECT_EQ(p.GetInt("missing", 7), 7);
    p.SetInt("n", 3);
    p.SetFloat("f", 0.25f);
    p.SetString("s", "hi");
    EXPECT_EQ(p.GetInt("n"), 3);
    EXPECT_EQ(p.GetFloat("n", -1), -1);      // stored as an int: a float read gives the default
    EXPECT_EQ(p.GetString("f", "d"), "d");
    EXPECT_EQ(p.GetInt("s", 9), 9);
    EXPECT_FLOAT_EQ(p.GetFloat("f"), 0.25f);
    p.SetFloat("n", 1.5f);                    // a key takes the kind of its last write
    // The earlier 3 is gone as well: the key now holds a float, so the int read gives the passed
    // 0.
    EXPECT_EQ(p.GetInt("n", 0), 0);
    p.DeleteKey("n");
    EXPECT_FALSE(p.HasKey("n"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("s"));
}

TEST(PreferenceStore, FileRoundTripAndMalformedFileMovedAside) {
    TempDir dir;
    fs::path file = dir.path / "prefs.json";
    {
        FilePreferenceStore p(file);
        // The largest int also shows that no float is used on the way, which would round it to
        // 2147483648.
        p.SetInt("Level", 2147483647);
        p.SetFloat("Volume", 0.5f);
        p.SetString("Name", "Ünïcode ✓");
        ASSERT_TRUE(p.Save());
    }
    {
        FilePreferenceStore p(file);
        EXPECT_EQ(p.GetInt("Level"), 2147483647);
        EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.5f);
        EXPECT_EQ(p.GetString("Name"), "Ünïcode ✓");
    }
    std::ofstream(file) << "{not json";
    // Loading happens in the constructor, so the capture has to exist before the store.
    ScopedLogCapture cap;
    FilePreferenceStore broken(file);
    EXPECT_FALSE(broken.HasKey("Level"));
    EXPECT_TRUE(fs::exists(dir.path / "prefs.json.bad-1"));  // kept for inspection, not deleted
    EXPECT_TRUE(cap.sink().contains("moved aside", LogLevel::Error));
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    fs::path file = dir.path / "sub" / "data.json";
    ASSERT_TRUE(AtomicFile::Write(file, "old contents"));
    ScopedLogCapture cap;
    // One scripted failure is used up by the next write, which is why the third write succeeds.
    AtomicFile::FailNextWrites(1);
    EXPECT_FALSE(AtomicFile::Write(file, "new contents that never land"));
    EXPECT_EQ(AtomicFile::Read(file).value_or(""), "old contents");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_TRUE(AtomicFile::Write(file, "new"));
    EXPECT_EQ(AtomicFile::Read(file).value_or(""), "new");
}

TEST(DataFolder, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(DataFolder::DefaultPath(), fs::path("/tmp/xdg-test/boutique"));
    setenv("XDG_DATA_HOME", "relative/ignored", 1);  // the XDG rules ignore relative paths
    EXPECT_NE(DataFolder::DefaultPath(), fs::path("relative/ignored/boutique"));
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    TempDir dir;
    DataFolder::Set(dir.path / "d");
    // Joining with a leading slash by std::filesystem alone would discard the folder and give
    // /progress.json.
    EXPECT_EQ(DataFolder::File("/progress.json"), dir.path / "d" / "progress.json");
    EXPECT_TRUE(fs::is_directory(dir.path / "d"));
}
