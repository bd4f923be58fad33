// The first store as it ships, seen through its own cameras: in the default
// portrait window and in landscape ones the store stays on screen wherever the
// player walks, every scene with a camera projects at a fixed width, and the
// HUD scales by the smaller side of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FrameTestWorld.h"
#include "characters/Cashbox.h"
#include "frame/CameraController.h"
#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBounds.h"
#include "platform/core/Json.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "player/PlayerCharacter.h"
#include "store/Shop.h"

namespace ShippedCameraTestSupport {

using Engine::Vector3;

struct ShippedStore : FrameTestWorld {
    Brindlex::Gameplay::PlayerCharacter* player = nullptr;
    ShippedStore(int width, int height) {
        // After the environment's resets, before the scenes start.
        Engine::Screen::SetSize(width, height);
        Brindlex::Utilities::GameBoot::Boot(*world);
        sdk->FinishInit();
        for (int i = 0; i < 600 && !(Brindlex::Gameplay::Level::Exists() && Brindlex::Gameplay::Shop::Instance() &&
                                     Brindlex::Gameplay::Cashbox::Instance());
             ++i)
            Step();
        Step(5);
        player = Brindlex::Gameplay::PlayerCharacter::Instance();
    }
};

bool AtHeight(const Engine::Camera& cam, float u, float v, float y, Vector3& out) {
    Engine::Ray r = cam.ViewportPointToRay({u, v, 0});
    if (r.direction.y >= -1e-6f || r.origin.y <= y) return false;
    out = r.GetPoint((y - r.origin.y) / r.direction.y);
    return true;
}

bool OnScreen(const Engine::Camera& cam, Vector3 p, float tol = 0.01f) {
    Vector3 v = cam.WorldToViewportPoint(p);
    return v.z > 0 && v.x >= -tol && v.x <= 1 + tol && v.y >= -tol && v.y <= 1 + tol;
}

} // namespace ShippedCameraTestSupport

namespace SCT = ShippedCameraTestSupport;

TEST(ShippedCamera, TheStoreStaysOnScreenWhereverThePlayerWalks) {
    using Engine::Vector3;
    struct ScreenCase { int w, h; };
    for (auto s : {ScreenCase{540, 960}, ScreenCase{960, 540}, ScreenCase{1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        SCT::ShippedStore store(s.w, s.h);
        ASSERT_TRUE(store.player);
        auto* bounds = Engine::CameraBounds::Current(*store.world);
        ASSERT_NE(bounds, nullptr) << "the store has no camera bounds";
        const Engine::CameraBox box = bounds->Box();
        auto* controller = Brindlex::Gameplay::CameraController::Instance();
        ASSERT_TRUE(controller && controller->CurrentCamera());
        EXPECT_TRUE(controller->CurrentCamera()->confine);
        // The back corners by the wall, the middle, the desk's queue, the entrance.
        for (Vector3 at : {Vector3(-4.8f, 0, 6.3f), Vector3(4.8f, 0, 6.3f), Vector3(0, 0, 0), Vector3(-2, 0, -4.8f), Vector3(3.3f, 0, -6.3f)}) {
            SCOPED_TRACE(testing::Message() << "player at " << at.x << "," << at.z);
            store.player->transform().setPosition(at);
            store.StepSeconds(2);  // the shot's damping settles
            const Engine::Camera& cam = *Engine::Camera::main();
            EXPECT_TRUE(SCT::OnScreen(cam, at, 0));
            EXPECT_TRUE(SCT::OnScreen(cam, at + Vector3(0, 1.7f, 0), 0));
            // The back wall's top and the store's front edge are both in view, or
            // the view stays inside them (then no sky and no street shows).
            Vector3 top, bottom;
            ASSERT_TRUE(SCT::AtHeight(cam, 0.5f, 1, box.max.y, top)) << "the top of the screen shows the sky";
            ASSERT_TRUE(SCT::AtHeight(cam, 0.5f, 0, box.min.y, bottom));
            const float camX = cam.transform().position().x;
            if (top.z - bottom.z > box.max.z - box.min.z) {
                EXPECT_TRUE(SCT::OnScreen(cam, {camX, box.max.y, box.max.z})) << "the back wall is cut off";
                EXPECT_TRUE(SCT::OnScreen(cam, {camX, box.min.y, box.min.z})) << "the front (the desk queue) is cut off";
                // ...with the store in the middle: as much room above as below.
                const float above = 1 - cam.WorldToViewportPoint({camX, box.max.y, box.max.z}).y;
                const float below = cam.WorldToViewportPoint({camX, box.min.y, box.min.z}).y;
                EXPECT_NEAR(above, below, 0.02f);
                EXPECT_LT(above, 0.25f) << "a quarter of the screen or more over the back wall";
            } else {
                EXPECT_LE(top.z, box.max.z + 0.02f);
                EXPECT_GE(bottom.z, box.min.z - 0.02f);
            }
            if (s.w > s.h)
                for (float x : {box.min.x, box.max.x})
                    for (float z : {box.min.z, box.max.z})
                        for (float y : {box.min.y, box.max.y}) EXPECT_TRUE(SCT::OnScreen(cam, {x, y, z})) << x << "," << y << "," << z;
        }
        // The HUD is laid out for 1080x1920 and scaled so all of that layout fits.
        int huds = 0;
        for (auto* canvas : store.world->FindObjectsOfType<Engine::Canvas>()) {
            auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
            if (!scaler || canvas->gameObject().name() != "HUD") continue;
            ++huds;
            const float f = scaler->ComputeScaleFactor({static_cast<float>(s.w), static_cast<float>(s.h)});
            EXPECT_NEAR(f, std::min(s.w / 1080.0f, s.h / 1920.0f), 1e-4f);
        }
        EXPECT_EQ(huds, 1);
    }
    Engine::Screen::SetSize(540, 960);
}

TEST(ShippedCamera, EverySceneWithACameraProjectsAtAFixedWidth) {
    namespace fs = std::filesystem;
    int cameras = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BOUTIQUE_SOURCE_DIR) / "content" / "scenes")) {
        std::ifstream in(entry.path());
        const Engine::Json scene = Engine::Json::parse(in, nullptr, false);
        ASSERT_FALSE(scene.is_discarded()) << entry.path();
        std::function<void(const Engine::Json&)> walk = [&](const Engine::Json& o) {
            bool camera = false, fixed = false;
            if (o.contains("components"))
                for (const auto& c : o["components"]) {
                    camera |= c.value("type", "") == "Camera";
                    fixed |= c.value("type", "") == "FixedWidthCamera";
                }
            if (camera) {
                ++cameras;
                EXPECT_TRUE(fixed) << entry.path().filename() << ": " << o.value("name", "?") << " has no FixedWidthCamera";
            }
            if (o.contains("children"))
                for (const auto& c : o["children"]) walk(c);
        };
        if (scene.contains("objects"))
            for (const auto& o : scene["objects"]) walk(o);
    }
    EXPECT_GE(cameras, 1);
}
