#pragma once
// Appends UI geometry to a draw list in screen pixels, starting a new draw
// command only when the texture, the glyph mode or the clip changes.
#include <memory>

#include "platform/render/DrawList2D.h"

namespace Engine {

class UiMeshBuilder {
public:
    explicit UiMeshBuilder(DrawList2D& list) : list_(list) {}

    void SetClip(bool clip, const Rect& r) { clip_ = clip; clipRect_ = r; }
    bool clipping() const { return clip_; }
    const Rect& clipRect() const { return clipRect_; }

    // Corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const std::shared_ptr<Texture2D>& texture, bool alphaTexture, const Vector2 pos[4], const Vector2 uv[4], uint32_t rgba);
    // A fan around points[0] (radial fills).
    void AddFan(const std::shared_ptr<Texture2D>& texture, const Vector2* pos, const Vector2* uv, int count, uint32_t rgba);
    DrawList2D& list() { return list_; }

private:
    void useCommand(const std::shared_ptr<Texture2D>& texture, bool alphaTexture);
    DrawList2D& list_;
    bool clip_ = false;
    Rect clipRect_;
};

} // namespace Engine
