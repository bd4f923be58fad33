#include "UiTestWorld.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

namespace Engine::Testing {

class RaycastTest : public UiTestWorld {
protected:
    Image* Box(const char* name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        auto* r = Make(name, parent ? Vector2{0.5f, 0.5f} : Vector2{0, 0}, pos, size, parent);  // children from the parent's centre
        return r->gameObject().AddComponent<Image>();
    }
    std::vector<std::string> Names(Vector2 p) {
        std::vector<std::string> out;
        for (auto& h : ui->RaycastAll(p)) out.push_back(h.gameObject->name());
        return out;
    }
};

TEST_F(RaycastTest, TopmostFirstAcrossSiblingsChildrenAndCanvases) {
    auto* back = Box("Back", {100, 100}, {200, 200});
    Box("Front", {150, 150}, {200, 200});
    Box("Child", {0, 0}, {50, 50}, &back->gameObject().transform());  // centred on Back's centre
    GameObject* top = world.CreateGameObject("Popup Canvas");
    top->AddComponent<Canvas>()->sortOrder = 5;
    Make("Popup", {0, 0}, {100, 100}, {40, 40}, &top->transform())->gameObject().AddComponent<Image>();
    ui->ForceRebuild();
    using V = std::vector<std::string>;
    EXPECT_EQ(Names({100, 100}), (V{"Popup", "Front", "Child", "Back"}));
    EXPECT_EQ(Names({30, 30}), (V{"Back"}));
    EXPECT_EQ(Names({240, 240}), (V{"Front"}));
    EXPECT_TRUE(Names({900, 900}).empty());
}

TEST_F(RaycastTest, GroupsTargetsInactiveAndClipsFilterHits) {
    auto* panel = Box("Panel", {500, 500}, {400, 400});
    auto* inner = Box("Inner", {0, 0}, {100, 100}, &panel->gameObject().transform());
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    ui->ForceRebuild();
    EXPECT_EQ(Names({500, 500}).size(), 2u);

    group->blocksRaycasts = false;  // the whole panel lets taps through
    ui->ForceRebuild();
    EXPECT_TRUE(Names({500, 500}).empty());
    group->blocksRaycasts = true;

    inner->raycastTarget = false;
    ui->ForceRebuild();
    EXPECT_EQ(Names({500, 500}), (std::vector<std::string>{"Panel"}));
    inner->raycastTarget = true;

    panel->gameObject().SetActive(false);
    ui->ForceRebuild();
    EXPECT_TRUE(Names({500, 500}).empty());
    panel->gameObject().SetActive(true);

    // A clip hides the parts of a child outside it from the ray cast too.
    panel->gameObject().AddComponent<RectMask2D>();
    inner->rectTransform()->anchoredPosition = {200, 0};  // half outside the panel's right edge at x 700
    ui->ForceRebuild();
    EXPECT_EQ(Names({690, 500}).size(), 2u);
    EXPECT_TRUE(Names({740, 500}).empty());
}

TEST_F(RaycastTest, PointerOverUiFollowsThePrimaryPointer) {
    Box("Button", {100, 100}, {100, 100});
    script->PointerMove({100, 100});
    Step();
    EXPECT_TRUE(ui->IsPointerOverUI());
    script->PointerMove({600, 600});
    Step();
    EXPECT_FALSE(ui->IsPointerOverUI());
    // A finger wins over the mouse.
    script->PointerDown({100, 100}, 0);
    Step();
    EXPECT_TRUE(ui->IsPointerOverUI());
}

} // namespace Engine::Testing

namespace Engine::Testing {

TEST_F(RaycastTest, DestroyedElementsLeaveTheRaycastAtOnce) {
    auto* a = Box("Gone", {100, 100}, {100, 100});
    Step();
    EXPECT_EQ(Names({100, 100}).size(), 1u);
    // Between frames: the last pass still lists it, the ray cast must not return it.
    world.DestroyImmediate(&a->gameObject());
    EXPECT_TRUE(Names({100, 100}).empty());
}

} // namespace Engine::Testing
