// The renderer's CPU side through a recording backend: what gets drawn, in
// which pass and order, and what happens with bad content.
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

struct Recorded {
    PassKind pass;
    DrawItem item;
};

class RecordingBackend : public RenderBackend {
public:
    const char* name() const override { return "recording"; }
    void BeginFrame(int, int) override { draws.clear(); overlays = 0; }
    void BeginCamera(const CameraPass& p) override { passes.push_back(p); }
    void Draw(const CameraPass&, PassKind kind, std::span<const DrawItem> items) override {
        for (auto& i : items) draws.push_back({kind, i});
    }
    void DrawOverlay(const DrawList2D& l, int, int) override { ++overlays; }
    void EndFrame() override {}
    std::vector<Recorded> draws;
    std::vector<CameraPass> passes;
    int overlays = 0;
};

class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        Screen::SetSize(540, 960);
        auto b = std::make_unique<RecordingBackend>();
        backend = b.get();
        renderer = &RenderSystem::Install(world, std::move(b));
        auto* cam = world.CreateGameObject("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    MeshRenderer* Add(const char* name, Vector3 pos, const char* mesh = "box", Color color = {1, 1, 1, 1}) {
        auto* go = world.CreateGameObject(name);
        go->transform().setPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    std::vector<Recorded> In(PassKind k) const {
        std::vector<Recorded> out;
        for (auto& d : backend->draws)
            if (d.pass == k) out.push_back(d);
        return out;
    }
    World world;
    RecordingBackend* backend;
    RenderSystem* renderer;
    Camera* camera;
};

TEST_F(RenderSystemTest, CullingMaskLayersAndFrustum) {
    auto* onDefault = Add("Default", {0, 0, 0});
    auto* onThree = Add("Three", {1, 0, 0});
    onThree->gameObject().setLayer(3);
    auto* overridden = Add("Override", {-1, 0, 0});
    overridden->renderLayer = 3;  // its own render layer wins over the object's
    Add("Behind", {0, 0, -20});
    Add("Far left", {-100, 0, 0});
    auto* flat = Add("Zero scale", {0, 1, 0});
    flat->transform().setLocalScale({0, 0, 0});  // a pop-in tween starting at 0

    world.Step(0.02f);
    EXPECT_EQ(In(PassKind::Opaque).size(), 3u);
    EXPECT_EQ(renderer->stats().culled, 3);

    camera->cullingMask = 1 << 3;
    world.Step(0.02f);
    auto drawn = In(PassKind::Opaque);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(renderer->stats().layerSkipped, 4);
    for (auto& d : drawn) EXPECT_NE(d.item.model[3].x, onDefault->transform().position().x);

    onThree->setEnabled(false);
    overridden->gameObject().SetActive(false);
    world.Step(0.02f);
    EXPECT_TRUE(In(PassKind::Opaque).empty());
}

TEST_F(RenderSystemTest, OpaqueGroupedByMeshBlendedFarToNearWithSortingOrder) {
    for (int i = 0; i < 4; ++i) {
        Add("s", {static_cast<float>(i) - 2, 1, 0}, "sphere");
        Add("b", {static_cast<float>(i) - 2, -1, 0}, "box");
    }
    auto* nearGlass = Add("near", {0, 0, -5}, "quad", {1, 0, 0, 0.5f});
    auto* farGlass = Add("far", {0, 0, 20}, "quad", {0, 1, 0, 0.5f});
    auto* midGlass = Add("mid", {0, 0, 5}, "quad", {0, 0, 1, 0.5f});
    (void)nearGlass;
    (void)midGlass;
    world.Step(0.02f);
    auto opaque = In(PassKind::Opaque);
    ASSERT_EQ(opaque.size(), 8u);
    int meshChanges = 0;
    for (size_t i = 1; i < opaque.size(); ++i) meshChanges += opaque[i].item.mesh != opaque[i - 1].item.mesh;
    EXPECT_EQ(meshChanges, 1);  // all spheres, then all boxes (or the other way round)

    auto greens = [](const std::vector<Recorded>& v) {
        std::string s;
        for (auto& r : v) s += r.item.color.r > 0.5f ? 'R' : r.item.color.g > 0.5f ? 'G' : 'B';
        return s;
    };
    EXPECT_EQ(greens(In(PassKind::Transparent)), "GBR");  // far, mid, near
    farGlass->sortingOrder = 1;                           // a higher order draws last whatever its depth
    world.Step(0.02f);
    EXPECT_EQ(greens(In(PassKind::Transparent)), "BRG");
}

TEST_F(RenderSystemTest, BlobShadowsUnderSolidCastersOnly) {
    auto* sunGo = world.CreateGameObject("Sun");
    sunGo->transform().setEulerAngles({90, 0, 0});  // straight down
    auto* sun = sunGo->AddComponent<Light>();
    auto* box = Add("Box", {2, 3, 0});
    auto* floor = Add("Floor", {0, 0, 0}, "plane");
    floor->transform().setLocalScale({10, 1, 10});
    auto* noShadow = Add("Ghost", {-2, 1, 0});
    noShadow->castShadows = false;
    auto* glass = Add("Glass", {0, 1, 0}, "box", {1, 1, 1, 0.5f});
    (void)glass;
    world.Step(0.02f);
    auto shadows = In(PassKind::Shadows);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].item.kind, ShadeKind::BlobShadow);
    EXPECT_NEAR(shadows[0].item.model[3].x, box->transform().position().x, 1e-4f);  // light from straight above
    EXPECT_NEAR(shadows[0].item.model[3].y, sun->shadowPlaneHeight, 0.05f);
    sun->shadows = LightShadows::None;
    world.Step(0.02f);
    EXPECT_TRUE(In(PassKind::Shadows).empty());
}

TEST_F(RenderSystemTest, OverlayListsAreDrawnAfterTheSceneAndCleared) {
    auto& queue = world.setService(std::make_shared<UiDrawQueue>());
    world.AddHook(Phase::Render, [&] {
        DrawList2D l;
        l.vertices = {{0, 0, 0, 0, 0xffffffff}, {10, 0, 1, 0, 0xffffffff}, {10, 10, 1, 1, 0xffffffff}};
        l.indices = {0, 1, 2};
        l.commands.push_back({nullptr, 0, 3});
        queue.lists.push_back(std::move(l));
    }, -10);
    world.Step(0.02f);
    EXPECT_EQ(backend->overlays, 1);
    EXPECT_TRUE(queue.lists.empty());
    EXPECT_EQ(renderer->stats().overlayLists, 1);
}

TEST_F(RenderSystemTest, MissingMeshAndTextureAreLoggedAndShownAsThePlaceholder) {
    ScopedLogCapture log;
    auto* r = Add("Odd", {0, 0, 0}, "no_such_mesh_here");
    auto* t = Add("Odd texture", {1, 0, 0});
    t->texture = "textures/no_such_texture.png";
    world.Step(0.02f);
    const size_t linesAfterFirstFrame = log.sink().lines.size();
    world.Step(0.02f);
    EXPECT_TRUE(log.sink().contains("no_such_mesh_here", LogLevel::Error));
    EXPECT_TRUE(log.sink().contains("no_such_texture.png", LogLevel::Error));
    auto drawn = In(PassKind::Opaque);
    ASSERT_EQ(drawn.size(), 2u);
    Color magenta = Texture2D::Placeholder()->GetPixel(0, 0);
    for (auto& d : drawn) {
        ASSERT_TRUE(d.item.texture && *d.item.texture);
        EXPECT_EQ((*d.item.texture)->GetPixel(0, 0), magenta);
    }
    EXPECT_TRUE(r->ResolvedMesh()->placeholder());
    // Logged when first met, not every frame.
    EXPECT_EQ(log.sink().lines.size(), linesAfterFirstFrame);
}

TEST_F(RenderSystemTest, ComponentsReadFromSceneJson) {
    Json doc = Json::parse(R"({"objects":[
      {"name":"Shelf","layer":2,"components":[{"type":"MeshRenderer","mesh":"cylinder","color":"#e8b4a0","kind":"Unlit",
        "transparent":true,"castShadows":false,"sortingOrder":4}]},
      {"name":"Timer","components":[{"type":"MeshRenderer","mesh":"plane","kind":"RadialFill","fillAmount":0.25,"fillInnerRadius":0.5}]},
      {"name":"Icon","components":[{"type":"SpriteRenderer","size":[2,3],"billboard":true}]},
      {"name":"Sun","components":[{"type":"Light","intensity":0.8,"shadows":"None"}]},
      {"name":"Cam","components":[{"type":"Camera","fieldOfView":40,"orthographic":true,"cullingMask":5,"clearFlags":"Depth"}]}
    ]})");
    auto result = SceneLoader::Build(world, doc, "inline");
    EXPECT_EQ(result.errors, 0);
    auto* shelf = world.Find("Shelf")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->mesh, "cylinder");
    EXPECT_EQ(shelf->color, Color::fromHex(0xe8b4a0));
    EXPECT_EQ(shelf->kind, MaterialKind::Unlit);
    EXPECT_TRUE(shelf->transparent);
    EXPECT_FALSE(shelf->castShadows);
    EXPECT_EQ(shelf->sortingOrder, 4);
    EXPECT_EQ(shelf->effectiveLayer(), 2);
    auto* timer = world.Find("Timer")->GetComponent<MeshRenderer>();
    EXPECT_EQ(timer->kind, MaterialKind::RadialFill);
    EXPECT_FLOAT_EQ(timer->fillAmount, 0.25f);
    auto* icon = world.Find("Icon")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->mesh, "quad");
    EXPECT_EQ(icon->size, Vector2(2, 3));
    EXPECT_TRUE(icon->billboard());
    auto* sun = world.Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::None);
    auto* cam = world.Find("Cam")->GetComponent<Camera>();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    EXPECT_TRUE(cam->DrawsLayer(0) && cam->DrawsLayer(2) && !cam->DrawsLayer(1));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);

    // A copy keeps the material.
    GameObject* copy = world.Instantiate(*world.Find("Shelf"));
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->color, Color::fromHex(0xe8b4a0));
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh, "cylinder");
}

TEST_F(RenderSystemTest, SpritesScaleBySizeAndFaceTheCamera) {
    auto* go = world.CreateGameObject("Icon");
    go->transform().setPosition({0, 2, 0});
    go->transform().setEulerAngles({0, 90, 0});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->size = {2, 3};
    s->faceCamera = true;
    camera->transform().setPosition({0, 10, -10});
    camera->transform().LookAt({0, 0, 0});
    world.Step(0.02f);
    auto drawn = In(PassKind::Transparent);
    ASSERT_EQ(drawn.size(), 1u);
    const Matrix4& m = drawn[0].item.model;
    EXPECT_NEAR(glm::length(Vector3(m[0])), 2, 1e-4f);
    EXPECT_NEAR(glm::length(Vector3(m[1])), 3, 1e-4f);
    // The quad faces -z in its own space, so its -z axis points at the camera.
    Vector3 facing = -glm::normalize(Vector3(m[2]));
    EXPECT_NEAR(glm::dot(facing, -camera->transform().forward()), 1, 1e-4f);
}

} // namespace
