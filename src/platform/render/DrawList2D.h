#pragma once
// Screen-space triangles for the UI and world labels, in pixels (origin at the
// bottom-left). The UI fills the world's UiDrawQueue service during the Render
// phase (hook order < 0); the renderer draws and clears it (hook order 0).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Texture2D.h"

namespace Engine {

struct Vertex2D {
    float x, y;    // pixels
    float u, v;    // texture coordinates, (0,0) bottom-left
    uint32_t rgba; // straight alpha, r in the low byte (see packColor)
};

struct DrawCmd2D {
    std::shared_ptr<Texture2D> texture;  // nullptr = white
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Rect clipRect;       // pixels, when clip is set (scroll views, masks)
    bool alphaTexture = false;  // texture's red channel is coverage (glyph atlases)
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCmd2D> commands;
    void clear() { vertices.clear(); indices.clear(); commands.clear(); }
};

inline uint32_t packColor(const Color& c) {
    auto b = [](float v) { return static_cast<uint32_t>((v < 0 ? 0 : v > 1 ? 1 : v) * 255.0f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// World service: the overlay lists of this frame, drawn after the 3D scene in order.
struct UiDrawQueue {
    std::vector<DrawList2D> lists;
};

} // namespace Engine
