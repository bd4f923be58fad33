// Virtual cameras and the brain that drives the real camera from them.
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

// Exercises virtual shots and the brain that moves the real camera from them, always through whole
// world steps. The fixture puts a camera and its brain on one object, and Shot adds further
// objects that each carry a virtual camera with a position and a priority. A test changes those
// shots or the brain's blend settings, calls world.Step, and only then reads the active shot or
// the camera's position. Nothing takes effect before that step, so the order of change, step and
// check matters.
class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCameraTest() {
        auto* go = world.CreateGameObject("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
    }
    VirtualCamera* Shot(const char* name, Vector3 pos, int priority = 10) {
        auto* go = world.CreateGameObject(name);
        go->transform().setPosition(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Vector3 CamPos() const { return camera->transform().position(); }
    World world;
    Camera* camera;
    CameraBrain* brain;
};

TEST_F(VirtualCameraTest, LiveShotIsHighestPriorityThenLatestEnabled) {
    auto* a = Shot("A", {0, 0, 0}, 10);
    auto* b = Shot("B", {5, 0, 0}, 20);
    world.Step(0.02f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    b->setEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    auto* c = Shot("C", {9, 0, 0}, 10);  // same priority as A, enabled later
    world.Step(0.02f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), c);
    // Switching A off and on again makes it the most recently enabled of the two shots at priority
    // 10, so it takes the lead back from C.
    a->setEnabled(false);
    a->setEnabled(true);
    world.Step(0.02f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
}

TEST_F(VirtualCameraTest, CutAndTimedBlends) {
    struct Case { CameraBlendStyle style; float time; float halfway; };  // camera x after half the blend time
    // The move is 10 units long, so each value is 10 times the curve at t = 0.5. Ease in gives 0.5
    // * 0.5 = 0.25, so 2.5, and ease out mirrors it with 0.75, so 7.5. A cut is already at 10.
    const Case cases[] = {{CameraBlendStyle::Cut, 1, 10}, {CameraBlendStyle::Linear, 1, 5}, {CameraBlendStyle::EaseInOut, 1, 5},
                          {CameraBlendStyle::EaseIn, 1, 2.5f}, {CameraBlendStyle::EaseOut, 1, 7.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto* a = Shot("A", {0, 0, 0});
        world.Step(0.1f);
        EXPECT_NEAR(CamPos().x, 0, 1e-5f);  // the first shot is a cut
        brain->defaultBlend = {c.style, c.time};
        auto* b = Shot("B", {10, 0, 0});
        a->setEnabled(false);
        // A step of zero length starts the blend without using up any of it, so the two quarter
        // steps below land exactly on half the blend time.
        world.Step(0.0f);  // the blend starts
        EXPECT_EQ(brain->IsBlending(), c.style != CameraBlendStyle::Cut);
        world.Step(0.25f);  // (a step longer than a third of a second would be clamped)
        world.Step(0.25f);
        EXPECT_NEAR(CamPos().x, c.halfway, 1e-4f);
        world.Step(0.25f);
        EXPECT_EQ(brain->IsBlending(), c.style != CameraBlendStyle::Cut);
        world.Step(0.25f);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_NEAR(CamPos().x, 10, 1e-4f);
        world.DestroyImmediate(&a->gameObject());
        world.DestroyImmediate(&b->gameObject());
        // With both shots gone and the default back to a cut, this step clears the state for the
        // next case. Otherwise its shot A could blend in from x = 10 and fail the check at 0.
        brain->defaultBlend = {CameraBlendStyle::Cut, 0};
        world.Step(0.1f);
    }
}

TEST_F(VirtualCameraTest, BlendsStandStillAtTimeScaleZeroUnlessToldOtherwise) {
    auto* a = Shot("A", {0, 0, 0});
    world.Step(0.1f);
    brain->defaultBlend = {CameraBlendStyle::Linear, 1};
    Shot("B", {10, 0, 0});
    a->setEnabled(false);
    world.time().timeScale = 0;
    world.Step(0.5f);
    EXPECT_NEAR(CamPos().x, 0, 1e-4f);
    // The real half second now counts even though the scale is still 0. Half of a 1 second linear
    // blend over 10 units is x = 5.
    brain->ignoreTimeScale = true;
    world.Step(0.5f);
    EXPECT_NEAR(CamPos().x, 5, 1e-4f);
}

TEST_F(VirtualCameraTest, FollowLookAtDampingAndForcedPosition) {
    auto* target = world.CreateGameObject("Player");
    auto* v = Shot("Follow", {0, 0, 0});
    v->follow = target;
    v->lookAt = target;
    v->followOffset = {0, 8, -6};
    v->followDamping = 1;
    world.Step(0.02f);
    // Going live snaps onto the target, then looks at it.
    EXPECT_NEAR(glm::distance(CamPos(), Vector3(0, 8, -6)), 0, 1e-4f);
    Vector3 f = camera->transform().forward();
    // From (0, 8, -6) the target at the origin lies along (0, -8, 6). A dot product of 1 between
    // unit vectors means the camera looks straight at it.
    EXPECT_NEAR(glm::dot(f, glm::normalize(Vector3(0, -8, 6))), 1, 1e-4f);

    target->transform().setPosition({4, 0, 0});
    world.Step(0.1f);
    EXPECT_GT(CamPos().x, 0.1f);  // damped: on its way, not there
    EXPECT_LT(CamPos().x, 3.0f);
    for (int i = 0; i < 100; ++i) world.Step(0.02f);
    EXPECT_NEAR(CamPos().x, 4, 0.05f);  // after 2 s it has caught up

    target->transform().setPosition({-20, 0, 0});
    Quaternion keep = v->transform().rotation();
    // The forced spot is the new target position plus the follow offset, (-20, 0, 0) + (0, 8, -6),
    // so damping has no distance left to cover. Without this call the camera would still be on its
    // way after one short step.
    v->ForceCameraPosition(Vector3(-20, 8, -6), keep);
    v->lookAt = nullptr;
    world.Step(0.02f);
    EXPECT_NEAR(glm::distance(CamPos(), Vector3(-20, 8, -6)), 0, 1e-3f);
}

} // namespace
