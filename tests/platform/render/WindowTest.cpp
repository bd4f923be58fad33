// The window's application events, on SDL's offscreen video driver (no display needed).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/window/Window.h"

using namespace Engine;

namespace {

// Checks the application window and the OpenGL renderer against a real window on SDL's offscreen
// driver. The first part sends focus changes and close requests through the window and records, in
// order, which application callbacks reach a component in the world. The second part draws frames
// and reads pixels back to check textures, the 2D overlay and particles. The window has to exist
// before the render backend is created, and the world that owns the renderer has to go before the
// window does. A pixel only shows a change after the world has been stepped.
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
        // Both variables must be set before the window is created, because SDL and Mesa read them
        // while they start up.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        window = Window::Create(WindowOptions{}, error);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the window without checking it. TearDown still runs, and resetting an empty pointer does
        // nothing.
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
    // The two halves mirror each other: focus is lost before the pause, and the resume comes
    // before focus returns. The repeated loss adds no second pair.
    EXPECT_EQ(rec->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));

    int heard = 0;
    window->PollEvents(world);  // drain what the window system sent on opening
    int id = window->AddEventListener([&](const SDL_Event&) { ++heard; });
    // The request is only acted on when events are polled, so the quit and the listener call are
    // checked after PollEvents.
    window->RequestClose();
    window->PollEvents(world);
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(rec->seen.back(), "quit");
    EXPECT_EQ(heard, 1);
    window->RemoveEventListener(id);
    // The second close request is still polled, but the count stays at 1 because the listener was
    // removed by its id.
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
    // The picture starts as transparent black, so a read that copied nothing would fail the
    // backdrop check below, which expects 32 / 255, about 0.125.
    Texture2D shot(Screen::width(), Screen::height(), {0, 0, 0, 0});
    ASSERT_TRUE(renderer.backend().ReadPixels(shot));
    EXPECT_EQ(shot.GetPixel(10, 10), shot.GetPixel(Screen::width() - 10, Screen::height() - 10));
    EXPECT_NEAR(shot.GetPixel(10, 10).r, 0x20 / 255.0f, 0.01f);
    Texture2D wrongSize(3, 3);
    // The target must match the frame's size. A 3 by 3 picture is refused with false.
    EXPECT_FALSE(renderer.backend().ReadPixels(wrongSize));
}

// Alpha is left out of the comparison. The tolerance of 0.02 is about 5 steps of 255 in each
// channel.
bool Near(Color a, Color b) { return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f; }

// Adds a world, a GL renderer and a camera to the open window. An orthographic size of 1 shows 2
// units over 960 pixels, so one unit is 480 pixels, the view is 1.125 units wide, and the world's
// origin lands on pixel (270, 480).
class GlFrameTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or a failed assertion in the base SetUp only returns from that function, so it
        // has to be checked here before a backend is created without a window.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        auto backend = GlRenderBackend::Create(error);
        ASSERT_TRUE(backend) << error;
        renderer = &RenderSystem::Install(world, std::move(backend));
        auto* cam = world.CreateGameObject("Cam");
        cam->transform().setPosition({0, 0, -5});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        camera->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        worldPtr.reset();  // the renderer lets go of its GL objects while the context lives
        WindowTest::TearDown();
    }
    // Reads back the whole frame on every call and returns one pixel of it. It shows the last
    // frame drawn, so step the world first.
    Color Pixel(int x, int y) {
        Texture2D shot(Screen::width(), Screen::height());
        EXPECT_TRUE(renderer->backend().ReadPixels(shot));
        return shot.GetPixel(x, y);
    }
    // Held by pointer so that TearDown can destroy the world before the window. It must stay
    // declared above the reference, which is bound from it, and the reference must not be used
    // after the reset.
    std::unique_ptr<World> worldPtr = std::make_unique<World>();
    World& world = *worldPtr;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GlFrameTest, TexturesFollowTheirVersion) {
    auto tex = std::make_shared<Texture2D>(4, 4, Color{1, 0, 0, 1});
    auto* quad = world.CreateGameObject("Quad");
    quad->transform().setLocalScale({4, 4, 1});
    auto* r = quad->AddComponent<MeshRenderer>();
    r->mesh = "quad";
    r->kind = MaterialKind::Unlit;
    r->mainTexture = tex;
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(270, 480), {1, 0, 0, 1}));
    // The renderer has already drawn this same texture object in red, so the blue only shows if
    // the changed pixels are sent to the GPU again after Apply.
    tex->Fill({0, 0, 1, 1});
    tex->Apply();
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(270, 480), {0, 0, 1, 1}));
    // A missing file shows the magenta-black checker, not black or a crash.
    r->mainTexture = nullptr;
    r->texture = "textures/not_there.png";
    world.Step(0.02f);
    Color c = Pixel(270, 480);
    // The centre may fall on either colour of the checker, so neighbouring texels are accepted as
    // well.
    EXPECT_TRUE(Near(c, Texture2D::Placeholder()->GetPixel(0, 0)) || Near(c, Texture2D::Placeholder()->GetPixel(1, 0)) ||
                Near(c, Texture2D::Placeholder()->GetPixel(0, 1)));
}

TEST_F(GlFrameTest, TextureOffsetShiftsWhereTheTextureIsSampled) {
    auto tex = std::make_shared<Texture2D>(2, 1, Color{1, 0, 0, 1});
    tex->SetPixel(1, 0, {0, 0, 1, 1});
    // Point filtering keeps red and blue from mixing, and repeat lets an offset run past the right
    // edge and come back in on the left.
    tex->filterPoint = true;
    tex->repeat = true;
    tex->Apply();
    auto* quad = world.CreateGameObject("Quad");
    auto* r = quad->AddComponent<MeshRenderer>();
    r->mesh = "quad";  // one unit: pixels 30..510 across, its halves either side of 270
    r->kind = MaterialKind::Unlit;
    r->mainTexture = tex;
    world.Step(0.02f);
    // These are the middles of the two halves, at a quarter and three quarters of the texture.
    // With an offset of 0.5 they sample 0.75 and 1.25, and 1.25 wraps round to 0.25, so the
    // colours swap.
    const Color left = Pixel(150, 480), right = Pixel(390, 480);
    // If both halves looked alike, the swap below would prove nothing.
    ASSERT_FALSE(Near(left, right));
    // Half a texture over: each half shows what the other one showed.
    r->textureOffset = {0.5f, 0};
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(150, 480), right));
    EXPECT_TRUE(Near(Pixel(390, 480), left));
    // A whole texture over looks like no offset at all on a repeating texture.
    r->textureOffset = {1.0f, 0};
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(150, 480), left));
}

TEST_F(GlFrameTest, OverlayBlendsClipsAndUsesRedAsCoverage) {
    auto& queue = world.setService(std::make_shared<UiDrawQueue>());
    auto coverage = std::make_shared<Texture2D>(1, 1, Color{0, 0, 0, 1});   // red 0: nothing covered
    auto full = std::make_shared<Texture2D>(1, 1, Color{1, 0, 0, 1});       // red 1: all covered
    // The order of -1 gets the list into the queue before the overlay is drawn in the same step.
    // The hook refers to local variables, so the world must not be stepped once this test body has
    // ended.
    world.AddHook(Phase::Render, [&] {
        DrawList2D l;
        auto quad = [&](float x0, float y0, float x1, float y1, Color c) {
            // The indices count from the first vertex of this quad. For the second quad b is 4,
            // its triangles are 4, 5, 6 and 4, 6, 7, and the returned position of its first index
            // is 6.
            auto b = static_cast<uint32_t>(l.vertices.size());
            uint32_t p = packColor(c);
            l.vertices.push_back({x0, y0, 0, 0, p});
            l.vertices.push_back({x1, y0, 1, 0, p});
            l.vertices.push_back({x1, y1, 1, 1, p});
            l.vertices.push_back({x0, y1, 0, 1, p});
            l.indices.insert(l.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            return static_cast<uint32_t>(l.indices.size() - 6);
        };
        DrawCmd2D red{nullptr, quad(0, 0, 100, 100, {1, 0, 0, 1}), 6};
        DrawCmd2D halfGreen{nullptr, quad(50, 50, 150, 150, {0, 1, 0, 0.5f}), 6};
        // The clip rectangle is x, y, width and height, so it covers 200 to 300. The quad runs on
        // to 400, which is why 250 shows blue and 350 does not.
        DrawCmd2D clipped{nullptr, quad(200, 200, 400, 400, {0, 0, 1, 1}), 6, true, {200, 200, 100, 100}};
        DrawCmd2D glyphOff{coverage, quad(0, 500, 100, 600, {1, 1, 1, 1}), 6, false, {}, true};
        DrawCmd2D glyphOn{full, quad(200, 500, 300, 600, {1, 1, 1, 1}), 6, false, {}, true};
        l.commands = {red, halfGreen, clipped, glyphOff, glyphOn};
        queue.lists.push_back(std::move(l));
    }, -1);
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(25, 25), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(75, 75), {0.5f, 0.5f, 0, 1}));    // half green over red
    EXPECT_TRUE(Near(Pixel(125, 125), {0, 0.5f, 0, 1}));     // half green over the black backdrop
    EXPECT_TRUE(Near(Pixel(250, 250), {0, 0, 1, 1}));        // inside the clip rect
    EXPECT_TRUE(Near(Pixel(350, 350), {0, 0, 0, 1}));        // clipped away
    EXPECT_TRUE(Near(Pixel(50, 550), {0, 0, 0, 1}));         // coverage 0
    EXPECT_TRUE(Near(Pixel(250, 550), {1, 1, 1, 1}));        // coverage 1, white text colour
    // The renderer must empty the queue after drawing, or the same lists would be drawn again in
    // the next frame.
    EXPECT_TRUE(queue.lists.empty());
}

TEST_F(GlFrameTest, AParticleShowsAsASoftRoundSpot) {
    auto* go = world.CreateGameObject("Burst");
    auto* ps = go->AddComponent<ParticleSystem>();
    // With no automatic start and no emission rate, the only particle is the one from Emit. No
    // speed and equal range ends keep it at the origin with a known size and colour.
    ps->playOnAwake = false;
    ps->emissionRate = 0;
    ps->shape = ParticleShape::Point;
    ps->startSpeed = {0, 0};
    ps->startLifetime = {5, 5};
    ps->startSize = {1, 1};  // half the view's height: 480 pixels across
    ps->startColor = ps->startColor2 = {1, 0.9f, 0.2f, 1};
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(270, 480), {0, 0, 0, 1}));
    ps->Emit(1);
    world.Step(0.02f);
    EXPECT_TRUE(Near(Pixel(270, 480), {1, 0.9f, 0.2f, 1}));
    // Round: the square's corner stays clear; soft: half way out it is partly covered.
    EXPECT_TRUE(Near(Pixel(270 + 200, 480 + 200), {0, 0, 0, 1}));
    // The spot's radius is 240 pixels. The corner sample at (200, 200) is about 283 out and so
    // beyond it, while 170 is about 0.7 of the radius, inside the soft edge.
    Color rim = Pixel(270 + 170, 480);
    EXPECT_GT(rim.r, 0.05f);
    EXPECT_LT(rim.r, 0.95f);
}

} // namespace
