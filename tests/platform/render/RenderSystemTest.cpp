// The renderer's CPU side through a recording backend: what gets drawn, in
// which pass and order, and what happens with bad content.
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// One draw with the pass it came in. The item is copied out of the backend's span, so tests can
// read it after the frame is over.
struct Recorded {
    PassKind pass;
    DrawItem item;
};

// Stands in for a graphics backend and writes down what the renderer asks of it. Draws and the
// overlay count start afresh each frame, so after a Step they describe that frame alone, while
// camera passes and warm-ups pile up over the whole test.
class RecordingBackend : public RenderBackend {
public:
    const char* name() const override { return "recording"; }
    void BeginFrame(int, int) override {
        draws.clear();
        overlays = 0;
        // passes is never cleared, so its size at the frame's start is what lets WarmUp tell
        // whether a camera pass has begun since.
        passesAtBegin = passes.size();
    }
    void BeginCamera(const CameraPass& p) override { passes.push_back(p); }
    void Draw(const CameraPass&, PassKind kind, std::span<const DrawItem> items) override {
        for (auto& i : items) draws.push_back({kind, i});
    }
    void DrawOverlay(const DrawList2D& l, int, int) override { ++overlays; }
    void WarmUp(int width, int height) override {
        warmUps.push_back({width, height});
        // True only if this frame has neither begun a camera pass nor drawn an item yet.
        warmUpAfterBegin = draws.empty() && passes.size() == passesAtBegin;
    }
    void EndFrame() override {}
    std::vector<std::pair<int, int>> warmUps;
    bool warmUpAfterBegin = false;
    size_t passesAtBegin = 0;
    std::vector<Recorded> draws;
    std::vector<CameraPass> passes;
    int overlays = 0;
};

class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        Screen::SetSize(540, 960);
        auto b = std::make_unique<RecordingBackend>();
        // The raw pointer has to be taken before the move below, which hands ownership to the
        // renderer and leaves b null. The tests read the recordings through it.
        backend = b.get();
        renderer = &RenderSystem::Install(world, std::move(b));
        auto* cam = world.CreateGameObject("Main Camera");
        // From here the camera looks along +z, so an object at the origin is 10 units in front of
        // it and one at z = -20 is behind it.
        cam->transform().setPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    // The defaults give a solid white box, which lands in the opaque pass. Tests that want a
    // blended draw pass a color with alpha below 1.
    MeshRenderer* Add(const char* name, Vector3 pos, const char* mesh = "box", Color color = {1, 1, 1, 1}) {
        auto* go = world.CreateGameObject(name);
        go->transform().setPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    // A still system on its own: `count` particles shot out of a point, emitted by hand.
    ParticleSystem* AddParticles(const char* name, Vector3 pos, int count) {
        auto* go = world.CreateGameObject(name);
        go->transform().setPosition(pos);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // No emission over time, so the Emit call below is the sole source of particles and tests
        // can count on exactly `count` of them. The fixed seed keeps the random ranges the same
        // from run to run.
        ps->emissionRate = 0;
        ps->seed = 11;
        ps->shape = ParticleShape::Sphere;
        ps->shapeRadius = 0.5f;
        ps->startSpeed = {0.5f, 1};
        // Both ends of the range are equal, so the particles of one burst all expire at the same
        // moment.
        ps->startLifetime = {0.5f, 0.5f};
        ps->startSize = {0.1f, 0.3f};
        ps->startRotation = {0, 360};
        ps->startColor = {1, 0.2f, 0.4f, 1};
        ps->startColor2 = {0.2f, 1, 0.4f, 0.8f};
        ps->Emit(count);
        return ps;
    }
    // Keeps the order in which the backend got the draws, which the sorting tests depend on. It
    // returns copies, so a result stays valid when the next Step clears the recording.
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
    // Default, Three and Override are in view. The other three count as culled: one is behind the
    // camera, one is at x = -100 where the view is only about 3.2 units wide to each side, and one
    // is scaled to nothing.
    EXPECT_EQ(In(PassKind::Opaque).size(), 3u);
    EXPECT_EQ(renderer->stats().culled, 3);

    camera->cullingMask = 1 << 3;
    world.Step(0.02f);
    auto drawn = In(PassKind::Opaque);
    ASSERT_EQ(drawn.size(), 2u);
    // The layer is tested before visibility: besides Default, the three objects that were culled a
    // moment ago are now counted here instead, so 6 objects give 2 drawn and 4 skipped.
    EXPECT_EQ(renderer->stats().layerSkipped, 4);
    // The model matrix's last column holds the position. Default sits at x = 0 and the two
    // expected boxes at 1 and -1, so x is enough to tell them apart.
    for (auto& d : drawn) EXPECT_NE(d.item.model[3].x, onDefault->transform().position().x);

    // Two ways to hide something, switching off the component or the whole object, and each must
    // keep it out of the frame.
    onThree->setEnabled(false);
    overridden->gameObject().SetActive(false);
    world.Step(0.02f);
    EXPECT_TRUE(In(PassKind::Opaque).empty());
}

TEST_F(RenderSystemTest, OpaqueGroupedByMeshBlendedFarToNearWithSortingOrder) {
    // Spheres and boxes are created in turn, so drawing them in creation order would change the
    // mesh 7 times between the 8 draws.
    for (int i = 0; i < 4; ++i) {
        Add("s", {static_cast<float>(i) - 2, 1, 0}, "sphere");
        Add("b", {static_cast<float>(i) - 2, -1, 0}, "box");
    }
    // The three panes are created out of depth order. Seen from z = -10 they lie 5, 30 and 15
    // units away, and each has its own color so that the draw order can be read back.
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

    // Turns a list of draws into one letter per pane, R for near, G for far and B for mid, so that
    // a whole order can be compared as a string.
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
    // Only Box qualifies: Floor is a flat plane, Ghost has castShadows off and Glass is half
    // transparent.
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].item.kind, ShadeKind::BlobShadow);
    EXPECT_NEAR(shadows[0].item.model[3].x, box->transform().position().x, 1e-4f);  // light from straight above
    // The tolerance leaves room for a shadow drawn slightly off the plane's exact height.
    EXPECT_NEAR(shadows[0].item.model[3].y, sun->shadowPlaneHeight, 0.05f);
    sun->shadows = LightShadows::None;
    world.Step(0.02f);
    EXPECT_TRUE(In(PassKind::Shadows).empty());
}

// A shadow follows its caster's outline on the floor: a long shelf casts a long
// soft shadow along its length, turned with it, not a disc as wide as its length.
TEST_F(RenderSystemTest, BlobShadowsFollowTheOutlineOnTheFloor) {
    auto* sunGo = world.CreateGameObject("Sun");
    sunGo->transform().setEulerAngles({90, 0, 0});
    sunGo->AddComponent<Light>();
    auto* shelf = Add("Shelf", {0, 1, 0});  // a unit box stretched to 4 x 1 x 0.5
    shelf->transform().setLocalScale({4, 1, 0.5f});
    struct Case {
        float yaw;
        Vector3 longAxis;  // direction of the long half-axis on the floor (a positive yaw turns x towards -z)
    };
    // The sign of the axis doesn't matter, since the matrix is linear and the check below
    // multiplies by the axis twice: for a yaw of 90, (0,0,1) serves as well as (0,0,-1).
    for (const Case& c : {Case{0, {1, 0, 0}}, Case{90, {0, 0, 1}}, Case{45, {0.7071f, 0, -0.7071f}}}) {
        SCOPED_TRACE(c.yaw);
        shelf->transform().setEulerAngles({0, c.yaw, 0});
        world.Step(0.02f);
        auto shadows = In(PassKind::Shadows);
        ASSERT_EQ(shadows.size(), 1u);
        const Matrix4& m = shadows[0].item.model;
        // The unit plane's corners land on the ellipse's box: its half-axes are the
        // model's x and z columns halved.
        const Vector3 along = Vector3(m * Vector4(c.longAxis.x, 0, c.longAxis.z, 0));
        // The floor direction at right angles to the long axis: swapping x and z and negating one
        // makes their dot product 0.
        const Vector3 across = Vector3(m * Vector4(-c.longAxis.z, 0, c.longAxis.x, 0));
        EXPECT_NEAR(glm::dot(along, c.longAxis), 1.35f * 4, 0.1f) << "1.35 times the shelf's length";
        // Half the depth is 0.25, and the 0.01 under the root widens it a little: sqrt(0.0725) is
        // about 0.269, which gives a width near 0.73. That is well below a fifth of 5.4, as the
        // next check wants.
        EXPECT_NEAR(glm::length(across), 1.35f * std::sqrt(0.25f * 0.25f + 0.01f) * 2, 0.05f) << "and its depth (with the least softness)";
        EXPECT_LT(glm::length(across), glm::length(along) / 5);
    }
}

TEST_F(RenderSystemTest, OverlayListsAreDrawnAfterTheSceneAndCleared) {
    // The world holds the queue as a service, and the returned reference lets the hook below fill
    // the same queue that the renderer empties.
    auto& queue = world.setService(std::make_shared<UiDrawQueue>());
    // The order of -10 runs this hook ahead of the renderer's own work in the Render phase, so the
    // list it pushes is drawn in the same Step.
    world.AddHook(Phase::Render, [&] {
        DrawList2D l;
        l.vertices = {{0, 0, 0, 0, 0xffffffff}, {10, 0, 1, 0, 0xffffffff}, {10, 10, 1, 1, 0xffffffff}};
        l.indices = {0, 1, 2};
        l.commands.push_back({nullptr, 0, 3});
        queue.lists.push_back(std::move(l));
    }, -10);
    world.Step(0.02f);
    EXPECT_EQ(backend->overlays, 1);
    // A list left in the queue would be drawn again in the next frame, on top of the new one.
    EXPECT_TRUE(queue.lists.empty());
    EXPECT_EQ(renderer->stats().overlayLists, 1);
}

TEST_F(RenderSystemTest, MissingMeshAndTextureAreLoggedAndShownAsThePlaceholder) {
    ScopedLogCapture log;
    auto* r = Add("Odd", {0, 0, 0}, "no_such_mesh_here");
    auto* t = Add("Odd texture", {1, 0, 0});
    t->texture = "textures/no_such_texture.png";
    world.Step(0.02f);
    // The count is taken after the first frame and compared after the second, so an error that
    // repeats with each frame shows up as extra lines.
    const size_t linesAfterFirstFrame = log.sink().lines.size();
    world.Step(0.02f);
    EXPECT_TRUE(log.sink().contains("no_such_mesh_here", LogLevel::Error));
    EXPECT_TRUE(log.sink().contains("no_such_texture.png", LogLevel::Error));
    auto drawn = In(PassKind::Opaque);
    ASSERT_EQ(drawn.size(), 2u);
    Color magenta = Texture2D::Placeholder()->GetPixel(0, 0);
    for (auto& d : drawn) {
        // The item refers to its texture through two levels of pointer, and both are checked
        // before the pixel is read. The object with the missing mesh has to show the placeholder's
        // color too, not just the one with the missing texture.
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
    // Checked first, because the lookups below dereference what Find returns and rely on the five
    // objects having been built.
    EXPECT_EQ(result.errors, 0);
    auto* shelf = world.Find("Shelf")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->mesh, "cylinder");
    EXPECT_EQ(shelf->color, Color::fromHex(0xe8b4a0));
    EXPECT_EQ(shelf->kind, MaterialKind::Unlit);
    EXPECT_TRUE(shelf->transparent);
    EXPECT_FALSE(shelf->castShadows);
    EXPECT_EQ(shelf->sortingOrder, 4);
    // The file gives the renderer no layer of its own, so the object's layer 2 applies.
    EXPECT_EQ(shelf->effectiveLayer(), 2);
    auto* timer = world.Find("Timer")->GetComponent<MeshRenderer>();
    EXPECT_EQ(timer->kind, MaterialKind::RadialFill);
    EXPECT_FLOAT_EQ(timer->fillAmount, 0.25f);
    auto* icon = world.Find("Icon")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(icon);
    // The file names no mesh for the sprite; quad is what the component brings along by itself.
    EXPECT_EQ(icon->mesh, "quad");
    EXPECT_EQ(icon->size, Vector2(2, 3));
    EXPECT_TRUE(icon->billboard());
    auto* sun = world.Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::None);
    auto* cam = world.Find("Cam")->GetComponent<Camera>();
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    // The mask 5 is binary 101, so bits 0 and 2 are set and layer 1 is left out.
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
    // This turn must have no effect on the result: a sprite with faceCamera set takes its
    // direction from the camera, not from its own object.
    go->transform().setEulerAngles({0, 90, 0});
    auto* s = go->AddComponent<SpriteRenderer>();
    s->size = {2, 3};
    s->faceCamera = true;
    // Raised and tilted down, so the sprite has to follow the camera's pitch and not just turn
    // about the vertical.
    camera->transform().setPosition({0, 10, -10});
    camera->transform().LookAt({0, 0, 0});
    world.Step(0.02f);
    auto drawn = In(PassKind::Transparent);
    ASSERT_EQ(drawn.size(), 1u);
    const Matrix4& m = drawn[0].item.model;
    // The length of a matrix column is the scale along that axis: size.x becomes the width and
    // size.y the height, whichever way the sprite is turned.
    EXPECT_NEAR(glm::length(Vector3(m[0])), 2, 1e-4f);
    EXPECT_NEAR(glm::length(Vector3(m[1])), 3, 1e-4f);
    // The quad faces -z in its own space, so its -z axis points at the camera.
    Vector3 facing = -glm::normalize(Vector3(m[2]));
    EXPECT_NEAR(glm::dot(facing, -camera->transform().forward()), 1, 1e-4f);
}

TEST_F(RenderSystemTest, ParticlesAreCameraFacingQuadsSortedWithTheOtherBlendedDraws) {
    camera->transform().setPosition({0, 10, -10});
    camera->transform().LookAt({0, 0, 0});
    auto* burst = AddParticles("Burst", {1, 1, 2}, 25);
    auto* local = AddParticles("Local", {-2, 0, 1}, 15);
    // One system in world space and one in local space, the latter turned and scaled, so both ways
    // of placing a particle are covered.
    local->worldSpace = false;  // particles move with the object, drawn through its transform
    local->transform().setEulerAngles({0, 90, 30});
    local->transform().setLocalScale({2, 2, 2});
    Add("Glass", {0, 0.5f, 1.5f}, "quad", {1, 1, 1, 0.5f});
    world.Step(0.02f);

    const auto drawn = In(PassKind::Transparent);
    // One quad for each of the 25 + 15 particles, plus the glass. The renderer's particle count
    // leaves the glass out.
    ASSERT_EQ(drawn.size(), 41u);
    EXPECT_EQ(renderer->stats().particles, 40);
    const Vector3 fwd = camera->transform().forward(), right = camera->transform().right(), up = camera->transform().up();
    // Far to near across particles and the glass alike.
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(glm::dot(Vector3(drawn[i - 1].item.model[3]) - camera->transform().position(), fwd) + 1e-4f,
                  glm::dot(Vector3(drawn[i].item.model[3]) - camera->transform().position(), fwd));

    int matched = 0;
    for (ParticleSystem* ps : {burst, local})
        for (const Particle& p : ps->particles()) {
            // A local particle's position only makes sense through its object's transform, while a
            // world-space one is used as it is.
            const Vector3 at = ps->worldSpace ? p.position : ps->transform().TransformPoint(p.position);
            // The two systems and the glass are mixed by depth, so a draw's index says nothing
            // about its particle and the quad is looked up by position.
            auto it = std::find_if(drawn.begin(), drawn.end(), [&](const Recorded& r) { return glm::length(Vector3(r.item.model[3]) - at) < 1e-4f; });
            ASSERT_NE(it, drawn.end()) << "no quad at a particle of " << ps->gameObject().name();
            ++matched;
            const DrawItem& d = it->item;
            SCOPED_TRACE(testing::Message() << "rotation " << p.rotation);
            EXPECT_EQ(d.kind, ShadeKind::Unlit);
            EXPECT_EQ(d.color, p.color);
            // Faces the camera (the quad's front is its -z) and turns about the view axis.
            EXPECT_NEAR(glm::dot(-glm::normalize(Vector3(d.model[2])), -fwd), 1, 1e-4f);
            const float a = p.rotation * Math::kDeg2Rad;
            // The quad's x axis is the camera's right turned towards its up by the particle's
            // angle, times its size. At 0 degrees a particle of size 0.2 gives 0.2 along right and
            // 0 along up; at 90 degrees it is the reverse.
            EXPECT_NEAR(glm::dot(Vector3(d.model[0]), right), std::cos(a) * p.size, 1e-4f);
            EXPECT_NEAR(glm::dot(Vector3(d.model[0]), up), std::sin(a) * p.size, 1e-4f);
            // This holds for the local system as well: its scale of 2 moves the particles apart
            // but doesn't enlarge their quads.
            EXPECT_NEAR(glm::length(Vector3(d.model[1])), p.size, 1e-4f);
            // A soft round sprite: opaque in the middle, clear in the corners.
            ASSERT_TRUE(d.texture && *d.texture);
            const Texture2D& sprite = **d.texture;
            EXPECT_GT(sprite.GetPixel(sprite.width() / 2, sprite.height() / 2).a, 0.99f);
            // An eighth in from both edges is 0.375 of the width from the middle each way, about
            // 0.53 along the diagonal, and so just outside a circle that touches the edges.
            EXPECT_EQ(sprite.GetPixel(sprite.width() / 8, sprite.height() / 8).a, 0);
        }
    EXPECT_EQ(matched, 40);
}

TEST_F(RenderSystemTest, NoParticlesFromHiddenDisabledOrFinishedSystems) {
    auto* ps = AddParticles("Sparks", {0, 0, 0}, 10);
    ps->gameObject().setLayer(4);
    auto* gone = AddParticles("Gone", {0, 0, 0}, 10);
    world.Step(0.02f);
    EXPECT_EQ(In(PassKind::Transparent).size(), 20u);
    world.Destroy(&gone->gameObject());
    world.Step(0.02f);  // destroyed with live particles: its quads leave with it
    EXPECT_EQ(In(PassKind::Transparent).size(), 10u);

    // Each case hides the system in one way and then undoes it, so that the cases don't affect
    // each other and each starts from 10 visible quads. The lambdas capture nothing, which lets
    // them be stored as plain function pointers.
    struct Case {
        const char* what;
        void (*hide)(ParticleSystem&, Camera&);
        void (*show)(ParticleSystem&, Camera&);
    };
    const Case cases[] = {
        {"layer not drawn", [](ParticleSystem&, Camera& c) { c.cullingMask = ~(1 << 4); }, [](ParticleSystem&, Camera& c) { c.cullingMask = -1; }},
        {"system disabled", [](ParticleSystem& p, Camera&) { p.setEnabled(false); }, [](ParticleSystem& p, Camera&) { p.setEnabled(true); }},
        {"object inactive", [](ParticleSystem& p, Camera&) { p.gameObject().SetActive(false); },
         [](ParticleSystem& p, Camera&) { p.gameObject().SetActive(true); }},
        {"behind the camera", [](ParticleSystem& p, Camera&) { p.transform().setPosition({0, 0, -30}); },
         [](ParticleSystem& p, Camera&) { p.transform().setPosition({0, 0, 0}); }},
    };
    ps->worldSpace = false;  // so moving the object moves what is drawn
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide(*ps, *camera);
        // The steps in this loop are tiny on purpose. Eight of them add 0.008 s to the 0.04 s
        // already run, far from the half second at which the particles would die and make the
        // hidden case pass for the wrong reason.
        world.Step(0.001f);
        EXPECT_TRUE(In(PassKind::Transparent).empty());
        c.show(*ps, *camera);
        world.Step(0.001f);
        EXPECT_EQ(In(PassKind::Transparent).size(), 10u);
    }
    // Every particle lives half a second: afterwards nothing is left to draw.
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    // The 25 steps above add up to 0.5 s, and with the time that had already passed every particle
    // is beyond its lifetime.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(In(PassKind::Transparent).empty());
    EXPECT_EQ(renderer->stats().particles, 0);
}

} // namespace

// The backend warms its shaders at the first frame that is drawn, before the
// cameras' passes clear it, and never again; a world that draws nothing (the
// headless run) never asks.
TEST_F(RenderSystemTest, TheFirstDrawnFrameWarmsTheBackendUpOnce) {
    Add("box", {0, 0, 0});
    renderer->drawScene = false;
    // A frame with drawing switched off must not use up the single warm-up, which is still due
    // when drawing starts.
    world.Step(1.0f / 60);
    EXPECT_TRUE(backend->warmUps.empty()) << "nothing drawn, nothing warmed";
    renderer->drawScene = true;
    world.Step(1.0f / 60);
    ASSERT_EQ(backend->warmUps.size(), 1u);
    // The size is the screen's, as set in the fixture's constructor.
    EXPECT_EQ(backend->warmUps[0], (std::pair<int, int>{540, 960}));
    EXPECT_TRUE(backend->warmUpAfterBegin) << "between the frame's start and its first camera pass";
    EXPECT_FALSE(backend->draws.empty()) << "the frame itself is drawn as always";
    // Further drawn frames must leave the count at one.
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(backend->warmUps.size(), 1u);
}
