/*
 * Draws a world from a hook on its Render phase. RenderFrame gathers the enabled cameras in depth
 * order and the first enabled light, runs drawCamera for each camera, then sends the queued UI
 * lists on top. drawCamera drops what the layer mask or the frustum excludes, writes the rest as
 * DrawItems with 64-bit sort keys, and sorts them once so that opaque and blended draws fall apart
 * into two lists. The item vectors are members reused from camera to camera, so they are cleared
 * on each pass.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Camera.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

namespace {

constexpr float kBlobSpread = 1.35f;   // shadow half-axes against the object's own
constexpr float kBlobSoftness = 0.1f;  // the least half-width of a shadow, for thin things

// The six clip planes of a view-projection matrix, pointing inwards. A visible point has -w <= x
// <= w, so row 3 plus or minus row 0 gives two planes, and likewise for y and z. They are not
// normalised, which is fine because Overlaps compares two values of the same scale.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores columns first, so a row has to be gathered across the four columns.
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // `r` is how far the box reaches along the plane's normal. With normal (1,0,0), w = 5 and
    // centre x = -6 the distance is -1: half-width 0.5 is outside, half-width 2 still overlaps. A
    // box near a frustum corner may pass while outside, which costs a draw but loses nothing
    // visible.
    bool Overlaps(const Vector3& c, const Vector3& e) const {
        for (auto& p : planes) {
            Vector3 n(p);
            float r = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
            if (glm::dot(n, c) + p.w < -r) return false;
        }
        return true;
    }
};

// Cuts the texture's address to 22 bits for the opaque sort key. It serves only to bring equal
// textures together, so a clash between two textures changes the grouping and not the picture.
uint64_t textureBits(const std::shared_ptr<Texture2D>* t) {
    if (!t || !*t) return 0;
    return (reinterpret_cast<uintptr_t>(t->get()) >> 4) & 0x3FFFFF;
}

// Sorts small key and index pairs instead of whole DrawItems. The index breaks ties, so items with
// equal keys keep the order they were added in. `src` and `dst` must be different vectors.
void sortInto(std::vector<DrawItem>& src, std::vector<std::pair<uint64_t, uint32_t>>& keys, std::vector<DrawItem>& dst) {
    keys.clear();
    for (uint32_t i = 0; i < src.size(); ++i) keys.push_back({src[i].sortKey, i});
    std::sort(keys.begin(), keys.end());
    dst.clear();
    for (auto& k : keys) dst.push_back(src[k.second]);
}

// The particle sprite: a white disc whose alpha falls off softly towards the rim
// (solid to 30% of the radius, smooth to nothing at the edge, a clear border so
// clamped sampling never bleeds). Made once, from pixels.
const std::shared_ptr<Texture2D>& particleSprite() {
    static const std::shared_ptr<Texture2D> t = [] {
        constexpr int n = 64;
        auto tex = std::make_shared<Texture2D>(n, n, Color(1, 1, 1, 0));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / (n * 0.5f) - 1, dy = (y + 0.5f) / (n * 0.5f) - 1;
                // The factor 32 / 31 puts r = 1 one pixel inside the image. The leftmost pixel of
                // a middle row has r of about 1.016, so its alpha is 0.
                const float r = std::sqrt(dx * dx + dy * dy) * (n * 0.5f) / (n * 0.5f - 1);
                const float k = std::clamp((r - 0.3f) / 0.7f, 0.0f, 1.0f);
                // Smoothstep, inverted: r = 0.65 gives k = 0.5 and an alpha of 0.5.
                tex->SetPixel(x, y, Color(1, 1, 1, 1 - k * k * (3 - 2 * k)));
            }
        tex->name = "particle sprite";
        return tex;
    }();
    return t;
}

const std::shared_ptr<Texture2D>& placeholderTexture() {
    static const std::shared_ptr<Texture2D> t = Texture2D::Placeholder();
    return t;
}

} // namespace

// A null backend is replaced by the headless one, so the calls on backend_ need no test.
RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world), backend_(backend ? std::move(backend) : std::make_unique<NullRenderBackend>()) {
    hook_ = world_.AddHook(Phase::Render, [this] { RenderFrame(); }, 0);
}

// The hook captured a raw `this`; left in place, the world would call into a destroyed object.
RenderSystem::~RenderSystem() { world_.RemoveHook(hook_); }

RenderSystem& RenderSystem::Install(World& world, std::unique_ptr<RenderBackend> backend) {
    return world.setService(std::make_shared<RenderSystem>(world, std::move(backend)));
}

void RenderSystem::RenderFrame() {
    stats_ = {};
    if (!drawScene) {
        // The queued UI lists are dropped even when nothing is drawn, otherwise they would pile up
        // and appear together once drawing resumes.
        if (auto* queue = world_.service<UiDrawQueue>()) queue->lists.clear();
        return;
    }
    const int w = Screen::width(), h = Screen::height();
    backend_->BeginFrame(w, h);
    if (!warmed_) {
        // Drivers compile their shader variants at a program's first draws. The
        // first drawn frame is the start-up screen's, which waits for the SDK
        // anyway; without this the first store frame would pay for all of them.
        warmed_ = true;
        backend_->WarmUp(w, h);
    }
    auto& reg = RenderRegistry::Of(world_);
    cameras_.clear();
    for (Camera* c : reg.cameras())
        if (c->isActiveAndEnabled()) cameras_.push_back(c);
    // Insertion sort: a handful of cameras, stable, and no scratch allocation.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);
    // One light serves the whole frame: the first enabled one in registry order. With none, the
    // pass keeps the defaults of LightParams and no blob shadows are made.
    const Light* light = nullptr;
    for (Light* l : reg.lights())
        if (l->isActiveAndEnabled()) { light = l; break; }

    if (cameras_.empty()) {
        // Nothing looks at the world: still clear, so the window never shows garbage.
        CameraPass pass;
        pass.pixelRect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
        pass.background = Color::fromHex(0x202028);
        backend_->BeginCamera(pass);
    }
    for (Camera* c : cameras_) drawCamera(*c, light);

    if (auto* queue = world_.service<UiDrawQueue>()) {
        for (auto& list : queue->lists)
            if (!list.commands.empty()) {
                backend_->DrawOverlay(list, w, h);
                ++stats_.overlayLists;
            }
        queue->lists.clear();
    }
    backend_->EndFrame();
}

// Adds to the frame's stats rather than setting them, since it runs once per camera and
// RenderFrame did the reset.
void RenderSystem::drawCamera(Camera& camera, const Light* light) {
    ++stats_.cameras;
    CameraPass pass;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.viewProjection = pass.projection * pass.view;
    pass.position = camera.transform().position();
    pass.pixelRect = camera.pixelRect();
    pass.clearColor = camera.clearFlags == CameraClearFlags::SolidColor;
    // Any flag but Nothing clears depth, while only SolidColor clears colour, so a camera can draw
    // over an earlier one's picture with fresh depth.
    pass.clearDepth = camera.clearFlags != CameraClearFlags::Nothing;
    pass.background = camera.backgroundColor;
    bool blobs = false;
    float planeY = 0, blobStrength = 0;
    if (light) {
        pass.light.direction = light->transform().forward();
        pass.light.color = light->color;
        pass.light.intensity = light->intensity;
        pass.light.skyAmbient = light->skyAmbient;
        pass.light.groundAmbient = light->groundAmbient;
        blobs = light->shadows == LightShadows::Blob && light->shadowStrength > 0;
        planeY = light->shadowPlaneHeight;
        blobStrength = light->shadowStrength;
    }
    backend_->BeginCamera(pass);

    const Frustum frustum(pass.viewProjection);
    const Vector3 camFwd = camera.transform().forward();
    const Quaternion camRot = camera.transform().rotation();
    // The floor keeps the divisions by `far` below from dividing by zero.
    const float far = std::max(camera.farClipPlane, 1e-3f);
    // Static because DrawItems hold bare pointers to the mesh and to the shared_ptr, which have to
    // outlive the Draw calls.
    static const std::shared_ptr<Mesh> blobMesh = Mesh::Plane();
    static const std::shared_ptr<Texture2D> noTexture;

    items_.clear();
    shadows_.clear();
    for (MeshRenderer* r : RenderRegistry::Of(world_).renderers()) {
        ++stats_.considered;
        if (!camera.DrawsLayer(r->effectiveLayer())) {
            ++stats_.layerSkipped;
            continue;
        }
        const std::shared_ptr<Mesh>& mesh = r->ResolvedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Matrix4 model;
        if (r->billboard()) {
            const Transform& t = r->transform();
            // Takes position and scale from the object but rotation from the camera, so the
            // object's own rotation has no effect.
            model = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(camRot) * glm::scale(Matrix4(1), t.lossyScale());
        } else {
            model = r->transform().localToWorldMatrix();
        }
        const Vector2 extra = r->extraScale();
        if (extra.x != 1 || extra.y != 1) model = model * glm::scale(Matrix4(1), Vector3(extra, 1));

        const glm::mat3 m3(model);
        const float det = glm::determinant(m3);
        const Bounds& b = mesh->bounds();
        const Vector3 centre = Vector3(model * Vector4(b.center, 1));
        // Absolute values turn the rotated box into a world-aligned one that encloses it: a unit
        // box turned 45 degrees about y gets half sizes of about 0.707 in x and z.
        const glm::mat3 absM(glm::abs(m3[0]), glm::abs(m3[1]), glm::abs(m3[2]));
        const Vector3 ext = absM * b.extents;
        // A scale of zero on some axis makes the determinant vanish, and the inverse taken for the
        // normal matrix would not exist.
        if (std::fabs(det) < 1e-12f || !frustum.Overlaps(centre, ext)) {
            ++stats_.culled;
            continue;
        }
        DrawItem it;
        it.model = model;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale,
        // where the model matrix itself would tilt them.
        it.normalMatrix = glm::transpose(glm::inverse(m3));
        it.mesh = mesh.get();
        it.color = r->color;
        it.color2 = r->fillBackColor;
        it.fillAmount = r->fillAmount;
        it.fillInnerRadius = r->fillInnerRadius;
        it.uvOffset = r->textureOffset;
        it.kind = static_cast<ShadeKind>(r->kind);
        it.texture = mesh->placeholder() ? &placeholderTexture() : &r->ResolvedTexture();
        if (r->blends()) {
            // Depth is measured along the view direction, not as straight-line distance. With a
            // far plane of 100, an item at depth 50 gets a smaller key than one at 25 and so is
            // drawn first.
            const float d = glm::dot(centre - pass.position, camFwd);
            const auto q = static_cast<uint64_t>(std::clamp(d / far, 0.0f, 1.0f) * 4294967295.0f);
            // Shifts the signed order into 16 unsigned bits: -1 becomes 32767, 0 becomes 32768.
            // Orders beyond either end are clamped and tie.
            const auto order = static_cast<uint64_t>(std::clamp(r->sortingOrder + 32768, 0, 65535));
            it.sortKey = (order << 32) | (0xFFFFFFFFull - q);
            it.sortKey |= 1ull << 63;  // marks blended, split below
        } else {
            // Kind sits in bits 61-62, texture in 39-60 and mesh id in 0-38, so draws group by
            // shading, then texture, then mesh. Bit 63 stays clear, which is what the split below
            // looks for.
            it.sortKey = (static_cast<uint64_t>(it.kind) << 61) | (textureBits(it.texture) << 39) | (mesh->id() & 0x7FFFFFFFFFull);
            // Flat things such as floors cast no blob. An object culled above has already left the
            // loop, so its shadow goes with it.
            if (blobs && r->castShadows && ext.y > 0.05f) {
                // A soft disc under the object, nudged away from the light by its height.
                const float height = std::max(centre.y - planeY, 0.0f);
                Vector3 dir = pass.light.direction;
                Vector2 slide(0);
                // A light close to horizontal would throw the shadow very far, so it gets no
                // slide. For direction (0.3, -0.85, 0.4) and height 1 the slide is about (0.12,
                // 0.16).
                if (dir.y < -0.1f) slide = Vector2(dir.x, dir.z) * (height / -dir.y) * 0.35f;
                // Its outline on the floor, as a soft ellipse: the object's three half-axes
                // laid flat give the ellipse's shape (M = sum of a a^T), and the unit disc is
                // stretched by the square root of M. A long shelf or a wall gets a long shadow
                // along its base, not a disc as wide as its longest side.
                glm::mat2 shape(kBlobSoftness * kBlobSoftness);
                for (int i = 0; i < 3; ++i) {
                    // Column i of `m3` is the object's local axis i in world space; leaving out y
                    // lays it on the floor.
                    const Vector2 a = Vector2(m3[i].x, m3[i].z) * b.extents[i];
                    shape += glm::outerProduct(a, a);
                }
                // Closed form for the square root of a symmetric 2x2 matrix: (M + sqrt(det) I) /
                // t. For a diagonal of 4 and 1, rootDet is 2 and t is 3, giving 2 and 1. The
                // softness term already in `shape` keeps t above zero.
                const float rootDet = std::sqrt(std::max(glm::determinant(shape), 0.0f));
                const float t = std::sqrt(shape[0][0] + shape[1][1] + 2 * rootDet);
                // The factor 2 is there because the plane mesh reaches only 0.5 from its centre.
                const glm::mat2 half = (shape + glm::mat2(rootDet)) * (kBlobSpread * 2 / t);
                Matrix4 flat(1);
                flat[0] = Vector4(half[0].x, 0, half[0].y, 0);
                flat[2] = Vector4(half[1].x, 0, half[1].y, 0);
                DrawItem s;
                // Lifted by 0.01 so the disc does not fight for depth with a floor at exactly
                // planeY.
                s.model = glm::translate(Matrix4(1), Vector3(centre.x + slide.x, planeY + 0.01f, centre.z + slide.y)) * flat;
                s.mesh = blobMesh.get();
                s.texture = &noTexture;
                s.color = Color(0.12f, 0.1f, 0.16f, blobStrength);
                s.kind = ShadeKind::BlobShadow;
                shadows_.push_back(s);
            }
        }
        items_.push_back(it);
    }
    // Particles: a camera-facing quad each, blended and sorted with the other blended draws.
    static const std::shared_ptr<Mesh> particleQuad = Mesh::Quad();
    const glm::mat3 camBasis = glm::mat3_cast(camRot);
    const Vector3 camRight = camBasis[0], camUp = camBasis[1];
    // The same order value a renderer with sortingOrder 0 gets, so particles share that band.
    const uint64_t particleOrder = 32768ull << 32;
    for (ParticleSystem* ps : RenderRegistry::Of(world_).particleSystems()) {
        ++stats_.considered;
        if (!camera.DrawsLayer(ps->gameObject().layer())) {
            ++stats_.layerSkipped;
            continue;
        }
        const std::vector<Particle>& live = ps->particles();
        if (live.empty()) continue;
        const bool local = !ps->worldSpace;
        const Matrix4 toWorld = local ? ps->transform().localToWorldMatrix() : Matrix4(1);
        for (const Particle& p : live) {
            // Alpha below one step of an 8-bit channel would not show.
            if (p.size <= 0 || p.color.a < 1.0f / 255) continue;
            const Vector3 pos = local ? Vector3(toWorld * Vector4(p.position, 1)) : p.position;
            // A quad turned any way fits in a box of 0.71 of its size each side of the centre.
            const float reach = p.size * 0.71f;
            if (!frustum.Overlaps(pos, Vector3(reach))) {
                ++stats_.culled;
                continue;
            }
            // Size is folded into the sine and cosine, so the two axes below come out scaled. In
            // local space the object's scale moves the particles apart but does not enlarge them.
            const float a = p.rotation * Math::kDeg2Rad, c = std::cos(a) * p.size, s = std::sin(a) * p.size;
            DrawItem it;
            // At 90 degrees c is 0, so the quad's x axis becomes camera up and its y axis camera
            // left.
            it.model[0] = Vector4(camRight * c + camUp * s, 0);
            it.model[1] = Vector4(camUp * c - camRight * s, 0);
            it.model[2] = Vector4(camFwd, 0);
            it.model[3] = Vector4(pos, 1);
            it.mesh = particleQuad.get();
            it.texture = &particleSprite();
            it.color = p.color;
            it.kind = ShadeKind::Unlit;
            const float d = glm::dot(pos - pass.position, camFwd);
            const auto q = static_cast<uint64_t>(std::clamp(d / far, 0.0f, 1.0f) * 4294967295.0f);
            it.sortKey = (1ull << 63) | particleOrder | (0xFFFFFFFFull - q);
            items_.push_back(it);
            ++stats_.particles;
        }
    }

    // Split: opaque first (keys without the top bit), then the blended ones.
    opaque_.clear();
    transparent_.clear();
    sortInto(items_, keys_, opaque_);
    size_t split = 0;
    while (split < opaque_.size() && !(opaque_[split].sortKey >> 63)) ++split;
    // The tail is copied out before the resize cuts it off.
    transparent_.assign(opaque_.begin() + static_cast<long>(split), opaque_.end());
    opaque_.resize(split);

    stats_.opaque += static_cast<int>(opaque_.size());
    stats_.shadows += static_cast<int>(shadows_.size());
    stats_.transparent += static_cast<int>(transparent_.size());
    // Blended draws go last so that they mix with the opaque picture and the shadows already on
    // it.
    backend_->Draw(pass, PassKind::Opaque, opaque_);
    if (!shadows_.empty()) backend_->Draw(pass, PassKind::Shadows, shadows_);
    if (!transparent_.empty()) backend_->Draw(pass, PassKind::Transparent, transparent_);
}

} // namespace Engine
