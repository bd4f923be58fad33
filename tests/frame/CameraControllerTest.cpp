// The camera choice of a store: the character camera per number of open areas,
// the hard cut to the saved areas' camera at start, other systems' shots and the
// way back; the level objective's show with its timing on a manual clock.
#include <gtest/gtest.h>

#include <memory>

#include "../store/MemoryStoreProgress.h"
#include "../support/TestEnvironment.h"
#include "frame/CameraController.h"
#include "frame/GameState.h"
#include "frame/LevelObjectiveCamera.h"
#include "frame/ObjectiveShot.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/PlayerPrefsHolder.h"
#include "store/BuildableObject.h"
#include "store/UnlockableArea.h"

namespace CameraControllerTestSupport {

using namespace Engine;
using Brindlex::Gameplay::CameraController;
constexpr float kDt = 0.02f;

// A store with a player, a real camera, the default character camera and three
// area cameras, and `areas` areas with their buildables.
struct CameraStore {
    BoutiqueTest::TestEnvironment env;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::shared_ptr<BoutiqueTest::MemoryStoreProgress> saved = std::make_shared<BoutiqueTest::MemoryStoreProgress>();
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* player = nullptr;
    Brindlex::Gameplay::Player::PlayerMover* mover = nullptr;
    VirtualCamera* def = nullptr;
    std::vector<VirtualCamera*> areaCams;
    std::vector<GameObject*> areaParts;  // what works in each area (on = open)
    CameraController* controller = nullptr;
    Brindlex::Gameplay::GameState* state = nullptr;

    explicit CameraStore(int areas, std::vector<std::string> built = {}) {
        Screen::SetSize(540, 960);
        saved->built = std::move(built);
        world->setService<Brindlex::Gameplay::IStoreProgress>(saved);
        world->BeginBatch();
        state = world->CreateGameObject("GameState")->AddComponent<Brindlex::Gameplay::GameState>();
        auto* camObject = world->CreateGameObject("Main Camera");
        camObject->setTag("MainCamera");
        camera = camObject->AddComponent<Camera>();
        brain = camObject->AddComponent<CameraBrain>();
        brain->defaultBlend = {CameraBlendStyle::EaseInOut, 1};
        player = world->CreateGameObject("Player");
        player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        mover = player->AddComponent<Brindlex::Gameplay::Player::PlayerMover>();
        def = Shot("Default", {0, 10, -8});
        for (int i = 0; i < 3; ++i) {
            areaCams.push_back(Shot(("Area Camera " + std::to_string(i + 1)).c_str(), {0, 12.0f + 2 * i, -10.0f - 2 * i}));
            areaCams.back()->setEnabled(false);
        }
        for (int i = 0; i < areas; ++i) {
            auto* area = world->CreateGameObject("Area " + std::to_string(i + 1));
            auto* parts = world->CreateGameObject("Parts", &area->transform());
            parts->SetActive(false);
            area->AddComponent<Brindlex::Gameplay::UnlockableArea>()->gameplayElementsParent.reset(parts);
            areaParts.push_back(parts);
            auto* buildable = world->CreateGameObject("Area Buildable " + std::to_string(i + 1));
            buildable->AddComponent<Brindlex::Gameplay::BuildableObject>()->buildObject.reset(area);
        }
        world->EndBatch();
        // The core scene runs a frame on the default shot before the store is in.
        world->Step(kDt);
        world->BeginBatch();
        auto* c = world->CreateGameObject("Camera Controller");
        controller = c->AddComponent<CameraController>();
        controller->defaultVCam.reset(def);
        for (auto* a : areaCams) controller->areaCameras.emplace_back(a);
        world->EndBatch();
    }
    VirtualCamera* Shot(const char* name, Vector3 offset) {
        auto* v = world->CreateGameObject(name)->AddComponent<VirtualCamera>();
        v->followOffset = offset;
        return v;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }
    Vector3 CamPos() const { return camera->transform().position(); }
};

} // namespace CameraControllerTestSupport

namespace CCT = CameraControllerTestSupport;

TEST(CameraController, SetNewCameraBeforeInitialisationDoesNothing) {
    CCT::CameraStore store(0);
    // Created but not started: no current camera yet.
    EXPECT_EQ(store.controller->CurrentCamera(), nullptr);
    store.controller->SetNewCamera(store.areaCams[0]);
    EXPECT_FALSE(store.areaCams[0]->enabled());
    EXPECT_EQ(store.controller->CurrentCamera(), nullptr);
}

TEST(CameraController, StartsOnTheCameraOfTheSavedAreasWithAHardCut) {
    struct Case { int areas; int built; int wantCamera; };  // -1 = the default camera
    const Case cases[] = {{3, 0, -1}, {3, 1, 0}, {3, 2, 1}, {5, 5, 2} /* more areas than cameras: the last */};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.built << " of " << c.areas << " built");
        std::vector<std::string> built;
        for (int i = 0; i < c.built; ++i) built.push_back("Area Buildable " + std::to_string(i + 1));
        built.push_back("Some Rack");  // builds that are not areas do not count
        CCT::CameraStore store(c.areas, built);
        store.player->transform().setPosition({1, 0, 2});
        store.Step();  // start: no loader in this world, so it initialises at once
        Engine::VirtualCamera* want = c.wantCamera < 0 ? store.def : store.areaCams[c.wantCamera];
        EXPECT_EQ(store.controller->CurrentCamera(), want);
        EXPECT_TRUE(want->enabled());
        EXPECT_EQ(store.def->enabled(), c.wantCamera < 0);
        // Every character camera follows the player now.
        for (auto* cam : store.areaCams) EXPECT_EQ(cam->follow.get(), store.player);
        store.Step();
        // A cut: the camera stands at the shot already, no blend from the default one.
        EXPECT_FALSE(store.brain->IsBlending());
        EXPECT_NEAR(glm::length(store.CamPos() - (Engine::Vector3(1, 0, 2) + want->followOffset)), 0, 1e-4f);
        // ...and the brain's own blend is back for what comes next.
        EXPECT_EQ(store.brain->defaultBlend.style, Engine::CameraBlendStyle::EaseInOut);
        EXPECT_FLOAT_EQ(store.brain->defaultBlend.time, 1);
    }
}

TEST(CameraController, SwitchesToTheCharacterCameraOfTheOpenAreasAndSnapsAfterATeleport) {
    CCT::CameraStore store(2);
    store.Step(2);
    ASSERT_EQ(store.controller->CurrentCamera(), store.def);
    // Another system's shot, then back: still no area open.
    auto* desk = store.Shot("Desk Close-up", {0, 4, -3});
    desk->setEnabled(false);
    store.controller->SetNewCamera(desk);
    EXPECT_TRUE(desk->enabled());
    EXPECT_FALSE(store.def->enabled());
    store.controller->SwitchToCharacterCamera();
    EXPECT_EQ(store.controller->CurrentCamera(), store.def);
    EXPECT_FALSE(desk->enabled());
    // An area opens: the character camera widens to the first area camera.
    store.areaParts[0]->SetActive(true);
    store.controller->SwitchToCharacterCamera();
    EXPECT_EQ(store.controller->CurrentCamera(), store.areaCams[0]);
    EXPECT_FALSE(store.def->enabled());
    store.StepSeconds(2);
    // The player jumps far away: the shot is put on the player at once, not damped there.
    store.areaCams[0]->followDamping = 5;
    store.player->transform().setPosition({20, 0, 20});
    store.controller->ResetCameraToCharacter();
    store.Step();
    EXPECT_NEAR(glm::length(store.CamPos() - (Engine::Vector3(20, 0, 20) + store.areaCams[0]->followOffset)), 0, 1e-3f);
}

TEST(LevelObjectiveCamera, ShowsTheObjectiveOnceOnANewLevelWithItsTiming) {
    using Brindlex::System::PlayerPrefsHolder;
    using Brindlex::System::PlayerPrefsType;
    struct Case { int tutorialStep; int level; int maxReached; bool runs; };
    const Case cases[] = {{4, 2, 0, true}, {4, 2, 2, false} /* restarted at level 2 */, {3, 2, 0, false} /* early tutorial */};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.tutorialStep << " level " << c.level << " max " << c.maxReached);
        CCT::CameraStore store(0);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, c.tutorialStep);
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, c.level);
        Engine::PreferenceStore::Get().SetInt("MaxLevelReached", c.maxReached);
        store.world->BeginBatch();
        auto* state = store.state;
        auto* objective = store.Shot("Objective", {0, 0, 0});
        objective->follow.reset(nullptr);
        objective->transform().setPosition({0, 30, 0});
        auto* shower = store.world->CreateGameObject("Objective Camera")->AddComponent<Brindlex::Gameplay::LevelObjectiveCamera>();
        shower->levelObjectiveCamera.reset(objective);
        store.world->EndBatch();
        store.StepSeconds(1);
        // Nothing happens while the round has not started.
        EXPECT_FALSE(objective->enabled());
        EXPECT_EQ(store.controller->CurrentCamera(), store.def);
        state->StartRound();
        store.Step();
        ASSERT_EQ(state->State(), Brindlex::Gameplay::RoundState::InProgress);
        ASSERT_TRUE(store.mover->CanMove());
        if (!c.runs) {
            store.StepSeconds(4);
            EXPECT_FALSE(objective->enabled());
            EXPECT_TRUE(store.mover->CanMove());
            EXPECT_EQ(Engine::PreferenceStore::Get().GetInt("MaxLevelReached", 0), c.maxReached);
            continue;
        }
        // 0.5 s after the start: the player is held and the objective blends in.
        store.StepSeconds(0.4f);
        EXPECT_TRUE(store.mover->CanMove());
        store.StepSeconds(0.2f);
        EXPECT_FALSE(store.mover->CanMove());
        EXPECT_EQ(store.controller->CurrentCamera(), objective);
        EXPECT_TRUE(store.brain->IsBlending());
        store.StepSeconds(1.3f);  // 1.4 s into the hold: still on the objective, blend done
        EXPECT_EQ(store.controller->CurrentCamera(), objective);
        EXPECT_NEAR(store.CamPos().y, 30, 1e-3f);
        store.StepSeconds(0.2f);  // the hold is over: the view blends back
        EXPECT_EQ(store.controller->CurrentCamera(), store.def);
        EXPECT_TRUE(store.brain->IsBlending());
        EXPECT_FALSE(store.mover->CanMove());
        store.StepSeconds(0.8f);  // the blend back and the settle take 1 s
        EXPECT_FALSE(store.mover->CanMove());
        store.StepSeconds(0.2f);
        EXPECT_TRUE(store.mover->CanMove());
        EXPECT_FALSE(store.brain->IsBlending());
        EXPECT_FALSE(objective->enabled());
        EXPECT_EQ(Engine::PreferenceStore::Get().GetInt("MaxLevelReached", 0), c.level);
        // Once shown it does not come back by itself.
        store.StepSeconds(3);
        EXPECT_FALSE(objective->enabled());
    }
}

TEST(CameraController, AnObjectiveShotHoldsThePlayerShowsTheShotAndBlendsBack) {
    CCT::CameraStore store(0);
    store.state->StartRound();
    store.Step(2);
    ASSERT_TRUE(store.mover->CanMove());
    auto* blocker = store.Shot("Blocker Shot", {0, 0, 0});
    blocker->setEnabled(false);
    blocker->transform().setPosition({8, 20, 8});
    // A shorter show than the level objective's, as an area's blocker would ask.
    const Brindlex::Gameplay::ObjectiveShotTiming timing{0, 1, 0.5f};
    Engine::SequenceHandle show = store.controller->ShowObjectiveShot(blocker, timing);
    ASSERT_TRUE(show.running());
    store.Step();
    EXPECT_FALSE(store.mover->CanMove());
    EXPECT_EQ(store.controller->CurrentCamera(), blocker);
    store.StepSeconds(0.9f);
    EXPECT_EQ(store.controller->CurrentCamera(), blocker);
    store.StepSeconds(0.2f);
    EXPECT_EQ(store.controller->CurrentCamera(), store.def);
    EXPECT_FALSE(blocker->enabled());
    EXPECT_FALSE(store.mover->CanMove());
    store.StepSeconds(0.5f);
    EXPECT_TRUE(store.mover->CanMove());
    EXPECT_FALSE(show.running());
    // Before the controller has a camera nothing is shown and nothing is held.
    CCT::CameraStore early(0);
    EXPECT_FALSE(early.controller->ShowObjectiveShot(blocker).valid());
}
