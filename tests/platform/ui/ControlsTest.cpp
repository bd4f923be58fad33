/*
 * Plays scripted pointer, touch and keyboard input into real UI controls and checks their state
 * and callbacks. A test builds its widgets in code, queues input on the script and calls Step() so
 * that a frame delivers it; the checks come after that frame. Positions are screen pixels with y
 * pointing up, and widgets are placed by their centre.
 */
#include "UiTestWorld.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Engine::Testing {

// Adds a ready-made button and a frame-by-frame drag to the shared UI world.
class ControlsTest : public UiTestWorld {
protected:
    // Makes a 200 x 100 button centred on the given point, so {300, 300} covers x 200..400 and y
    // 250..350. The handler keeps the clicks pointer, so the counter must outlive the button's
    // last click.
    Button* MakeButton(Vector2 at, int* clicks) {
        auto* r = Make("Button", {0, 0}, at, {200, 100});
        r->gameObject().AddComponent<Image>();
        auto* b = r->gameObject().AddComponent<Button>();
        b->onClick += [clicks] { ++*clicks; };
        return b;
    }
    // Presses, moves in equal parts with one frame each, then releases. The number of steps sets
    // the speed: 300 px in 3 steps is 100 px a frame, which matters for the drag threshold and for
    // flings.
    void Drag(Vector2 from, Vector2 to, int steps) {
        script->PointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            script->PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        script->PointerUp(to);
        Step();
    }
};

TEST_F(ControlsTest, ButtonClicksOnlyWhenPressAndReleaseLandOnIt) {
    int clicks = 0;
    MakeButton({300, 300}, &clicks);
    Step();
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released elsewhere: no click.
    script->PointerDown({300, 300});
    Step();
    // This point is well outside the button, so the release has no button under it.
    script->PointerMove({800, 800});
    Step();
    script->PointerUp({800, 800});
    Step();
    EXPECT_EQ(clicks, 1);
    // Pressed elsewhere, released on it: no click either.
    script->PointerDown({800, 800});
    Step();
    script->PointerUp({300, 300});
    Step();
    EXPECT_EQ(clicks, 1);
    // A finger works the same as the mouse.
    script->PointerDown({310, 290}, 0);
    Step();
    // The second argument makes this a touch with finger id 0. Press and release need the same id
    // to belong together.
    script->PointerUp({310, 290}, 0);
    Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, DisabledButtonsAndNonInteractableGroupsSwallowClicks) {
    int clicks = 0;
    Button* b = MakeButton({300, 300}, &clicks);
    b->interactable = false;
    Step();
    Tap({300, 300});
    EXPECT_EQ(clicks, 0);
    // The button's own flag is restored first, so that only the group can be what blocks the next
    // tap.
    b->interactable = true;
    auto* group = b->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({300, 300});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ButtonTintFollowsItsState) {
    int clicks = 0;
    Button* b = MakeButton({300, 300}, &clicks);
    // Without a fade the tint reaches its colour in a single frame; otherwise the checks would
    // catch it part of the way.
    b->colors.fadeDuration = 0;
    b->colors.normalColor = {1, 1, 1, 1};
    b->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    auto* img = b->GetComponent<Image>();
    Step();
    EXPECT_FLOAT_EQ(img->tint.r, 1);
    script->PointerMove({300, 300});
    Step();
    EXPECT_FLOAT_EQ(img->tint.r, 0.9f);
    script->PointerDown({300, 300});
    Step();
    EXPECT_FLOAT_EQ(img->tint.r, 0.5f);
    script->PointerUp({300, 300});
    // Release and move arrive in the same frame, so the button goes straight from pressed to
    // normal, not to highlighted.
    script->PointerMove({900, 900});
    Step();
    EXPECT_FLOAT_EQ(img->tint.r, 1);
    b->interactable = false;
    Step();
    // Alpha tells the disabled colour apart, as the other three are opaque.
    EXPECT_FLOAT_EQ(img->tint.a, 0.5f);
}

TEST_F(ControlsTest, DragStartsOnlyPastTheThreshold) {
    auto* r = Make("Area", {0, 0}, {500, 500}, {400, 400});
    r->gameObject().AddComponent<Image>();
    auto* t = r->gameObject().AddComponent<EventTrigger>();
    int begins = 0, drags = 0, ends = 0, clicks = 0;
    t->onBeginDrag += [&](PointerEventData*) { ++begins; };
    t->onDrag += [&](PointerEventData*) { ++drags; };
    t->onEndDrag += [&](PointerEventData*) { ++ends; };
    t->onPointerClick += [&](PointerEventData*) { ++clicks; };
    auto* es = world.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    // Set by hand so that the distances below do not depend on the default. Reaching exactly 30 px
    // is enough to begin a drag.
    es->pixelDragThreshold = 30;
    Step();
    Drag({500, 500}, {520, 500}, 4);  // 20 px: a click, not a drag
    EXPECT_EQ(begins, 0);
    EXPECT_EQ(clicks, 1);
    Drag({500, 500}, {540, 500}, 4);  // 40 px: the drag begins at the 30 px step
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(drags, 2);  // at 30 and 40 px
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(clicks, 2);  // the drag handler took the press itself, so the click stays
}

TEST_F(ControlsTest, DraggingAScrollListMovesItAndCancelsTheButtonUnderTheFinger) {
    auto* view = Make("View", {0, 0}, {500, 500}, {400, 400});  // y 300..700
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Without inertia the list stays where the finger leaves it, so its position can be compared
    // exactly.
    scroll->inertia = false;
    auto* content = Make("Content", {0.5f, 1}, {0, 0}, {400, 1200}, &view->gameObject().transform());
    content->pivot = {0.5f, 1};
    scroll->content = Ref<RectTransform>(content);
    int clicks = 0;
    // Hung from the top edge of the content, the item covers y 600..700 at first, so the drag
    // below starts on the button.
    auto* item = Make("Item", {0.5f, 1}, {0, -50}, {300, 100}, &content->gameObject().transform());
    item->gameObject().AddComponent<Image>();
    item->gameObject().AddComponent<Button>()->onClick += [&] { ++clicks; };
    Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    Drag({500, 650}, {500, 850}, 5);  // push the list up by 200
    EXPECT_EQ(clicks, 0);
    // The full 200 px count, including the part travelled before the drag was recognised.
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3f);
    // It stops at the bottom end: 1200 - 400 = 800 of travel.
    Drag({500, 350}, {500, 1350}, 5);
    Step();
    // The second drag asks for 1000 px more, but only 600 are left.
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // The item scrolled out of the view cannot be tapped through the clip.
    EXPECT_TRUE(ui->RaycastAll({500, 750}).empty());
}

TEST_F(ControlsTest, TogglesInAGroupKeepExactlyOneOn) {
    auto* groupObj = Make("Tabs", {0, 0}, {500, 100}, {600, 100});
    auto* group = groupObj->gameObject().AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    for (int i = 0; i < 3; ++i) {
        auto* r = Make("Tab", {0, 0}, {150.0f + 200.0f * static_cast<float>(i), 100}, {180, 80});
        r->gameObject().AddComponent<Image>();
        auto* t = r->gameObject().AddComponent<Toggle>();
        // Set before the tab joins the group, so that the group begins with just the first tab on.
        t->isOn = i == 0;
        t->group = Ref<ToggleGroup>(group);
        tabs.push_back(t);
    }
    int changes = 0;
    tabs[0]->onValueChanged += [&](bool) { ++changes; };
    Step();
    // The third tab is centred at x = 150 + 2 * 200 = 550. Tab 0 is never tapped; its one change
    // comes from the group switching it off.
    Tap({550, 100});
    EXPECT_FALSE(tabs[0]->isOn);
    EXPECT_TRUE(tabs[2]->isOn);
    EXPECT_EQ(changes, 1);
    Tap({550, 100});  // the one that is on stays on
    EXPECT_TRUE(tabs[2]->isOn);
    // Now a tap on the active tab may turn it off and leave the group with none.
    group->allowSwitchOff = true;
    Tap({550, 100});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, SliderFollowsThePointerWithoutAThreshold) {
    auto* r = Make("Slider", {0, 0}, {500, 500}, {400, 40});  // x 300..700
    r->gameObject().AddComponent<Image>();
    auto* s = r->gameObject().AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    auto* fill = Make("Fill", {0, 0}, {0, 0}, {0, 0}, &r->gameObject().transform());
    s->fillRect = Ref<RectTransform>(fill);
    float last = -1;
    s->onValueChanged += [&](float v) { last = v; };
    Step();
    script->PointerDown({420, 500});
    Step();
    // The press alone sets the value: 120 / 400 of the range 0..10 is 3.
    EXPECT_FLOAT_EQ(s->value, 3);  // 120 of 400
    script->PointerMove({405, 500});
    Step();
    // 390 of 400 px gives 9.75, which whole numbers round to 10.
    script->PointerMove({690, 500});
    Step();
    EXPECT_FLOAT_EQ(last, 10);
    script->PointerUp({690, 500});
    Step();
    // Brings the layout up to date before the fill is measured; at the maximum it spans the whole
    // 400 px.
    ui->ForceRebuild();
    EXPECT_NEAR(fill->screenRect().width, 400, 1e-3f);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileFocused) {
    auto* r = Make("Field", {0, 0}, {500, 500}, {400, 60});
    r->gameObject().AddComponent<Image>();
    auto* label = Make("Label", {0.5f, 0.5f}, {0, 0}, {380, 50}, &r->gameObject().transform())->gameObject().AddComponent<Text>();
    auto* f = r->gameObject().AddComponent<InputField>();
    f->textComponent = Ref<Text>(label);
    f->characterLimit = 5;
    std::string ended;
    f->onEndEdit += [&](std::string s) { ended = s; };
    Step();
    // Nothing has focus yet, so these characters must be dropped and not kept for later.
    script->Type("ignored");
    Step();
    EXPECT_EQ(f->text, "");
    Tap({500, 500});
    EXPECT_TRUE(f->isFocused());
    // The field also asks the platform for text input while it has focus, and withdraws this when
    // editing ends.
    EXPECT_TRUE(input->textInputWanted);
    script->Type("Añ");
    Step();
    script->Type("bcdef");
    Step();
    // The limit counts characters, not bytes: ñ takes two bytes in UTF-8, so this text is six
    // bytes long. The e and f no longer fit and are dropped.
    EXPECT_EQ(f->text, "Añbcd");  // five code points
    script->KeyDown(KeyCode::Backspace);
    Step();
    EXPECT_EQ(f->text, "Añbc");
    EXPECT_EQ(label->text, "Añbc");
    script->KeyUp(KeyCode::Backspace);
    // Return ends the edit: focus goes and onEndEdit receives the final text.
    script->KeyDown(KeyCode::Return);
    Step();
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended, "Añbc");
    EXPECT_FALSE(input->textInputWanted);
}

} // namespace Engine::Testing

namespace Engine::Testing {

// Inertia keeps its default here, and the content has 4000 - 400 = 3600 px of travel.
TEST_F(ControlsTest, AFlungListCoastsSlowsAndStopsAtItsEnd) {
    auto* view = Make("View", {0, 0}, {500, 500}, {400, 400});
    view->gameObject().AddComponent<Image>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto* content = Make("Content", {0.5f, 1}, {0, 0}, {400, 4000}, &view->gameObject().transform());
    content->pivot = {0.5f, 1};
    scroll->content = Ref<RectTransform>(content);
    Step();
    Drag({500, 350}, {500, 650}, 3);  // 100 px a frame
    const float released = content->anchoredPosition.y;
    // Measured in pixels per second, so 100 px a frame is well above this bound.
    EXPECT_GT(scroll->velocity().y, 1000);
    Step(10);
    const float coasted = content->anchoredPosition.y;
    EXPECT_GT(coasted, released + 50);
    Step(600);
    // Compared with exactly zero: the list must really come to rest, not creep on ever more
    // slowly.
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    const float rest = content->anchoredPosition.y;
    Step(5);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, rest);
    EXPECT_LE(rest, 3600.0f);
    // A strong fling towards the end stops exactly there.
    for (int i = 0; i < 6; ++i) Drag({500, 320}, {500, 690}, 2);
    // The six drags add up to 6 * 370 = 2220 px, so coasting has to supply the rest of the way.
    // The end must hold against that speed without overshoot remaining.
    Step(600);
    EXPECT_NEAR(content->anchoredPosition.y, 3600, 1e-2f);
}

} // namespace Engine::Testing
