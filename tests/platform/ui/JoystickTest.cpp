/*
 * Drives an on-screen joystick with scripted fingers, keys and a gamepad stick, then checks its
 * axes, its touched state, where its base goes and how opaque it is. SetUp builds a zone over the
 * whole parent, with a base inside it and a knob inside the base. Scripted input takes effect at
 * the next Step, so the tests alternate between the two.
 */
#include "UiTestWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

namespace Engine::Testing {

class JoystickTest : public UiTestWorld {
protected:
    // The parent SetUp comes first, since Make and Step need its world. The closing Step lays the
    // stick out before a test sends any input.
    void SetUp() override {
        UiTestWorld::SetUp();
        auto* zone = Make("Joystick", {0, 0}, {0, 0}, {0, 0});
        zone->StretchToParent();
        auto* base = Make("Base", {0.5f, 0.2f}, {0, 0}, {200, 200}, &zone->gameObject().transform());  // radius 100 px
        base->gameObject().AddComponent<Image>();
        auto* knob = Make("Knob", {0.5f, 0.5f}, {0, 0}, {80, 80}, &base->gameObject().transform());
        knob->gameObject().AddComponent<Image>();
        stick = zone->gameObject().AddComponent<Joystick>();
        stick->base = Ref<RectTransform>(base);
        stick->knob = Ref<RectTransform>(knob);
        // A fraction of the radius: an offset of (10, 10) is 14.1 px long, 0.14 of 100 px, and so
        // reads as zero.
        stick->deadZone = 0.2f;
        Step();
    }
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DragFromWhereTheFingerWentDownGivesTheAxes) {
    struct Case { Vector2 offset; float h, v; };
    // An axis is the offset divided by the radius, not rescaled from the edge of the dead zone: 50
    // / 100 gives 0.5. The offset (300, 400) is 500 long, so clamping leaves its direction, (0.6,
    // 0.8).
    const Case cases[] = {
        {{50, 0}, 0.5f, 0},       // half a radius right
        {{0, -100}, 0, -1},       // full down
        {{300, 400}, 0.6f, 0.8f}, // beyond the rim: clamped to length 1
        {{10, 10}, 0, 0},         // inside the dead zone
    };
    for (const auto& c : cases) {
        const Vector2 down{600, 900};
        script->PointerDown(down, 0);
        Step();
        EXPECT_TRUE(stick->touched());
        // The base came to the finger.
        EXPECT_NEAR(stick->base->screenPosition().x, 600, 1e-3f);
        // Moved in a later frame than the press, so the offset is measured from a base that is
        // already under the finger.
        script->PointerMove(down + c.offset, 0);
        Step();
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-4f) << c.offset.x << "," << c.offset.y;
        script->PointerUp(down + c.offset, 0);
        Step();
        EXPECT_FALSE(stick->touched());
        EXPECT_EQ(stick->Horizontal(), 0);
    }
}

TEST_F(JoystickTest, ExtendedRadiusDragsTheBaseAlong) {
    stick->extendedTouchRadius = true;
    script->PointerDown({500, 500}, 0);
    Step();
    script->PointerMove({800, 500}, 0);
    Step();
    // The finger is 300 px from the base but the radius is 100, so the base follows until the
    // finger is on its rim: 800 - 100 = 700.
    EXPECT_NEAR(stick->base->screenPosition().x, 700, 1e-3f);
    // Coming back, the knob leaves the rim at once.
    script->PointerMove({750, 500}, 0);
    Step();
    // The base stayed at 700, so the finger at 750 is 50 px away, half a radius.
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, KeysAndTheGamepadStickDriveItToo) {
    script->KeyDown(KeyCode::W);
    script->KeyDown(KeyCode::D);
    Step();
    EXPECT_TRUE(stick->touched());
    // Two keys give (1, 1), which is scaled to length 1: 1 / sqrt(2) = 0.70711 on each axis.
    EXPECT_NEAR(stick->Horizontal(), 0.70711f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.70711f, 1e-4f);
    script->KeyUp(KeyCode::W);
    script->KeyUp(KeyCode::D);
    script->KeyDown(KeyCode::LeftArrow);
    Step();
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
    script->KeyUp(KeyCode::LeftArrow);
    script->SetStick({0.1f, 0.1f});  // inside the dead zone
    Step();
    EXPECT_FALSE(stick->touched());
    script->SetStick({0, -0.6f});
    Step();
    EXPECT_TRUE(stick->touched());
    EXPECT_NEAR(stick->Vertical(), -0.6f, 1e-5f);
}

TEST_F(JoystickTest, APressOnAButtonIsNotAJoystickTouch) {
    // The button covers 25..175 on both axes, inside the joystick's zone, so both could claim this
    // press.
    auto* b = Make("Button", {0, 0}, {100, 100}, {150, 150});
    b->gameObject().AddComponent<Image>();
    int clicks = 0;
    b->gameObject().AddComponent<Button>()->onClick += [&] { ++clicks; };
    Step();
    script->PointerDown({100, 100}, 0);
    Step();
    EXPECT_FALSE(stick->touched());
    script->PointerUp({100, 100}, 0);
    Step();
    EXPECT_EQ(clicks, 1);
    // Its own images never count as UI for the tap that starts the round.
    script->PointerDown({500, 500}, 0);
    Step();
    EXPECT_TRUE(stick->touched());
    EXPECT_FALSE(ui->IsPointerOverUI({500, 500}));
}

TEST_F(JoystickTest, TransparencyAndFadeShapeItsOpacity) {
    // SetUp adds no CanvasGroup, so this one comes with the Joystick.
    auto* group = stick->GetComponent<CanvasGroup>();
    stick->fadeInput = true;
    stick->fadeDuration = 0.5f;
    stick->SetTransparency(stick->fadeValue);  // 0: hidden when untouched
    Step();
    // Longer than the 30-frame fade, so alpha has settled at exactly 0 before the press.
    Step(40);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    script->PointerDown({500, 500}, 0);
    Step(15);  // 15 frames of a 30-frame fade
    // One frame changes alpha by 1/30, about 0.033, so the tolerance allows the fade to start a
    // frame early or late.
    EXPECT_NEAR(group->alpha, 0.5f, 0.04f);
    Step(20);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    // With fading off, the release takes alpha to its untouched value in a single Step.
    stick->fadeInput = false;
    script->PointerUp({500, 500}, 0);
    Step();
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

} // namespace Engine::Testing
