// The window's application events, on SDL's offscreen video driver (no display needed).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/World.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

using namespace Engine;

namespace {

struct Recorder : Component {
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("BOUTIQUE_SANITIZED")) GTEST_SKIP() << "Mesa under the sanitizers is too slow and noisy";
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        window = Window::Create(WindowOptions{}, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        window.reset();
        unsetenv("SDL_VIDEODRIVER");
        Screen::SetSize(540, 960);
    }
    std::unique_ptr<Window> window;
};

TEST_F(WindowTest, FocusLossPausesLikeAPhoneAndFocusResumes) {
    World world;
    auto* rec = world.CreateGameObject("R")->AddComponent<Recorder>();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    window->SetFocus(world, false);
    window->SetFocus(world, false);  // a second loss (minimised too) changes nothing
    EXPECT_TRUE(window->paused());
    window->SetFocus(world, true);
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    int heard = 0;
    window->PollEvents(world);  // drain what the window system sent on opening
    int id = window->AddEventListener([&](const SDL_Event&) { ++heard; });
    window->RequestClose();
    window->PollEvents(world);
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(rec->seen.back(), "quit");
    EXPECT_EQ(heard, 1);
    window->RemoveEventListener(id);
    window->RequestClose();
    window->PollEvents(world);
    EXPECT_EQ(heard, 1);
}

TEST_F(WindowTest, GlBackendDrawsAFrameAndReadsItBack) {
    World world;
    std::string error;
    auto backend = GlRenderBackend::Create(error);
    ASSERT_TRUE(backend) << error;
    auto& renderer = RenderSystem::Install(world, std::move(backend));
    // No camera: the frame is still cleared to the plain backdrop, never garbage.
    world.Step(0.02f);
    Texture2D shot(Screen::width(), Screen::height(), {0, 0, 0, 0});
    ASSERT_TRUE(renderer.backend().ReadPixels(shot));
    EXPECT_EQ(shot.GetPixel(10, 10), shot.GetPixel(Screen::width() - 10, Screen::height() - 10));
    EXPECT_NEAR(shot.GetPixel(10, 10).r, 0x20 / 255.0f, 0.01f);
    Texture2D wrongSize(3, 3);
    EXPECT_FALSE(renderer.backend().ReadPixels(wrongSize));
}

} // namespace
