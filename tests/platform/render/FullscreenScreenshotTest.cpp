// F11 in the real program under Xvfb, which runs no window manager: the window
// covers the whole screen, nothing of the picture is left blank, and the store
// fits inside it with the street and the grass round it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"
#include "../../support/ProgramRun.h"

namespace FullscreenScreenshotTestSupport {

namespace fs = std::filesystem;

// The store's plank floor as the software renderer paints it (warm, not the
// near-white walls, not the grass or the pavement).
bool FloorLike(Engine::Color c) { return c.r > 0.9f && c.g > 0.83f && c.g < 0.93f && c.b > 0.7f && c.b < 0.88f && c.r - c.b > 0.1f; }
bool PureWhite(Engine::Color c) { return c.r > 0.999f && c.g > 0.999f && c.b > 0.999f; }

struct Counts {
    int floorAtSides = 0;  // in the outer fiftieth of the width on either side
    int floor = 0;
    int blankColumns = 0;  // columns that are pure white from top to bottom
    int samples = 0;
};

Counts Count(const Engine::Texture2D& img) {
    Counts n;
    const int w = img.width(), h = img.height(), band = std::max(2, w / 50);
    for (int x = 0; x < w; x += 2) {
        bool blank = true;
        for (int y = 0; y < h; y += 2) {
            const Engine::Color c = img.GetPixel(x, y);
            ++n.samples;
            const bool floor = FloorLike(c);
            n.floor += floor;
            if (floor && (x < band || x >= w - band)) ++n.floorAtSides;
            blank = blank && PureWhite(c);
        }
        n.blankColumns += blank;
    }
    return n;
}

} // namespace FullscreenScreenshotTestSupport

namespace FST = FullscreenScreenshotTestSupport;

TEST(FullscreenScreenshot, F11WithoutAWindowManagerFillsTheScreenAndTheStoreFits) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is needed to press F11";
    struct Case { int w, h; };
    for (auto c : {Case{960, 540}, Case{1920, 1080}, Case{540, 960}}) {
        const std::string screen = std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(screen);
        const FST::fs::path dir = FST::fs::temp_directory_path() / ("boutique_fullscreen_" + std::to_string(getpid()) + "_" + screen);
        FST::fs::create_directories(dir);
        const FST::fs::path shot = dir / "shot.png";
        const std::string program = std::string("'") + BOUTIQUE_BINARY + "' --data-dir '" + (dir / "data").string() + "' --content-dir '" +
                                    BOUTIQUE_SOURCE_DIR + "/content' --frames 150 --screenshot '" + shot.string() + "'";
        const BoutiqueTest::RunResult run = BoutiqueTest::RunInWindow(program, dir, screen, "xdotool key --window \"$WINDOW\" F11");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Fullscreen " + screen), std::string::npos) << run.output;
        auto img = Engine::Texture2D::LoadPng(shot);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width(), c.w);
        EXPECT_EQ(img->height(), c.h);
        const FST::Counts n = FST::Count(*img);
        EXPECT_EQ(n.blankColumns, 0) << "part of the screen is left blank";
        // The hall's boards: about 7 % of the screen once the whole first store
        // (hall, station strip and the first area's zone) is fitted into a landscape one.
        EXPECT_GT(n.floor, n.samples / 16) << "the store is not in the picture";
        if (c.w > c.h) EXPECT_EQ(n.floorAtSides, 0) << "the store is cut off at a side";
        std::error_code ec;
        FST::fs::remove_all(dir, ec);
    }
}

TEST(FullscreenScreenshot, ASecondF11PutsTheWindowBackAsItWas) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is needed to press F11";
    const FST::fs::path dir = FST::fs::temp_directory_path() / ("boutique_fullscreen_back_" + std::to_string(getpid()));
    FST::fs::create_directories(dir);
    const FST::fs::path shot = dir / "shot.png";
    const std::string program = std::string("'") + BOUTIQUE_BINARY + "' --data-dir '" + (dir / "data").string() + "' --content-dir '" +
                                BOUTIQUE_SOURCE_DIR + "/content' --frames 240 --screenshot '" + shot.string() + "'";
    const BoutiqueTest::RunResult run =
        BoutiqueTest::RunInWindow(program, dir, "1920x1080", "xdotool key --window \"$WINDOW\" F11; sleep 0.5; xdotool key --window \"$WINDOW\" F11");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Both presses arrived before the picture was taken.
    EXPECT_NE(run.output.find("Fullscreen 1920x1080"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Fullscreen off: back to 540x960"), std::string::npos) << run.output;
    auto img = Engine::Texture2D::LoadPng(shot);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 540);
    EXPECT_EQ(img->height(), 960);
    EXPECT_EQ(FST::Count(*img).blankColumns, 0);
    std::error_code ec;
    FST::fs::remove_all(dir, ec);
}
