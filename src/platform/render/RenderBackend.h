#pragma once
// What the renderer asks of a graphics API. The renderer does the CPU work
// (culling, sorting, matrices) and hands finished lists to a backend: OpenGL in
// the window, a null one headless. Both see exactly the same calls.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Engine {

// How a draw is shaded; the first three match MaterialKind.
enum class ShadeKind : uint8_t { Lit = 0, Unlit = 1, RadialFill = 2, BlobShadow = 3 };

struct DrawItem {
    uint64_t sortKey = 0;            // opaque: state then mesh; blended: far to near
    Matrix4 model{1};
    glm::mat3 normalMatrix{1};
    const Mesh* mesh = nullptr;
    const std::shared_ptr<Texture2D>* texture = nullptr;  // nullptr or empty = white
    Color color;
    Color color2;                    // radial fill: the unfilled colour
    float fillAmount = 1;
    float fillInnerRadius = 0;
    Vector2 uvOffset{0, 0};          // added to the mesh's uv where the texture is sampled
    ShadeKind kind = ShadeKind::Lit;
};

struct LightParams {
    Vector3 direction{0.3f, -0.85f, 0.4f};  // where the light travels (unit)
    Color color{1, 1, 1, 1};
    float intensity = 1;
    Color skyAmbient{0.78f, 0.84f, 0.92f, 1};
    Color groundAmbient{0.6f, 0.56f, 0.52f, 1};
};

struct CameraPass {
    Matrix4 view{1}, projection{1}, viewProjection{1};
    Vector3 position{0, 0, 0};
    Rect pixelRect;
    bool clearColor = true, clearDepth = true;
    Color background;
    LightParams light;
};

enum class PassKind { Opaque, Shadows, Transparent };

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void BeginFrame(int width, int height) = 0;
    virtual void BeginCamera(const CameraPass& pass) = 0;
    virtual void Draw(const CameraPass& pass, PassKind kind, std::span<const DrawItem> items) = 0;
    virtual void DrawOverlay(const DrawList2D& list, int width, int height) = 0;
    // Once, at the first drawn frame (after BeginFrame): a backend whose driver
    // compiles shaders at their first draws makes those draws here.
    virtual void WarmUp(int width, int height) {}
    virtual void EndFrame() = 0;
    // The finished frame's pixels (rows bottom-up); false when the backend has none.
    virtual bool ReadPixels(Texture2D& out) { return false; }
};

} // namespace Engine
