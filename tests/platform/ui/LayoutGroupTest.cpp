/*
 * Checks where the row, column and grid layout groups put their children, and how a
 * ContentSizeFitter sizes its own rectangle from them. Each test builds a parent of known pixels,
 * adds children with set preferred sizes, calls ForceRebuild and reads the results from screenRect
 * and sizes.preferred. No frame is stepped; the rebuild alone must bring the rectangles up to
 * date, so it has to come after the last change. Since y grows upwards, the top edge of a
 * rectangle is y + height.
 */
#include "UiTestWorld.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Engine::Testing {

class LayoutGroupTest : public UiTestWorld {
protected:
    // The 10x10 given to Make is a placeholder: the sizes the tests expect come from the
    // LayoutElement through the parent's group.
    RectTransform* Child(RectTransform* parent, const char* name, float prefW, float prefH, float flexW = -1) {
        auto* r = Make(name, {0.5f, 0.5f}, {0, 0}, {10, 10}, &parent->gameObject().transform());
        auto* le = r->gameObject().AddComponent<LayoutElement>();
        le->preferredWidth = prefW;
        le->preferredHeight = prefH;
        le->flexibleWidth = flexW;
        return r;
    }
};

TEST_F(LayoutGroupTest, HorizontalRowWithPaddingSpacingAndAlignment) {
    auto* row = Make("Row", {0, 0}, {250, 50}, {500, 100});  // spans x 0..500, y 0..100
    auto* g = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    // The first two values pad the width and the last two the height, as the preferred size below
    // shows: 180 + 20 by 80 + 10.
    g->padding = {10, 10, 5, 5};
    g->spacing = 20;
    // Without forced expansion the children keep their preferred sizes, which leaves spare room
    // for the alignment to act on.
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    g->childAlignment = TextAnchor::MiddleCenter;
    auto* a = Child(row, "A", 100, 40);
    auto* b = Child(row, "B", 60, 80);
    ui->ForceRebuild();
    // 100 + 20 + 60 = 180 wide, centred in the 480 inside the padding.
    EXPECT_NEAR(a->screenRect().x, 10 + 150, 1e-3f);
    // B starts after A's 100 and the spacing of 20, so 120 further right.
    EXPECT_NEAR(b->screenRect().x, 10 + 150 + 120, 1e-3f);
    EXPECT_NEAR(a->screenRect().width, 100, 1e-3f);
    EXPECT_NEAR(b->screenRect().height, 80, 1e-3f);
    // The padding leaves y 5..95, so A at 40 tall starts at 5 + (90 - 40) / 2 = 30.
    EXPECT_NEAR(a->screenRect().y, 30, 1e-3f);  // centred vertically
    // The preferred size is what the content and padding need, not the 500x100 the row was given.
    EXPECT_NEAR(row->sizes.preferred.x, 200, 1e-3f);
    EXPECT_NEAR(row->sizes.preferred.y, 90, 1e-3f);
}

TEST_F(LayoutGroupTest, FlexibleChildrenShareTheSpareRoom) {
    auto* row = Make("Row", {0, 0}, {200, 50}, {400, 100});
    auto* g = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    auto* fixed = Child(row, "Fixed", 100, 20, 0);
    auto* one = Child(row, "One", 50, 20, 1);
    auto* three = Child(row, "Three", 50, 20, 3);
    ui->ForceRebuild();
    // 200 spare: a quarter and three quarters of it.
    EXPECT_NEAR(fixed->screenRect().width, 100, 1e-3f);
    // The preferred widths use 200 of the 400. One gets 50 + 200 * 1/4 = 100 and Three gets 50 +
    // 200 * 3/4 = 200, while Fixed has a share of zero.
    EXPECT_NEAR(one->screenRect().width, 100, 1e-3f);
    EXPECT_NEAR(three->screenRect().width, 200, 1e-3f);
    EXPECT_NEAR(three->screenRect().x, 200, 1e-3f);
    // Force-expanded cross axis fills the height.
    EXPECT_NEAR(one->screenRect().height, 100, 1e-3f);
}

TEST_F(LayoutGroupTest, VerticalColumnRunsTopDownAndSkipsInactiveAndIgnored) {
    auto* col = Make("Column", {0, 0}, {50, 150}, {100, 300});  // y 0..300
    auto* g = col->gameObject().AddComponent<VerticalLayoutGroup>();
    g->spacing = 10;
    g->childForceExpandHeight = false;
    auto* a = Child(col, "A", 100, 50);
    // Both skipped children stand between A and B, so a slot or a gap kept for either would push B
    // down.
    auto* hidden = Child(col, "Hidden", 100, 50);
    hidden->gameObject().SetActive(false);
    auto* ignored = Child(col, "Ignored", 100, 50);
    ignored->gameObject().GetComponent<LayoutElement>()->ignoreLayout = true;
    auto* b = Child(col, "B", 100, 70);
    ui->ForceRebuild();
    EXPECT_NEAR(a->screenRect().y + a->screenRect().height, 300, 1e-3f);
    EXPECT_NEAR(b->screenRect().y + b->screenRect().height, 300 - 50 - 10, 1e-3f);
    // 50 + 10 + 70: one gap, because the skipped children add no spacing either.
    EXPECT_NEAR(col->sizes.preferred.y, 130, 1e-3f);
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheTopLeft) {
    auto* grid = Make("Grid", {0, 0}, {160, 500}, {320, 1000});  // x 0..320, top at 1000
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Make("Cell", {0.5f, 0.5f}, {0, 0}, {1, 1}, &grid->gameObject().transform()));
    ui->ForceRebuild();
    // Three columns fit in 320 (100 + 10 + 100 + 10 + 100).
    struct Case { int index; float x, top; };
    // A column step is 100 + 10 and a row step 50 + 5, so index 4 is in column 1 of row 1: x 110,
    // top 1000 - 55 = 945.
    const Case cases[] = {{0, 0, 1000}, {1, 110, 1000}, {2, 220, 1000}, {3, 0, 945}, {4, 110, 945}};
    for (auto& c : cases) {
        const Rect r = cells[static_cast<size_t>(c.index)]->screenRect();
        EXPECT_NEAR(r.x, c.x, 1e-3f) << c.index;
        EXPECT_NEAR(r.y + r.height, c.top, 1e-3f) << c.index;
        EXPECT_NEAR(r.width, 100, 1e-3f);
    }
    // Two rows and the gap between them: 50 + 5 + 50.
    EXPECT_NEAR(grid->sizes.preferred.y, 105, 1e-3f);
}

TEST_F(LayoutGroupTest, ContentSizeFitterTakesThePreferredSize) {
    auto* col = Make("List", {0.5f, 1}, {0, 0}, {200, 10});
    // Anchor and pivot are both at the top, so a change of height moves only the bottom edge.
    col->pivot = {0.5f, 1};
    auto* g = col->gameObject().AddComponent<VerticalLayoutGroup>();
    g->childForceExpandHeight = false;
    auto* fit = col->gameObject().AddComponent<ContentSizeFitter>();
    // The fitted height replaces the 10 passed to Make: four rows of 30 with no spacing make 120.
    fit->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) Child(col, "Row", 200, 30);
    ui->ForceRebuild();
    EXPECT_NEAR(col->screenRect().height, 120, 1e-3f);
    EXPECT_NEAR(col->screenRect().y + col->screenRect().height, 2000, 1e-3f);  // grows down from the top
    // Added after a finished pass, to show that the fitter follows its content on a later rebuild:
    // 5 * 30 = 150.
    Child(col, "Row", 200, 30);
    ui->ForceRebuild();
    EXPECT_NEAR(col->screenRect().height, 150, 1e-3f);
}

} // namespace Engine::Testing
