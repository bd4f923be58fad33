// Limits in front of every reader of outside data: depth, size, the data
// folder lock and the folder used without a home.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "platform/sdk/RemoteConfigDocument.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {
struct LimitsTempDir {
    fs::path path;
    LimitsTempDir() {
        static int n = 0;
        path = fs::temp_directory_path() / ("boutique-limits-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(path);
    }
    ~LimitsTempDir() { fs::remove_all(path); }
};

// Sanitizer builds run the same cases shallower: the point is the refusal, not the size.
int deepLevels() { return std::getenv("BOUTIQUE_SANITIZED") ? 20000 : 100000; }
std::string deepArray(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }
std::string deepObject(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "{\"a\":";
    s += "1";
    s += std::string(static_cast<size_t>(levels), '}');
    return s;
}
} // namespace

TEST(BoundedJson, RefusesDeepAndOversizedTextNamingTheSource) {
    struct Case { const char* name; std::string text; const char* why; };
    const Case cases[] = {
        {"deep arrays", deepArray(deepLevels()), "nested deeper than"},
        {"deep objects", deepObject(deepLevels()), "nested deeper than"},
        {"one level too deep", deepArray(BoundedJson::kMaxDepth + 1), "nested deeper than"},
        {"oversized", "[" + std::string(BoundedJson::kMaxBytes, ' ') + "]", "more than the 16 MB"},
        {"malformed", "{\"a\": [1, 2", "not valid JSON"},
    };
    for (const auto& c : cases) {
        auto r = BoundedJson::Parse(c.text, "some/file.json");
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.error.find("some/file.json"), std::string::npos) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(BoundedJson, AcceptsWideFilesAndTheDeepestAllowedNesting) {
    std::string wide = "[";
    for (int i = 0; i < 200000; ++i) wide += (i ? ",{\"k\":" : "{\"k\":") + std::to_string(i) + "}";
    wide += "]";
    auto r = BoundedJson::Parse(wide, "wide.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.doc->size(), 200000u);
    EXPECT_TRUE(BoundedJson::Parse(deepArray(BoundedJson::kMaxDepth), "edge.json"));
    // Brackets inside strings (escaped quotes too) are text, not nesting.
    const std::string quoted = "{\"s\": \"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
    EXPECT_TRUE(BoundedJson::Parse(quoted, "quoted.json"));
    EXPECT_EQ(BoundedJson::Depth(quoted, 10000), 1);
}

TEST(BoundedJson, EveryOutsideReaderRefusesADeepFile) {
    LimitsTempDir dir;
    const std::string deep = deepObject(deepLevels());
    ScopedLogCapture log;
    // The preference file: moved aside, the store starts empty.
    std::ofstream(dir.path / "prefs.json") << deep;
    FilePreferenceStore prefs(dir.path / "prefs.json");
    EXPECT_TRUE(prefs.damaged());
    EXPECT_TRUE(prefs.values().empty());
    EXPECT_TRUE(fs::exists(dir.path / "prefs.json.bad-1"));
    // The remote config: ignored.
    EXPECT_TRUE(RemoteConfigDocument::Parse(deep, "remote.json").empty());
    // Content: a scene that does not parse is not built.
    Json doc;
    EXPECT_FALSE(Resources::parse(deep, "scenes/Deep.json", doc));
    EXPECT_TRUE(log.sink().contains("nested deeper than"));
}

TEST(AtomicFile, ReadsRefuseFilesAboveTheCap) {
    LimitsTempDir dir;
    const fs::path file = dir.path / "big.json";
    std::ofstream(file) << std::string(4096, 'x');
    std::string error;
    EXPECT_FALSE(AtomicFile::Read(file, &error, 1024));
    EXPECT_NE(error.find("big.json"), std::string::npos) << error;
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EXPECT_EQ(AtomicFile::Read(file, &error, 4096).value_or("").size(), 4096u);
    EXPECT_FALSE(AtomicFile::Read(dir.path / "missing.json", &error));
}

TEST(SceneLoading, AHierarchyTooDeepIsRefusedWithAnError) {
    // 20 000 levels crashed the builder; now everything below the limit is cut off with one error.
    std::string scene = "{\"objects\": [";
    const int levels = 1000;
    for (int i = 0; i < levels; ++i) scene += "{\"name\": \"n" + std::to_string(i) + "\", \"children\": [";
    scene += "{}";
    for (int i = 0; i < levels; ++i) scene += "]}";
    scene += "]}";
    // Deeper than the JSON limit: refused before it is built.
    Json doc;
    {
        ScopedLogCapture log;
        EXPECT_FALSE(Resources::parse(scene, "scenes/Deep.json", doc));
    }
    // Within the JSON limit but deeper than a hierarchy may go: built down to the limit.
    std::string shallower = "{\"objects\": [";
    const int objectLevels = 50;
    for (int i = 0; i < objectLevels; ++i) shallower += "{\"name\": \"n\", \"children\": [";
    shallower += "{}";
    for (int i = 0; i < objectLevels; ++i) shallower += "]}";
    shallower += "]}";
    ASSERT_TRUE(Resources::parse(shallower, "scenes/Deep.json", doc));
    World world;
    ScopedLogCapture log;
    auto result = SceneLoader::Build(world, doc, "scenes/Deep.json");
    EXPECT_EQ(result.errors, 1);
    EXPECT_TRUE(log.sink().contains("nested deeper than"));
    ASSERT_EQ(result.roots.size(), 1u);
    int depth = 0;
    for (Transform* t = &result.roots[0]->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 32);  // the levels above the limit are there, the rest is cut off
}

TEST(DataFolderLock, ASecondHolderIsRefusedAndADeadOnesLockIsTakenOver) {
    LimitsTempDir dir;
    std::string error;
    {
        auto first = DataFolderLock::Acquire(dir.path, error);
        ASSERT_TRUE(first) << error;
        auto second = DataFolderLock::Acquire(dir.path, error);
        EXPECT_FALSE(second);
        EXPECT_NE(error.find("in use by another running copy"), std::string::npos) << error;
        EXPECT_NE(error.find(std::to_string(::getpid())), std::string::npos) << error;
    }
    // A process that took the lock and was killed leaves the file behind, not the lock.
    pid_t child = ::fork();
    if (child == 0) {
        std::string e;
        auto held = DataFolderLock::Acquire(dir.path, e);
        ::_exit(held ? 0 : 1);  // no destructor: as if killed
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(DataFolderLock::LockFile(dir.path));
    std::string left;
    in >> left;
    EXPECT_EQ(left, std::to_string(child));
    ScopedLogCapture log;
    auto again = DataFolderLock::Acquire(dir.path, error);
    EXPECT_TRUE(again) << error;
    EXPECT_TRUE(log.sink().contains("took over the lock"));
}

TEST(DataFolder, WithoutAHomeTheFallbackIsPerUserAndSaidSo) {
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    fs::path p;
    {
        ScopedLogCapture log;
        p = DataFolder::DefaultPath();
        EXPECT_TRUE(log.sink().contains("Neither HOME nor XDG_DATA_HOME", LogLevel::Warning));
    }
    if (home) setenv("HOME", savedHome.c_str(), 1);
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    EXPECT_EQ(p.filename().string(), "boutique-" + std::to_string(::getuid()));
}
