/*
 * Steps a small UI world and compares the vertices, commands and clip rectangles it leaves in
 * UiDrawQueue with pixels worked out by hand. Each test builds its elements, calls Step so that
 * the frame's draw lists are made, then reads the queue. The lists describe the latest frame, so a
 * changed component needs another Step before they are read again. Coordinates are screen pixels
 * with y growing upwards.
 */
#include "UiTestWorld.h"

#include <algorithm>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/WorldLabel.h"

namespace Engine::Testing {

class DrawListTest : public UiTestWorld {
protected:
    const DrawList2D& List() {
        // Call this after a Step that drew something, and read the result before the next Step: it
        // is a reference to the last list inside the queue.
        auto* q = world.service<UiDrawQueue>();
        EXPECT_NE(q, nullptr);
        EXPECT_FALSE(q->lists.empty());
        return q->lists.back();
    }
    static Rect Bounds(const DrawList2D& l) {
        // The limits start inverted and far off the screen, so the first vertex replaces all four;
        // with no vertices the size comes out negative.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (auto& v : l.vertices) { x0 = std::min(x0, v.x); y0 = std::min(y0, v.y); x1 = std::max(x1, v.x); y1 = std::max(y1, v.y); }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(DrawListTest, FilledImagesDrawTheirShare) {
    auto* r = Make("Bar", {0, 0}, {300, 300}, {200, 100});  // x 200..400, y 250..350
    auto* img = r->gameObject().AddComponent<Image>();
    img->type = ImageType::Filled;
    struct Case { FillMethod method; int origin; float amount; Rect expected; };
    // The expected boxes are cut from the 200x100 bar. Horizontal from origin 1 at 0.25 keeps 200
    // * 0.25 = 50 px at the right end, so x is 400 - 50 = 350.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {200, 250, 50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {350, 250, 50, 100}},
        {FillMethod::Vertical, 0, 0.5f, {200, 250, 200, 50}},
        {FillMethod::Radial360, 0, 0.5f, {200, 250, 100, 100}},  // from the bottom, clockwise: the left half
        {FillMethod::Radial360, 2, 0.5f, {300, 250, 100, 100}},  // from the top: the right half
    };
    for (const auto& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Step();
        const Rect b = Bounds(List());
        EXPECT_NEAR(b.x, c.expected.x, 1e-3f) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.y, c.expected.y, 1e-3f) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.width, c.expected.width, 1e-3f) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_NEAR(b.height, c.expected.height, 1e-3f) << static_cast<int>(c.method) << " " << c.origin;
    }
    img->fillAmount = 0;
    Step();
    // Read straight from the queue, because List expects at least one list.
    auto* q = world.service<UiDrawQueue>();
    EXPECT_TRUE(q->lists.empty());  // nothing to draw, and last frame's lists are gone
}

TEST_F(DrawListTest, GroupAlphaAndClipReachTheCommands) {
    auto* panel = Make("Panel", {0, 0}, {500, 500}, {200, 200});
    panel->gameObject().AddComponent<Image>()->color = {1, 0, 0, 1};
    panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->gameObject().AddComponent<RectMask2D>();
    auto* child = Make("Child", {0.5f, 0.5f}, {0, 0}, {50, 50}, &panel->gameObject().transform());
    child->gameObject().AddComponent<Image>();
    Step();
    const DrawList2D& l = List();
    ASSERT_EQ(l.commands.size(), 2u);  // the child is clipped, the panel is not
    EXPECT_FALSE(l.commands[0].clip);
    EXPECT_TRUE(l.commands[1].clip);
    // The clip is the panel's own rectangle: centre 500 less half of 200 is 400.
    EXPECT_EQ(l.commands[1].clipRect, (Rect{400, 400, 200, 200}));
    // Alpha is the top byte: 0.5 * 255 = 127.5, rounded to 128. Red is the low byte and stays at
    // 255, so the group fades alpha without darkening the colour.
    EXPECT_EQ(l.vertices[0].rgba >> 24, 128u);  // half alpha
    EXPECT_EQ(l.vertices[0].rgba & 0xFF, 255u);
}

TEST_F(DrawListTest, WorldLabelsDrawThroughTheProjector) {
    GameObject* rack = world.CreateGameObject("Rack");
    rack->transform().setPosition({2, 0, 3});
    auto* label = rack->AddComponent<WorldLabel>();
    label->text = "$120";
    label->offset = {0, 1, 0};
    Step();
    EXPECT_EQ(world.service<UiDrawQueue>()->lists.size(), 0u);  // no projector: no labels
    Vector3 seen;
    // The return value tells whether the point can be shown: z = 3 passes, z = -3 does not, and
    // then no label is drawn.
    ui->setWorldToScreen([&](const Vector3& p, Vector2& s) {
        seen = p;
        s = {p.x * 100, p.z * 100};
        return p.z > 0;
    });
    Step();
    EXPECT_EQ(seen, Vector3(2, 1, 3));
    auto* q = world.service<UiDrawQueue>();
    ASSERT_EQ(q->lists.size(), 1u);
    const Rect b = Bounds(q->lists[0]);
    // The projector maps x 2 to 200 and z 3 to 300. The tolerances leave room for glyphs that do
    // not fill their line evenly.
    EXPECT_NEAR(b.x + b.width * 0.5f, 200, 4);
    EXPECT_NEAR(b.y + b.height * 0.5f, 300, 12);
    rack->transform().setPosition({2, 0, -3});  // behind the camera
    Step();
    EXPECT_TRUE(q->lists.empty());
}

} // namespace Engine::Testing
