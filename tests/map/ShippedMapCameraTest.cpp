// The town as it ships, through its own street camera: in portrait and landscape
// windows, standing at any store's spawn point, the player and both buildings of
// that row (roof and front) with their paying zones are on screen, the top of the
// screen shows town rather than sky, and the HUD scales by the smaller side.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../frame/FrameTestWorld.h"
#include "frame/CameraController.h"
#include "frame/GameBoot.h"
#include "map/BuildingManager.h"
#include "map/OverworldBuildingsManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/DataFolder.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/ProgressSerializer.h"
#include "store/BuildableObject.h"

namespace ShippedMapCameraTestSupport {

using Engine::Vector3;

bool InView(const Engine::Camera& cam, const Vector3& p) {
    const Vector3 v = cam.WorldToViewportPoint(p);
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

// Where the ray through the viewport point (u, v) meets the ground; false when it
// looks level or up (sky).
bool OnGround(const Engine::Camera& cam, float u, float v, Vector3& out) {
    const Engine::Ray r = cam.ViewportPointToRay({u, v, 0});
    if (r.direction.y >= -1e-6f || r.origin.y <= 0) return false;
    out = r.GetPoint(-r.origin.y / r.direction.y);
    return true;
}

} // namespace ShippedMapCameraTestSupport

namespace SMC = ShippedMapCameraTestSupport;

TEST(ShippedMapCamera, EachRowOfStoresIsOnScreenFromItsSpawnPointsOnAnyWindowShape) {
    using Engine::Vector3;
    struct ScreenCase { int w, h; };
    for (auto s : {ScreenCase{540, 960}, ScreenCase{960, 540}, ScreenCase{1920, 1080}, ScreenCase{720, 1600}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        FrameTestWorld t;
        Engine::Screen::SetSize(s.w, s.h);
        Engine::PreferenceStore::Get().SetInt(Brindlex::System::PlayerPrefsKeys::kVisitMap, 1);
        Brindlex::Utilities::GameBoot::Boot(*t.world);
        t.sdk->FinishInit();
        for (int i = 0; i < 120 && !(Brindlex::Gameplay::OverworldBuildingsManager::Instance() &&
                                     Brindlex::Gameplay::OverworldBuildingsManager::Instance()->GetBuildingManagerByIndex(0));
             ++i)
            t.Step();
        auto* buildings = Brindlex::Gameplay::OverworldBuildingsManager::Instance();
        ASSERT_TRUE(buildings);
        auto* controller = Brindlex::Gameplay::CameraController::Instance();
        ASSERT_TRUE(controller && controller->CurrentCamera()) << "the map has its camera controller";
        auto* player = Brindlex::Gameplay::PlayerCharacter::Instance();
        ASSERT_TRUE(player);
        for (int row = 0; row < 3; ++row) {
            Brindlex::Gameplay::BuildingManager* pair[2] = {buildings->GetBuildingManagerByIndex(2 * row),
                                                             buildings->GetBuildingManagerByIndex(2 * row + 1)};
            ASSERT_TRUE(pair[0] && pair[1]);
            for (auto* standAt : pair) {
                SCOPED_TRACE(testing::Message() << "at the spawn point of " << standAt->gameObject().name());
                const Vector3 at = standAt->SpawnPosition(0);
                player->transform().setPosition(at);
                t.StepSeconds(2);  // the street camera's damping settles
                const Engine::Camera& cam = *Engine::Camera::main();
                EXPECT_TRUE(SMC::InView(cam, at));
                EXPECT_TRUE(SMC::InView(cam, at + Vector3(0, 1.8f, 0)));
                for (auto* b : pair) {
                    const Vector3 c = b->transform().position();
                    // The roof's four corners and the front's two bottom corners.
                    for (float x : {-3.2f, 3.2f}) {
                        for (float z : {-2.7f, 2.7f}) EXPECT_TRUE(SMC::InView(cam, c + Vector3(x, 3.7f, z))) << b->gameObject().name() << " roof cut off";
                        EXPECT_TRUE(SMC::InView(cam, c + Vector3(x * 0.95f, 0, -2.55f))) << b->gameObject().name() << " front cut off";
                    }
                    EXPECT_TRUE(SMC::InView(cam, b->FirstBuildable()->transform().position())) << b->gameObject().name() << " paying zone off screen";
                }
                Vector3 top;
                EXPECT_TRUE(SMC::OnGround(cam, 0.5f, 1, top)) << "sky at the top of the screen";
                EXPECT_LT(glm::length(cam.transform().position() - at), 60.0f) << "so far away the town is specks";
            }
        }
        for (auto* canvas : t.world->FindObjectsOfType<Engine::Canvas>()) {
            auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
            if (!scaler || canvas->gameObject().name() != "HUD") continue;
            const float f = scaler->ComputeScaleFactor({static_cast<float>(s.w), static_cast<float>(s.h)});
            EXPECT_NEAR(f, std::min(s.w / 1080.0f, s.h / 1920.0f), 1e-4f) << "the map's HUD scales by the smaller side";
        }
    }
    Engine::Screen::SetSize(540, 960);
}
