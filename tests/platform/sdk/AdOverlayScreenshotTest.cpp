// The real program in a window under Xvfb with a rewarded video opened over the
// upgrade menus: the dark cover hides the game, the title, the countdown and the
// close button show where the layout puts them (the window opens at 540x960;
// other shapes are the layout test's).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render/Texture2D.h"
#include "platform/sdk/AdOverlayLayer.h"
#include "../../support/ProgramRun.h"

namespace AdOverlayShot {

namespace fs = std::filesystem;
using BoutiqueTest::RunInWindow;
using BoutiqueTest::RunResult;
using Engine::AdOverlayLayer;
using Engine::Color;

bool Near(const Color& a, const Color& b, float tolerance = 3.0f / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool Bright(const Color& c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; }

// Bright (text) pixels in a box around a point.
int BrightPixels(const Engine::Texture2D& img, Engine::Vector2 at, float halfW, float halfH) {
    int n = 0;
    for (int y = static_cast<int>(at.y - halfH); y < static_cast<int>(at.y + halfH); ++y)
        for (int x = static_cast<int>(at.x - halfW); x < static_cast<int>(at.x + halfW); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && Bright(img.GetPixel(x, y))) ++n;
    return n;
}

class AdOverlayScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("boutique_ad_overlay_" + std::to_string(getpid()));
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(AdOverlayScreenshotTest, RewardedVideoCoversTheMenusWithItsCountdown) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    {
        const fs::path shot = dir / "shot.png";
        const std::string program = "'" + std::string(BOUTIQUE_BINARY) + "' --data-dir '" + (dir / "data").string() + "' --content-dir '" +
                                    (fs::path(BOUTIQUE_SOURCE_DIR) / "content").string() +
                                    "' --scene UpgradeMenusTest --show-ad rewarded --frames 30 --screenshot '" + shot.string() + "'";
        const RunResult run = RunInWindow(program, dir);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Half a second in: the video still runs.
        EXPECT_EQ(run.output.find("rewarded video"), std::string::npos) << run.output;
        auto img = Engine::Texture2D::LoadPng(shot);
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width(), 540);
        const int w = img->width(), h = img->height();
        const auto l = AdOverlayLayer::LayoutFor(w, h);

        // The cover, in bands where nothing of the overlay is drawn: the bottom and the left edge.
        int covered = 0, samples = 0;
        for (int i = 0; i < 20; ++i) {
            const float x = (i + 0.5f) * static_cast<float>(w) / 20;
            for (float y : {h * 0.05f, h * 0.15f}) {
                ++samples;
                const Color c = img->GetPixel(static_cast<int>(x), static_cast<int>(y));
                covered += Near(c, AdOverlayLayer::coverColor());
            }
            const Color edge = img->GetPixel(4, static_cast<int>((i + 0.5f) * static_cast<float>(h) / 20));
            ++samples;
            covered += Near(edge, AdOverlayLayer::coverColor());
        }
        EXPECT_EQ(covered, samples);

        // The countdown's digit, the title and the close label are bright text on the cover.
        EXPECT_GT(BrightPixels(*img, l.countdown, l.countdownSize * 0.5f, l.countdownSize * 0.5f), 400);
        EXPECT_GT(BrightPixels(*img, l.title, w * 0.4f, l.titleSize * 0.6f), 100);
        EXPECT_GT(BrightPixels(*img, l.closeButton.center(), l.closeButton.width * 0.5f, l.closeButton.height * 0.5f), 30);
        // The close button's face, beside its label.
        const Color face = img->GetPixel(static_cast<int>(l.closeButton.x + 5), static_cast<int>(l.closeButton.center().y));
        EXPECT_TRUE(Near(face, AdOverlayLayer::closeButtonColor())) << face.r << " " << face.g << " " << face.b;
        // Between the countdown and the title only the cover shows (the text is not one big smear).
        const Color gap = img->GetPixel(static_cast<int>(w * 0.1f), static_cast<int>(l.countdown.y));
        EXPECT_TRUE(Near(gap, AdOverlayLayer::coverColor())) << gap.r << " " << gap.g << " " << gap.b;
    }
}

} // namespace AdOverlayShot
