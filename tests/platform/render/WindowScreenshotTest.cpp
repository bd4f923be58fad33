// The real program: a screenshot of the RenderTest scene in a window under Xvfb
// with Mesa's software renderer, checked against where the same scene's camera
// says each object is; and the clean failure when no window can be opened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/camera/Camera.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "../../support/ProgramRun.h"

using namespace Engine;
namespace fs = std::filesystem;
using BoutiqueTest::RunInWindow;
using BoutiqueTest::RunProgram;
using BoutiqueTest::RunResult;

namespace {

// Runs the built program as a separate process and judges it by its exit code, its output and the
// screenshot it writes. Each test gets its own temporary directory, which holds the program's data
// and the picture and is removed afterwards. The screenshot test also loads the same scene inside
// the test process, asks that scene's camera which pixel each object falls on, and samples the
// picture there. The other tests cover a start without a usable window and the choice of scene by
// name.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test runs that happen at the same time
        // out of each other's files.
        dir = fs::temp_directory_path() / ("boutique_render_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The overload that takes an error code does not throw, so a directory that can't be
        // removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Program(const std::string& args) const {
        // The quotes keep a path with spaces in one piece on the command line. The caller's own
        // arguments are added as they are, so a path among them needs its own quotes.
        return std::string("'") + BOUTIQUE_BINARY + "' --data-dir '" + (dir / "data").string() + "' --content-dir '" +
               BOUTIQUE_SOURCE_DIR + "/content' " + args;
    }
    fs::path dir;
};

// Average of a 3x3 patch, so one anti-aliased pixel does not decide.
Color Sample(const Texture2D& img, float x, float y) {
    Color sum{0, 0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // The coordinates are cut to whole pixels and the patch reaches one further on each
            // side, so callers must stay at least one pixel away from the edges.
            Color c = img.GetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
            sum.r += c.r / 9;
            sum.g += c.g / 9;
            sum.b += c.b / 9;
        }
    // Alpha stays 0 because it is never summed, so only red, green and blue mean anything to the
    // caller.
    return sum;
}

TEST_F(ProgramTest, ScreenshotOfRenderTestShowsEachObjectWhereTheCameraPutsIt) {
    if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
    fs::path shot = dir / "shot.png";
    const RunResult run = RunInWindow(Program("--scene RenderTest --frames 5 --screenshot '" + shot.string() + "'"), dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto img = Texture2D::LoadPng(shot);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 540);
    ASSERT_EQ(img->height(), 960);

    // The same scene headless, stepped the same frames, says where things must be.
    const fs::path oldRoot = Resources::Root();
    Resources::SetRoot(fs::path(BOUTIQUE_SOURCE_DIR) / "content");
    // The projection depends on the screen size, so it has to match the picture before the camera
    // is asked for pixels.
    Screen::SetSize(img->width(), img->height());
    World world;
    RenderSystem::Install(world);
    SceneLoader::RegisterContentScenes(world);
    ASSERT_TRUE(world.scenes().LoadScene("RenderTest"));
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);
    Resources::SetRoot(oldRoot);
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);

    using Check = bool (*)(Color);
    // Check is a plain function pointer, so the lambdas in the table can't capture anything and
    // must decide from the sampled colour alone.
    struct Case { const char* what; Vector3 world; Check check; };
    // The checks mostly compare channels with each other, which leaves room for lighting and
    // shading. Both ring points lie 0.64 from the centre at (0, -2.5): 3 o'clock is 25% of the way
    // round and so filled, while (-0.4525, +0.4525) from the centre is 87.5% round, past the 75%
    // fill.
    const Case cases[] = {
        {"Red Box", world.Find("Red Box")->transform().position(), [](Color c) { return c.r > c.g + 0.25f && c.r > c.b + 0.25f; }},
        {"Blue Sphere", world.Find("Blue Sphere")->transform().position(), [](Color c) { return c.b > c.r + 0.25f && c.b > c.g + 0.15f; }},
        {"Green Cylinder", world.Find("Green Cylinder")->transform().position(), [](Color c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }},
        {"Yellow Capsule", world.Find("Yellow Capsule")->transform().position(), [](Color c) { return c.r > c.b + 0.35f && c.g > c.b + 0.3f; }},
        // The warm floor in front of the objects, not the sky.
        {"floor", {0, 0, -4}, [](Color c) { return c.r > 0.7f && c.r > c.b + 0.02f; }},
        // The ring timer is 75% full clockwise from 12 o'clock: white at 3 o'clock, faint at half past ten.
        {"filled timer", {0.64f, 0.02f, -2.5f}, [](Color c) { return c.r > 0.96f && c.g > 0.96f && c.b > 0.96f; }},
        {"empty timer", {-0.4525f, 0.02f, -2.0475f}, [](Color c) { return c.b < 0.94f && c.r > 0.7f; }},
        {"timer hole", {0, 0.02f, -2.5f}, [](Color c) { return c.b < 0.9f; }},
    };
    for (const auto& c : cases) {
        Vector3 p = cam->WorldToScreenPoint(c.world);
        SCOPED_TRACE(testing::Message() << c.what << " at pixel " << p.x << "," << p.y);
        // A positive z means the point is in front of the camera. Behind it, x and y would not
        // name a pixel that shows the object.
        ASSERT_GT(p.z, 0);
        // These bounds keep the whole 3x3 patch inside the 540 by 960 picture.
        ASSERT_TRUE(p.x > 2 && p.x < 537 && p.y > 2 && p.y < 957);
        Color got = Sample(*img, p.x, p.y);
        EXPECT_TRUE(c.check(got)) << "colour " << got.r << " " << got.g << " " << got.b;
    }
    // The sky is the camera's background colour.
    Color sky = Sample(*img, 270, 950), want = cam->backgroundColor;
    EXPECT_NEAR(sky.r, want.r, 0.02f);
    EXPECT_NEAR(sky.g, want.g, 0.02f);
    EXPECT_NEAR(sky.b, want.b, 0.02f);
    // The screen size is shared by the whole process, so it is set back for the tests that follow.
    Screen::SetSize(540, 960);
}

TEST_F(ProgramTest, WithoutAWindowItSaysToUseHeadlessAndFails) {
    // The variable is set through env for this one process only. SDL's dummy driver offers no
    // OpenGL window, so start-up has to fail, and the message must point the user to --headless.
    RunResult run = RunProgram("env SDL_VIDEODRIVER=dummy " + Program("--scene RenderTest"), dir);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, SceneFlagLoadsAContentSceneOrRefusesAnUnknownOne) {
    RunResult ok = RunProgram(Program("--headless --seconds 0.5 --scene RenderTest"), dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_NE(ok.output.find("objects"), std::string::npos);
    // An unknown scene must end the program with exit code 2 and name the scene in its output, not
    // fall back to another one.
    RunResult bad = RunProgram(Program("--headless --seconds 0.5 --scene NoSuchScene"), dir);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("NoSuchScene"), std::string::npos) << bad.output;
}

} // namespace
