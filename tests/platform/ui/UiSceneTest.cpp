/*
 * Loads two menus from JSON text through SceneLoader::Build and looks up the resulting objects by
 * name. The first test follows one menu all the way: build, one frame, the button's screen
 * rectangle, a scripted click, the slider's link to its fill, and finally the draw queue. The
 * second feeds in two unusable values and checks that they are counted as errors while the fields
 * beside them still load. Each test has its own World, but the screen size is set by a static call
 * outside it.
 */
#include <gtest/gtest.h>

#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Engine::Testing {

TEST(UiScene, BuildsAWorkingMenuFromJson) {
    // Half the reference on both axes, 540/1080 = 960/1920 = 0.5, so the canvas scale is 0.5
    // whatever weight matchWidthOrHeight has.
    Screen::SetSize(540, 960);
    World world;
    const Json doc = Json::parse(R"({"objects": [
      {"name": "HUD", "components": [
         {"type": "Canvas", "sortOrder": 2},
         {"type": "CanvasScaler", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
       "children": [
         {"name": "Menu", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "VerticalLayoutGroup", "spacing": 20, "padding": [40, 40, 40, 40], "childAlignment": "UpperCenter",
             "childControlHeight": false, "childForceExpandHeight": false}],
          "children": [
            {"name": "Play", "components": [
               {"type": "RectTransform", "sizeDelta": [0, 200]},
               {"type": "Image", "color": "#33AA55"},
               {"type": "Button", "colors": {"pressedColor": [0.5, 0.5, 0.5, 1]}}],
             "children": [
               {"name": "Label", "components": [
                  {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                  {"type": "Text", "text": "Play", "fontSize": 60, "alignment": "MiddleCenter"}]}]},
            {"name": "Volume", "components": [
               {"type": "RectTransform", "sizeDelta": [0, 80]},
               {"type": "Image"},
               {"type": "Slider", "value": 0.25, "fillRect": "Fill"}],
             "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}]})");
    auto result = SceneLoader::Build(world, doc, "menu.json");
    EXPECT_EQ(result.errors, 0);
    ASSERT_EQ(result.roots.size(), 1u);
    // The test installs neither the UI system nor the input state, so both have to be present in
    // the world once the scene is built.
    auto* ui = world.service<UiSystem>();
    ASSERT_NE(ui, nullptr);
    auto* input = world.service<InputState>();
    ScriptedInput script(*input);
    world.Step(1.0f / 60.0f);

    GameObject* play = world.Find("Play");
    ASSERT_NE(play, nullptr);
    // Reference 1080x1920 on 540x960: scale 0.5; the button spans the width inside the padding.
    const Rect r = play->GetComponent<RectTransform>()->screenRect();
    // Play's own sizeDelta.x is 0, so its 500 pixels, (1080 - 40 - 40) * 0.5, can only come from
    // the layout group widening it.
    EXPECT_NEAR(r.width, (1080 - 80) * 0.5f, 1e-2f);
    EXPECT_NEAR(r.height, 100, 1e-2f);
    // Screen y grows upward: y + height is the button's top edge, held 40 units (20 pixels) of
    // padding below 960.
    EXPECT_NEAR(r.y + r.height, 960 - 20, 1e-2f);
    EXPECT_FLOAT_EQ(play->GetComponent<Button>()->colors.pressedColor.r, 0.5f);
    EXPECT_FLOAT_EQ(play->GetComponent<Image>()->color.g, 0xAA / 255.0f);

    int clicks = 0;
    play->GetComponent<Button>()->onClick += [&] { ++clicks; };
    const Vector2 c = r.center();
    // Press and release get a frame each, at the same point inside the button.
    script.PointerDown(c);
    world.Step(1.0f / 60.0f);
    script.PointerUp(c);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);

    auto* slider = world.Find("Volume")->GetComponent<Slider>();
    // The JSON names the fill only as "Fill", a child listed after the slider, so this checks that
    // the name was resolved to that child's component.
    EXPECT_EQ(slider->fillRect.get(), world.Find("Fill")->GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);

    // Labels draw: the queue holds this canvas's list, with glyphs.
    auto* q = world.service<UiDrawQueue>();
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->lists.size(), 1u);
    bool glyphs = false;
    // "Play" is four letters, each a quad of two triangles with 6 indices: 24 in one command.
    for (auto& cmd : q->lists[0].commands) glyphs |= cmd.alphaTexture && cmd.indexCount == 4 * 6;
    EXPECT_TRUE(glyphs);
}

TEST(UiScene, BadUiFieldsAreReportedAndTheRestLoads) {
    World world;
    const Json doc = Json::parse(R"({"objects": [
      {"name": "HUD", "components": [{"type": "Canvas"}],
       "children": [{"name": "Panel", "components": [
          {"type": "Image", "fillMethod": "Spiral", "fillAmount": 0.5},
          {"type": "Text", "alignment": 42.5, "text": "ok"}]}]}]})");
    ScopedLogCapture log;
    auto result = SceneLoader::Build(world, doc, "bad.json");
    // One error for the unknown fillMethod and one for the fractional alignment. In both
    // components the good field stands after the bad one or beside it, so an error must not end
    // the reading.
    EXPECT_EQ(result.errors, 2);
    GameObject* panel = world.Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->GetComponent<Image>()->fillAmount, 0.5f);
    EXPECT_EQ(panel->GetComponent<Text>()->text, "ok");
    EXPECT_NE(panel->GetComponent<RectTransform>(), nullptr);  // added by the UI parts
}

} // namespace Engine::Testing
