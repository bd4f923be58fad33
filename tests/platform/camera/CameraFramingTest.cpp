// A confined follow shot keeps the store's box on screen: in portrait it follows
// the player without showing the sky over the back wall, the street in front or
// the outside beyond the side walls, as far as the view's size allows; in a
// landscape or square window the whole store fits. Checked through the real
// camera's own rays and projection, not through the framing code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBounds.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraFraming.h"
#include "platform/camera/FixedWidthCamera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"

namespace CameraFramingTestSupport {

using namespace Engine;

constexpr float kTol = 0.02f;  // world units
const Vector3 kBoxMin{-5.85f, 0, -7.6f};
const Vector3 kBoxMax{5.85f, 2.2f, 7.35f};

class FramingWorld {
public:
    FramingWorld() {
        auto* camObject = world.CreateGameObject("Main Camera");
        camObject->setTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        camera->fieldOfView = 32;
        camObject->AddComponent<FixedWidthCamera>();
        brain = camObject->AddComponent<CameraBrain>();
        brain->defaultBlend = {CameraBlendStyle::Cut, 0};
        player = world.CreateGameObject("Player");
        auto* shotObject = world.CreateGameObject("Player Camera");
        shot = shotObject->AddComponent<VirtualCamera>();
        shot->follow.reset(player);
        shot->lookAt.reset(player);
        shot->followOffset = {0, 10, -6};
        shot->lookAtOffset = {0, 0, 1.6f};
        shot->confine = true;
        {
            auto* b = world.CreateGameObject("Bounds")->AddComponent<CameraBounds>();
            b->min = kBoxMin;
            b->max = kBoxMax;
        }
    }
    void Settle(Vector3 at) {
        player->transform().setPosition(at);
        for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);  // the fixed-width lens catches up, then the shot
    }
    World world;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* player = nullptr;
    VirtualCamera* shot = nullptr;
};

// Where the ray through a viewport point first meets height `y` (a flag when it never does).
bool AtHeight(const Camera& cam, Vector2 viewport, float y, Vector3& out) {
    Ray r = cam.ViewportPointToRay({viewport.x, viewport.y, 0});
    if (r.direction.y >= -1e-6f || r.origin.y <= y) return false;
    out = r.GetPoint((y - r.origin.y) / r.direction.y);
    return true;
}

bool OnScreen(const Camera& cam, Vector3 p, float tol = 1e-3f) {
    Vector3 v = cam.WorldToViewportPoint(p);
    return v.z > 0 && v.x >= -tol && v.x <= 1 + tol && v.y >= -tol && v.y <= 1 + tol;
}

} // namespace CameraFramingTestSupport

namespace CFT = CameraFramingTestSupport;

TEST(CameraFraming, StoreStaysOnScreenOnEveryScreenShape) {
    using Engine::Vector2;
    using Engine::Vector3;
    struct ScreenCase { int w, h; };
    const ScreenCase screens[] = {{540, 960}, {1080, 2340}, {768, 1024}, {1000, 1000}, {1024, 768}, {960, 540}, {1920, 1080}, {2560, 1080}};
    // Player spots: the middle, the back corners by the wall, the desk queue at the
    // front, the front corners (as far as the floor's edge lets the player go).
    const Vector3 spots[] = {{0, 0, 0}, {-5, 0, 6.5f}, {5, 0, 6.5f}, {-2, 0, -4.8f}, {-5, 0, -6.5f}, {5, 0, -6.5f}};
    for (auto s : screens) {
        Engine::Screen::SetSize(s.w, s.h);
        CFT::FramingWorld f;
        const float aspect = static_cast<float>(s.w) / s.h;
        for (Vector3 at : spots) {
            SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " player at " << at.x << "," << at.z);
            f.Settle(at);
            const Engine::Camera& cam = *f.camera;
            // The player, head and feet, is always in view.
            EXPECT_TRUE(CFT::OnScreen(cam, at));
            EXPECT_TRUE(CFT::OnScreen(cam, at + Vector3(0, 1.7f, 0)));

            if (aspect >= 1) {
                // A landscape or square window: the whole store fits, every corner
                // of the box, floor and wall top.
                for (float x : {CFT::kBoxMin.x, CFT::kBoxMax.x})
                    for (float y : {CFT::kBoxMin.y, CFT::kBoxMax.y})
                        for (float z : {CFT::kBoxMin.z, CFT::kBoxMax.z}) EXPECT_TRUE(CFT::OnScreen(cam, {x, y, z}, 0.01f)) << x << "," << y << "," << z;
                continue;
            }
            // Portrait. Along the depth, measured on the middle column: a view no
            // deeper than the store shows neither the sky over the back wall nor
            // the street in front; a deeper one shows the store's whole depth.
            const float camX = cam.transform().position().x;
            Vector3 top, bottom;
            ASSERT_TRUE(CFT::AtHeight(cam, {0.5f, 1}, CFT::kBoxMax.y, top)) << "the top edge looks at the sky";
            ASSERT_TRUE(CFT::AtHeight(cam, {0.5f, 0}, CFT::kBoxMin.y, bottom));
            if (top.z - bottom.z <= CFT::kBoxMax.z - CFT::kBoxMin.z + CFT::kTol) {
                EXPECT_LE(top.z, CFT::kBoxMax.z + CFT::kTol);
                EXPECT_GE(bottom.z, CFT::kBoxMin.z - CFT::kTol);
            } else {
                EXPECT_TRUE(CFT::OnScreen(cam, {camX, CFT::kBoxMin.y, CFT::kBoxMin.z})) << "the front of the store is cut off";
                EXPECT_TRUE(CFT::OnScreen(cam, {camX, CFT::kBoxMax.y, CFT::kBoxMax.z})) << "the back wall is cut off";
            }
            // Across, where the top corners reach the wall top: a view narrower than
            // the store stays between its side walls; a wider one shows both.
            Vector3 left, right;
            ASSERT_TRUE(CFT::AtHeight(cam, {0, 1}, CFT::kBoxMax.y, left));
            ASSERT_TRUE(CFT::AtHeight(cam, {1, 1}, CFT::kBoxMax.y, right));
            if (right.x - left.x <= CFT::kBoxMax.x - CFT::kBoxMin.x + CFT::kTol) {
                // The player comes first: beyond a side wall shows only as far as
                // it takes to keep the player in view, who then stands at that edge.
                const float feetU = cam.WorldToViewportPoint(at).x, headU = cam.WorldToViewportPoint(at + Vector3(0, 2, 0)).x;
                if (left.x < CFT::kBoxMin.x - CFT::kTol) EXPECT_LT(std::min(feetU, headU), 0.05f) << "outside the left wall shows";
                if (right.x > CFT::kBoxMax.x + CFT::kTol) EXPECT_GT(std::max(feetU, headU), 0.95f) << "outside the right wall shows";
            } else {
                EXPECT_TRUE(CFT::OnScreen(cam, {CFT::kBoxMin.x, CFT::kBoxMax.y, left.z}));
                EXPECT_TRUE(CFT::OnScreen(cam, {CFT::kBoxMax.x, CFT::kBoxMax.y, right.z}));
            }
        }
    }
    Engine::Screen::SetSize(540, 960);
}

TEST(CameraFraming, PortraitFollowsThePlayerInsideTheStoreAndStopsAtItsEdges) {
    Engine::Screen::SetSize(540, 960);
    CFT::FramingWorld f;
    f.shot->followOffset = {0, 8, -5.5f};  // close enough to leave room to follow both ways
    // In the middle of the store the shot moves one for one with the player...
    f.Settle({0, 0, -3.5f});
    const Engine::Vector3 a = f.camera->transform().position();
    f.Settle({0.5f, 0, -3});
    const Engine::Vector3 b = f.camera->transform().position();
    EXPECT_NEAR(b.z - a.z, 0.5f, 1e-3f);
    EXPECT_NEAR(b.x - a.x, 0.5f, 1e-3f);
    // ...and by the back wall it stops where a step further in would show the sky.
    f.Settle({0, 0, 6});
    const float atWall = f.camera->transform().position().z;
    f.Settle({0, 0, 6.5f});
    EXPECT_NEAR(f.camera->transform().position().z, atWall, 1e-4f);
    EXPECT_LT(atWall, 6 + f.shot->followOffset.z);
    // The shot keeps the rotation its offsets give: it slides, it does not turn.
    const Engine::Quaternion want = Engine::Math::lookRotation(f.shot->lookAtOffset - f.shot->followOffset);
    EXPECT_NEAR(std::fabs(glm::dot(f.camera->transform().rotation(), want)), 1.0f, 1e-5f);
}

TEST(CameraFraming, WithoutBoundsOrConfineTheShotFollowsItsOffsetAsBefore) {
    Engine::Screen::SetSize(1920, 1080);
    struct Case { const char* name; bool confine; bool boundsEnabled; };
    const Case cases[] = {{"confined, bounds switched off", true, false}, {"bounds, shot not confined", false, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        CFT::FramingWorld f;
        f.shot->confine = c.confine;
        f.world.FindObjectOfType<Engine::CameraBounds>()->setEnabled(c.boundsEnabled);
        f.Settle({3, 0, 6});
        const Engine::Vector3 want = Engine::Vector3(3, 0, 6) + f.shot->followOffset;
        EXPECT_NEAR(glm::length(f.camera->transform().position() - want), 0, 1e-4f);
    }
    Engine::Screen::SetSize(540, 960);
}

TEST(CameraFraming, FitZoomBacksOffOnlyInWindowsWiderThanTheReference) {
    using Engine::CameraFraming;
    const Engine::CameraBox box{CFT::kBoxMin, CFT::kBoxMax};
    const Engine::Vector3 focus{0, 0, 1.6f}, aim{0, 10, -6};
    const Engine::Quaternion rot = Engine::Math::lookRotation(focus - aim);
    const float halfTanX = std::tan(16 * Engine::Math::kDeg2Rad);
    struct Case { float aspect; bool backsOff; };
    const Case cases[] = {{0.5625f, false}, {0.46f, false}, {0.75f, true}, {1.0f, true}, {16.0f / 9, true}, {2.37f, true}};
    float last = 1;
    for (auto c : cases) {
        const Engine::CameraLens lens{halfTanX, halfTanX / c.aspect};
        const float zoom = CameraFraming::FitZoom(focus, aim, rot, lens, c.aspect, 0.5625f, box);
        SCOPED_TRACE(c.aspect);
        if (!c.backsOff) {
            EXPECT_EQ(zoom, 1.0f);
            continue;
        }
        EXPECT_GT(zoom, 1.0f);
        if (c.aspect > 1) EXPECT_GE(zoom, last);  // wider windows back off further
        last = zoom;
        // At or above square the whole box fits, and backing off any less would
        // lose a corner of it.
        if (c.aspect >= 1) {
            auto allCorners = [&](float z) {
                const Engine::Vector3 at = CameraFraming::Clamp(focus + (aim - focus) * z, rot, lens, box);
                for (float x : {box.min.x, box.max.x})
                    for (float y : {box.min.y, box.max.y})
                        for (float zz : {box.min.z, box.max.z})
                            if (!CameraFraming::InView(at, rot, lens, {x, y, zz}, 0)) return false;
                return true;
            };
            EXPECT_TRUE(allCorners(zoom));
            EXPECT_FALSE(allCorners(zoom * 0.97f));
        }
    }
}

TEST(CameraFraming, AFitDepthBacksOffJustToThatDepthInAnyWiderWindow) {
    // A long street: fitting all of it in a landscape window would put the camera
    // far away; with a fit depth the view covers that much and no more.
    using Engine::CameraFraming;
    const Engine::CameraBox street{{-10, 0, -7}, {10, 0, 60}};
    const Engine::Vector3 focus{0, 0, 5.6f}, aim{0, 21.6f, -10.4f};
    const Engine::Quaternion rot = Engine::Math::lookRotation(focus - aim);
    const float halfTanX = std::tan(22 * Engine::Math::kDeg2Rad);
    constexpr float kDepth = 22;
    struct Case { float aspect; bool backsOff; };
    const Case cases[] = {{0.5625f, false}, {0.75f, true}, {1.0f, true}, {16.0f / 9, true}, {2.37f, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.aspect);
        const Engine::CameraLens lens{halfTanX, halfTanX / c.aspect};
        const float zoom = CameraFraming::FitZoom(focus, aim, rot, lens, c.aspect, 0.5625f, street, kDepth);
        const float whole = CameraFraming::FitZoom(focus, aim, rot, lens, c.aspect, 0.5625f, street);
        auto depthAt = [&](float z) { return CameraFraming::ViewDepth(focus + (aim - focus) * z, rot, lens, street); };
        if (!c.backsOff) {
            EXPECT_EQ(zoom, 1.0f);
            continue;
        }
        if (depthAt(1) >= kDepth) {
            EXPECT_EQ(zoom, 1.0f) << "already covers the depth";
            continue;
        }
        EXPECT_GT(zoom, 1.0f);
        EXPECT_NEAR(depthAt(zoom), kDepth, 0.05f);
        EXPECT_LT(depthAt(zoom * 0.97f), kDepth);
        if (c.aspect >= 1) EXPECT_LT(zoom, whole) << "nearer than the whole street would need";
    }
}
