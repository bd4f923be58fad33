/*
 * Tests three small scene components, each in a bare World without the game's boot. A component is
 * added and given its fields, then the world is stepped and the result is read from the rectangle,
 * renderer or object it works on. Screen and Time settings are static and not part of a World, so
 * the tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include "frame/HideMeshOnStart.h"
#include "frame/MaterialOffsetChanger.h"
#include "frame/SafeAreaFitter.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;

namespace {
// Puts the screen back as the other suites expect it.
struct ScreenGuard {
    // Done in the destructor so that it also happens when a test returns early.
    ~ScreenGuard() {
        Screen::SetSize(540, 960);
        Screen::SetSafeArea({});
    }
};
} // namespace

TEST(SafeAreaFitter, PutsTheSafeAreaOnTheRectanglesAnchorsAndLeavesItsOffsets) {
    ScreenGuard guard;
    struct Case { int w, h; Rect safe; Vector2 min, max; };
    // Each anchor is a safe edge divided by the screen size. In the second row the bottom is 102 /
    // 2340, about 0.044, and the top is (102 + 2130) / 2340, about 0.954. An empty rectangle
    // counts as the whole screen.
    const Case cases[] = {
        {540, 960, {}, {0, 0}, {1, 1}},                                    // no notch: the whole screen
        {1080, 2340, {0, 102, 1080, 2130}, {0, 102.f / 2340}, {1, 2232.f / 2340}},  // notch on top, bar below
        {2340, 1080, {132, 0, 2076, 1080}, {132.f / 2340, 0}, {2208.f / 2340, 1}},  // landscape, notch left
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Screen::SetSafeArea(c.safe);
        // The screen is set before this new world starts its fitter, so each case is fitted from
        // scratch.
        World w;
        auto* panel = w.CreateGameObject("Safe Panel");
        auto* rect = panel->AddComponent<RectTransform>();
        // Values other than zero, so a fitter that cleared the offsets while moving the anchors
        // would be caught.
        rect->anchoredPosition = {3, 4};
        rect->sizeDelta = {-10, -20};
        panel->AddComponent<Brindlex::Utilities::SafeAreaFitter>();
        w.Step(1.0f / 60);
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-5f) << c.w << "x" << c.h;
        EXPECT_EQ(rect->anchoredPosition, Vector2(3, 4));
        EXPECT_EQ(rect->sizeDelta, Vector2(-10, -20));
    }
}

TEST(HideMeshOnStart, SwitchesOffTheRendererOnlySoTheObjectKeepsWorking) {
    World w;
    auto* marker = w.CreateGameObject("Marker");
    auto* renderer = marker->AddComponent<MeshRenderer>();
    auto* collider = marker->AddComponent<BoxCollider>();
    auto* child = w.CreateGameObject("Child", &marker->transform());
    // The hider sits on an object of its own and reaches the mesh through the reference, so
    // neither object may be switched off.
    auto* hider = w.CreateGameObject("Hider")->AddComponent<Brindlex::Utilities::HideMeshOnStart>();
    hider->meshToHide = Ref<MeshRenderer>(renderer);
    EXPECT_TRUE(renderer->enabled());
    w.Step(1.0f / 60);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_TRUE(hider->gameObject().activeInHierarchy());
}

TEST(MaterialOffsetChanger, ScrollsItsOwnRenderersTextureByGameTime) {
    World w;
    auto* belt = w.CreateGameObject("Belt");
    auto* renderer = belt->AddComponent<MeshRenderer>();
    auto* scroller = belt->AddComponent<Brindlex::Utilities::MaterialOffsetChanger>();
    scroller->offsetChangeSpeed = {0.5f, -0.25f};
    for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);  // Start, then one second of frames
    // No renderer was assigned; the scroller found the one on its own object.
    EXPECT_EQ(scroller->objectMaterial(), renderer);
    // 59 or 60 frames of movement, wrapped into [0, 1): about (0.5, 0.75).
    EXPECT_NEAR(renderer->textureOffset.x, 0.5f, 0.5f / 60 + 1e-4f);
    // One second at -0.25 gives -0.25, which wraps to 0.75. The tolerance is one frame of
    // movement, since the first frame may not count.
    EXPECT_NEAR(renderer->textureOffset.y, 0.75f, 0.25f / 60 + 1e-4f);
    EXPECT_EQ(renderer->textureOffset, scroller->offset);
    // Paused game time (an open ad) stands the texture still.
    Vector2 before = renderer->textureOffset;
    // The world keeps stepping, so only the scaled frame time can hold the offset still.
    Time::setTimeScale(0);
    for (int i = 0; i < 30; ++i) w.Step(1.0f / 60);
    Time::setTimeScale(1);
    EXPECT_EQ(renderer->textureOffset, before);
}

TEST(MaterialOffsetChanger, ASpriteScrollsTooAndNoRendererIsHarmless) {
    World w;
    auto* sign = w.CreateGameObject("Sign");
    auto* sprite = sign->AddComponent<SpriteRenderer>();
    auto* scroller = sign->AddComponent<Brindlex::Utilities::MaterialOffsetChanger>();
    scroller->offsetChangeSpeed = {1.5f, 0};
    auto* bare = w.CreateGameObject("Bare")->AddComponent<Brindlex::Utilities::MaterialOffsetChanger>();
    bare->offsetChangeSpeed = {1, 1};
    // 21 frames move the sprite by at most 1.5 * 21 / 60 = 0.525, short of the wrap at 1, so a
    // plain check above zero is enough.
    for (int i = 0; i < 21; ++i) w.Step(1.0f / 60);
    EXPECT_GT(sprite->textureOffset.x, 0.f);
    EXPECT_EQ(bare->objectMaterial(), nullptr);
    // Without a renderer the offset still advances; there is just nothing to write it to.
    EXPECT_GT(bare->offset.x, 0.f);
}
