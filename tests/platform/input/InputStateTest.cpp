/*
 * Drives scripted key, pointer, finger and gamepad events through an input state and checks what
 * the static Input calls report frame by frame. The script feeds the InputState installed in the
 * fixture's world, a Step turns the events into that frame's state, and the Input calls then read
 * it. Most checks therefore follow a Step, and edges such as down and up are expected to be gone
 * after the next one.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace Engine::Testing {

class InputStateTest : public ::testing::Test {
protected:
    void Step() { world.Step(1.0f / 60.0f); }
    World world;
    // Members are built in declaration order, and each needs the one before it: the world, the
    // state installed in it, then the script that feeds that state.
    InputState& input = InputState::Install(world);
    ScriptedInput script{input};
};

TEST_F(InputStateTest, KeyEdgesLastOneFrame) {
    script.KeyDown(KeyCode::Space);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    script.KeyUp(KeyCode::Space);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST_F(InputStateTest, MouseActsAsOnePointer) {
    script.PointerDown({10, 20});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_TRUE(input.pointers()[0].down);
    script.PointerMove({15, 20});
    script.PointerMove({30, 25});
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Two moves in one frame add up: from (10, 20) by way of (15, 20) to (30, 25) gives (20, 5),
    // not just the last hop.
    EXPECT_EQ(input.pointer(kMousePointerId)->delta, Vector2(20, 5));
    script.PointerUp({30, 25});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(input.pointer(kMousePointerId)->up);
    // A press and release inside one frame still shows both edges.
    script.PointerDown({5, 5});
    script.PointerUp({5, 5});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputStateTest, FingersAreTouchesAndTheFirstDrivesTheMouse) {
    script.PointerDown({100, 100}, 0);
    script.PointerDown({300, 300}, 1);
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 100));
    EXPECT_EQ(Input::primaryPointerPosition(), Vector2(100, 100));
    script.PointerMove({320, 300}, 1);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(20, 0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 100));  // the second finger does not move the mouse
    script.PointerUp({100, 100}, 0);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step();
    // A lifted finger stays listed for the frame that reports Ended and is gone in the next, so
    // finger 1 slides down to index 0. It does not take over the mouse.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputStateTest, GamepadAxesClampAndResetReleasesEverything) {
    script.SetStick({2, -0.5f});
    script.ButtonDown(GamepadButton::South);
    script.KeyDown(KeyCode::W);
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), 1);
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftY), -0.5f);
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::South));
    input.Reset();
    // No Step lies between the reset and these checks: Reset itself must release the held key and
    // raise its up edge.
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0);
    EXPECT_FALSE(Input::GetButton(GamepadButton::South));
}

TEST(InputFacade, ReadsReleasedWithoutAnInputState) {
    World bare;
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // An index with no touch behind it must give a default touch, not fail.
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
    EXPECT_TRUE(Input::inputString().empty());
}

} // namespace Engine::Testing
