// Camera conversions and the fixed-width projection, headless (null renderer).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/FixedWidthCamera.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(540, 960); }
    Camera* MakeCamera(Vector3 pos, Vector3 euler) {
        auto* go = world.CreateGameObject("Cam");
        go->transform().setPosition(pos);
        go->transform().setEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    World world;
};

void ExpectVec(const Vector3& got, const Vector3& want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, WorldToScreenMatchesHandComputedPoints) {
    // Screen 540x960, vertical fov 60: at distance d the half height is d*tan(30°)=0.57735d
    // and the half width that times 540/960.
    struct Case { bool ortho; Vector3 camPos, camEuler, world, screen; };
    const Case cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {270, 480, 10}},
        {false, {0, 0, -10}, {0, 0, 0}, {0, 5.7735027f, 0}, {270, 960, 10}},
        {false, {0, 0, -10}, {0, 0, 0}, {3.2475953f, 0, 0}, {540, 480, 10}},
        // Looking straight down: world +z is screen up, +x screen right.
        {false, {0, 10, 0}, {90, 0, 0}, {1, 0, 2}, {353.1386f, 646.2769f, 10}},
        // Orthographic size 5: half height 5, half width 2.8125.
        {true, {0, 0, -10}, {0, 0, 0}, {2, 3, 0}, {462.0f, 768.0f, 10}},
    };
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.camPos, c.camEuler);
        cam->orthographic = c.ortho;
        SCOPED_TRACE(testing::Message() << "world " << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectVec(cam->WorldToScreenPoint(c.world), c.screen, 0.02f);
        // And back again.
        ExpectVec(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
        world.DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, ViewportPointsAndRays) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    ExpectVec(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10}, 1e-5f);
    ExpectVec(cam->ViewportToScreenPoint({0.25f, 0.75f, 3}), {135, 720, 3}, 1e-4f);
    ExpectVec(cam->ScreenToViewportPoint({135, 720, 3}), {0.25f, 0.75f, 3}, 1e-6f);
    ExpectVec(cam->ViewportToWorldPoint({0.5f, 1.0f, 10}), {0, 5.7735027f, 0}, 1e-3f);

    Ray centre = cam->ScreenPointToRay(Vector2(270, 480));
    ExpectVec(centre.origin, {0, 0, -9.7f}, 1e-3f);  // starts on the near plane
    ExpectVec(centre.direction, {0, 0, 1}, 1e-5f);
    // A ray through a screen point passes through the world point drawn there.
    Vector3 p(1.5f, -2, 4);
    Ray r = cam->ScreenPointToRay(cam->WorldToScreenPoint(p));
    Vector3 closest = r.GetPoint(glm::dot(p - r.origin, r.direction));
    ExpectVec(closest, p, 1e-3f);
    // Points behind the camera get a negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0);
}

TEST_F(CameraTest, MainCameraPrefersTheTagThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({}, {});
    Camera* b = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), a);
    b->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), b);
    b->setEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(FixedWidthCameraMatrix, PerspectiveIsExact) {
    // fov 60, aspect 0.5, near 0.3, far 1000, worked out by hand:
    // 1/tan(30°) = 1.7320508, a/t = 0.8660254, -(f+n)/(f-n) = -1000.3/999.7, -2nf/(f-n) = -600/999.7.
    Matrix4 m = FixedWidthCamera::PerspectiveMatrix(60, 0.5f, 0.3f, 1000);
    const float want[4][4] = {{1.7320508f, 0, 0, 0}, {0, 0.8660254f, 0, 0}, {0, 0, -1.00060018f, -1}, {0, 0, -0.60018005f, 0}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], want[c][r], 2e-6f) << "column " << c << " row " << r;
}

TEST(FixedWidthCameraMatrix, OrthographicIsExact) {
    Matrix4 m = FixedWidthCamera::OrthographicMatrix(5, 0.5f, 0.3f, 1000);
    const float want[4][4] = {{0.2f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, -0.0020006002f, 0}, {0, 0, -1.00060018f, 1}};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], want[c][r], 2e-7f) << "column " << c << " row " << r;
}

TEST_F(CameraTest, FixedWidthShowsTheSameHorizontalExtentOnAnyScreen) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    auto* fixed = cam->gameObject().AddComponent<FixedWidthCamera>();
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (auto [w, h] : {std::pair{800, 600}, std::pair{2100, 900}, std::pair{540, 960}}) {
            Screen::SetSize(w, h);
            world.Step(0.016f);  // the fixed-width camera catches up in its late update
            SCOPED_TRACE(testing::Message() << w << "x" << h << (ortho ? " ortho" : " perspective"));
            // Horizontal fov 60 at distance 10 reaches x = 10*tan(30°); orthographic size 5 is the half width.
            const float edge = ortho ? 5.0f : 5.7735027f;
            EXPECT_NEAR(cam->WorldToViewportPoint({edge, 0, 0}).x, 1.0f, 1e-4f);
            EXPECT_NEAR(cam->WorldToViewportPoint({-edge, 0, 0}).x, 0.0f, 1e-4f);
            EXPECT_NEAR(fixed->aspectRatio, static_cast<float>(w) / h, 1e-6f);
        }
    }
    // Disabled, the camera goes back to its own (vertical) projection.
    fixed->setEnabled(false);
    EXPECT_FALSE(cam->hasCustomProjection());
    EXPECT_NEAR(cam->WorldToViewportPoint({0, 5, 0}).y, 1.0f, 1e-4f);  // ortho size 5 = half height again
}

} // namespace
