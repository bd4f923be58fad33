// The real program, headless, twice over one data folder: the first run leaves
// the saved files, the second one picks them up instead of starting over.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string run(const std::string& args, int& code) {
    std::string cmd = std::string(BOUTIQUE_BINARY) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    code = p ? pclose(p) : -1;
    return out;
}
} // namespace

TEST(HeadlessRun, LeavesProgressAndPreferencesThatTheNextRunLoads) {
    fs::path dir = fs::temp_directory_path() / ("boutique-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int code = 0;
    std::string first = run("--headless --seconds 3 --data-dir " + dir.string(), code);
    ASSERT_EQ(code, 0) << first;
    ASSERT_TRUE(fs::exists(dir / "progress.json")) << first;
    ASSERT_TRUE(fs::exists(dir / "prefs.json"));
    auto progress = nlohmann::json::parse(std::ifstream(dir / "progress.json"));
    EXPECT_EQ(progress["LevelsProgress"].size(), 16u);
    auto prefs = nlohmann::json::parse(std::ifstream(dir / "prefs.json"));
    EXPECT_TRUE(prefs.contains("Progress_ResetProgress"));

    std::string second = run("--headless --seconds 3 --data-dir " + dir.string(), code);
    EXPECT_EQ(code, 0) << second;
    EXPECT_EQ(second.find("error"), std::string::npos) << second;
    EXPECT_EQ(second.find("fresh"), std::string::npos) << second;
    // Nothing was moved aside as unreadable.
    for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".bad-"), std::string::npos) << e.path();
    fs::remove_all(dir);
}
