#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "../support/ProgramRun.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Json.h"

namespace StartupReportTest {

// The game started in a window the way a player starts it: the start-up screen,
// then the store. --startup-report ends the run at the first store frame and
// says when it came; the times run in order.
TEST(StartupReport, TheWindowReachesTheFirstStoreFrameAndSaysWhen) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("boutique-startup-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "startup.json";
    const std::string program = "'" + std::string(BOUTIQUE_BINARY) + "' --data-dir '" + (dir / "data").string() + "' --startup-report '" +
                                report.string() + "'";
    auto run = BoutiqueTest::RunInWindow(program, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("boutique: first store frame (CoreGameplay) after "), std::string::npos) << run.output;
    auto text = Engine::AtomicFile::Read(report);
    ASSERT_TRUE(text) << run.output;
    const auto j = Engine::Json::parse(*text);
    EXPECT_EQ(j.value("store_scene", ""), "CoreGameplay");
    const double first = j.value("first_frame_ms", -1.0), sdk = j.value("sdk_ready_ms", -1.0), store = j.value("first_store_frame_ms", -1.0);
    EXPECT_GT(first, 0);
    EXPECT_GE(sdk, first) << "the SDK is ready at a frame of the start-up screen or later";
    EXPECT_GE(store, sdk) << "the store opens once the SDK is ready";
    // Usually the start-up screen's frame comes first; on a loaded machine the first
    // frame may already run past the SDK's wait, and the store comes in that frame.
    EXPECT_GE(j.value("frames", 0), 1);
    // The progress the store loaded was written on the way.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "progress.json"));

    auto headless = BoutiqueTest::RunProgram("'" + std::string(BOUTIQUE_BINARY) + "' --headless --startup-report x.json --data-dir '" +
                                                 (dir / "data2").string() + "'",
                                             dir);
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_NE(headless.output.find("--startup-report needs the window"), std::string::npos) << headless.output;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace StartupReportTest
