/*
 * Turns shaped lines into screen-space quads. It works in the element's local units with y
 * pointing up: it finds the top of the text block, steps down line by line, then places glyphs
 * from the baseline. Corners go through the canvas transform and the scale factor last, so
 * rotation and scaling apply to finished quads.
 */
#include "platform/ui/TextMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Engine {

void TextMeshBuilder::Emit(UiMeshBuilder& mesh, const TextLayout& lay, const FontLibrary& lib, const TextMeshParams& p) {
    const Rect r = p.rect;
    const float scale = p.scaleFactor > 0 ? p.scaleFactor : 1.0f;
    // Raster at the size the glyphs take on screen, so they stay sharp at any canvas scale.
    const float sx = std::hypot(p.toCanvas.a, p.toCanvas.b);
    const int px = std::max(1, static_cast<int>(std::lround(p.fontSize * scale * sx)));
    // Font size 14 at scale 1.5 rasters at 21 pixels, so a pixel is 0.667 units and a glyph 12
    // pixels wide takes 8. Dividing by the rounded px keeps the size exact.
    const float unit = p.fontSize / static_cast<float>(px);  // one raster pixel in local units
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    auto toScreen = [&](Vector2 l) { return p.toCanvas.Apply(l) * scale; };

    const float blockH = lay.height();
    const int vAlign = static_cast<int>(anchorYFromTop(p.alignment) * 2);
    // In a rectangle 100 high from y = 0, a block 40 high starts at 100, 70 or 40 for top, middle
    // or bottom.
    const float top = vAlign == 0 ? r.y + r.height : vAlign == 1 ? r.y + r.height * 0.5f + blockH * 0.5f : r.y + blockH;
    for (size_t li = 0; li < lay.lines.size(); ++li) {
        const ShapedLine& line = lay.lines[li];
        const float lineTop = top - lay.lineHeight * static_cast<float>(li);
        // The first line is drawn even if it does not fit, and half a unit of overhang is
        // tolerated. With 30 units of height and lines of 14, top-aligned, the third would end at
        // -12 and is dropped.
        if (p.truncate && li > 0 && lineTop - lay.lineHeight < r.y - 0.5f) break;
        const float baseline = lineTop - lay.ascent;
        const float x0 = r.x + (r.width - line.width) * anchorX(p.alignment);
        for (const ShapedGlyph& g : line.glyphs) {
            if (g.font == ShapedGlyph::kBoxFont) {
                if (g.glyph == 0) continue;
                // No font at all: an outlined box per character.
                const float bw = g.advance * 0.8f, bh = p.fontSize * 0.7f, t = std::max(1.0f / scale, p.fontSize * 0.06f);
                const float bx = x0 + g.x, by = baseline;
                // Bottom, top, left and right strokes; t is at least one screen pixel, so small
                // boxes stay visible.
                const Rect sides[4] = {{bx, by, bw, t}, {bx, by + bh - t, bw, t}, {bx, by, t, bh}, {bx + bw - t, by, t, bh}};
                for (auto& s : sides) {
                    const Vector2 l[4] = {{s.x, s.y}, {s.x, s.y + s.height}, {s.x + s.width, s.y + s.height}, {s.x + s.width, s.y}};
                    Vector2 q[4], uv[4];
                    for (int i = 0; i < 4; ++i) { q[i] = toScreen(l[i]); uv[i] = {0, 0}; }
                    mesh.AddQuad(nullptr, false, q, uv, p.rgba);
                }
                continue;
            }
            const AtlasGlyph& ag = atlas.Get(lib, g.font, g.glyph, px);
            // A negative page means there is no image to draw for this glyph.
            if (ag.page < 0) continue;
            const float gx = x0 + g.x + ag.left * unit;
            const float gyTop = baseline + g.y + ag.top * unit;
            const float gw = static_cast<float>(ag.w) * unit, gh = static_cast<float>(ag.h) * unit;
            // Corners run bottom-left, top-left, top-right, bottom-right; uv below must keep that
            // order, with v0 at the bottom.
            const Vector2 l[4] = {{gx, gyTop - gh}, {gx, gyTop}, {gx + gw, gyTop}, {gx + gw, gyTop - gh}};
            const float ps = static_cast<float>(GlyphAtlas::kPageSize);
            const float u0 = static_cast<float>(ag.x) / ps, u1 = static_cast<float>(ag.x + ag.w) / ps;
            const float v0 = static_cast<float>(ag.y) / ps, v1 = static_cast<float>(ag.y + ag.h) / ps;
            const Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            Vector2 q[4];
            for (int i = 0; i < 4; ++i) q[i] = toScreen(l[i]);
            mesh.AddQuad(atlas.page(ag.page), true, q, uv, p.rgba);
        }
    }
}

} // namespace Engine
