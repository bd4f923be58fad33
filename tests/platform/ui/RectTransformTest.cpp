/*
 * Checks how anchors, pivot, position, size, scale, rotation and the canvas scaler combine into a
 * rectangle in screen pixels. The fixture tests change a RectTransform, call ForceRebuild and then
 * read screenRect or screenPosition, which reflect the last rebuild and not the latest assignment.
 * The CanvasScalerMatch tests need no world, since ComputeScaleFactor works from the scaler's
 * settings and the screen size it is given.
 */
#include "UiTestWorld.h"

namespace Engine::Testing {

class RectTransformTest : public UiTestWorld {};

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangle) {
    // Parent 400x200 centred on a 1000x2000 screen: its rectangle spans x 300..700, y 900..1100.
    struct Case { Vector2 aMin, aMax, pivot, pos, size; Rect expected; };
    // The size is added to the span between the anchors, and the position moves the pivot from its
    // anchor point. Stretched: 400 - 20 = 380 wide, centred in 300..700, so x is 310. Top-right:
    // the pivot is at 700 - 5 = 695, and the width of 100 lies to its left, so x is 595.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 975, 100, 50}},       // centred
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {310, 920, 100, 50}},                       // bottom-left corner
        {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {595, 1045, 100, 50}},                      // top-right, pivot top-right
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {310, 920, 380, 160}},                 // stretched with inset
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {300, 1070, 400, 30}},                       // top bar
        {{0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {0, 0}, {400, 900, 200, 200}},                   // fractional anchors
    };
    auto* parent = Make("Parent", {0.5f, 0.5f}, {0, 0}, {400, 200});
    for (const auto& c : cases) {
        // Make takes a single anchor point, so the cases with a span set anchorMax afterwards,
        // before the rebuild.
        auto* r = Make("Child", c.aMin, c.pos, c.size, &parent->gameObject().transform());
        r->anchorMax = c.aMax;
        r->pivot = c.pivot;
        ui->ForceRebuild();
        Rect s = r->screenRect();
        EXPECT_NEAR(s.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(s.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(s.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(s.height, c.expected.height, 1e-3f);
        world.DestroyImmediate(&r->gameObject());
    }
}

TEST_F(RectTransformTest, ScaleAndRotationComeFromTheTransform) {
    auto* r = Make("Box", {0.5f, 0.5f}, {0, 0}, {100, 50});
    r->gameObject().transform().setLocalScale({2, 2, 1});
    ui->ForceRebuild();
    EXPECT_NEAR(r->screenRect().width, 200, 1e-3f);
    // Scale goes back to 1 so that the next checks see the rotation alone.
    r->gameObject().transform().setLocalScale({1, 1, 1});
    r->gameObject().transform().setLocalEulerAngles({0, 0, 90});
    ui->ForceRebuild();
    // A quarter turn swaps the extents about the pivot.
    EXPECT_NEAR(r->screenRect().width, 50, 1e-2f);
    EXPECT_NEAR(r->screenRect().height, 100, 1e-2f);
    // The turned box spans x 475..525 and y 950..1050. Unturned it would span x 450..550 and y
    // 975..1025, and both answers would be the opposite.
    EXPECT_TRUE(r->ContainsScreenPoint({500, 1040}));
    EXPECT_FALSE(r->ContainsScreenPoint({540, 1000}));
}

TEST_F(RectTransformTest, SetScreenPositionMovesThePivotThere) {
    auto* parent = Make("Parent", {0, 0}, {200, 300}, {100, 100});
    auto* r = Make("Child", {0.5f, 0.5f}, {0, 0}, {10, 10}, &parent->gameObject().transform());
    ui->ForceRebuild();
    // The target lies far outside the parent, whose centre is (200, 300), so the child must end up
    // offset by (500, 500) from its anchor.
    r->SetScreenPosition({700, 800});
    ui->ForceRebuild();
    EXPECT_NEAR(r->screenPosition().x, 700, 1e-3f);
    EXPECT_NEAR(r->screenPosition().y, 800, 1e-3f);
}

TEST_F(RectTransformTest, SafeAreaBecomesAnchors) {
    Screen::SetSafeArea({0, 100, 1000, 1800});
    auto* r = Make("Safe", {0, 0}, {0, 0}, {0, 0});
    // On the 2000 px high screen the area runs from 100 to 1900, which is 0.05 to 0.95 as anchors.
    r->FitToSafeArea();
    ui->ForceRebuild();
    EXPECT_NEAR(r->screenRect().y, 100, 1e-3f);
    EXPECT_NEAR(r->screenRect().height, 1800, 1e-3f);
    // The safe area is set through a static call and would otherwise carry over into later tests.
    Screen::SetSafeArea({});
}

TEST(CanvasScalerMatch, BlendsWidthAndHeightInLogSpace) {
    CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    struct Case { Vector2 screen; float match, expected; };
    // The two ratios are blended as logarithms. For 2160x960 they are 2 and 0.5, whose logs in
    // base 2 are 1 and -1, so the half-way blend is 0 and the scale 1; a plain average would give
    // 1.25. For 1080x3840 they are 1 and 2, giving sqrt(2).
    const Case cases[] = {
        {{540, 960}, 0, 0.5f},    // half size either way
        {{540, 960}, 1, 0.5f},
        {{1080, 960}, 0, 1.0f},   // width matches
        {{1080, 960}, 1, 0.5f},   // height is half
        {{2160, 960}, 0.5f, 1.0f},  // twice as wide, half as tall: the blend cancels
        {{1080, 3840}, 0.5f, 1.41421f},
    };
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(RectTransformTest, ScaledCanvasMapsReferenceUnitsToPixels) {
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {500, 1000};  // the screen is twice that
    // Zero means width alone decides: 1000 / 500 = 2.
    scaler->matchWidthOrHeight = 0;
    // The centre is 50 units in from the top-right corner, 100 px at scale 2, so at (900, 1900).
    // The box is 200 px wide, so it starts at 800 and 1800.
    auto* r = Make("Corner", {1, 1}, {-50, -50}, {100, 100});
    ui->ForceRebuild();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    const Rect s = r->screenRect();
    EXPECT_NEAR(s.x, 800, 1e-3f);
    EXPECT_NEAR(s.y, 1800, 1e-3f);
    EXPECT_NEAR(s.width, 200, 1e-3f);
}

} // namespace Engine::Testing

TEST(CanvasScalerMatch, ExpandScalesByTheSmallerSideShrinkByTheLarger) {
    Engine::CanvasScaler s;
    s.referenceResolution = {1080, 1920};
    struct Case { Engine::Vector2 screen; Engine::ScreenMatchMode mode; float expected; };
    // Each side gives a ratio, screen over reference. For 1920x1080 they are 1.77778 and 0.5625:
    // Expand takes the smaller, Shrink the larger.
    const Case cases[] = {
        {{540, 960}, Engine::ScreenMatchMode::Expand, 0.5f},      // the reference shape: both agree
        {{960, 540}, Engine::ScreenMatchMode::Expand, 0.28125f},  // landscape: the height decides
        {{1920, 1080}, Engine::ScreenMatchMode::Expand, 0.5625f},
        {{1080, 2340}, Engine::ScreenMatchMode::Expand, 1.0f},    // a taller phone: the width decides
        {{1920, 1080}, Engine::ScreenMatchMode::Shrink, 1.77778f},
        {{1080, 2340}, Engine::ScreenMatchMode::Shrink, 1.21875f},
    };
    for (const auto& c : cases) {
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = 0.3f;  // not used by these modes
        const float f = s.ComputeScaleFactor(c.screen);
        EXPECT_NEAR(f, c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
        // Expand keeps the whole reference layout on screen.
        if (c.mode == Engine::ScreenMatchMode::Expand) {
            // The smaller ratio fits both sides: at 960x540 the layout takes 1080 * 0.28125 =
            // 303.75 by 540. The slack covers float rounding.
            EXPECT_LE(s.referenceResolution.x * f, c.screen.x + 1e-3f);
            EXPECT_LE(s.referenceResolution.y * f, c.screen.y + 1e-3f);
        }
    }
}
