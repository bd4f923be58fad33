/*
 * Turns a glyph at a pixel size into a rectangle in a shared texture page, rasterising it on the
 * first request and answering from a map afterwards. Get builds the key, renders through FreeType,
 * asks place for room and copies the coverage in. Pages fill in horizontal shelves, and just the
 * newest page takes new glyphs.
 */
#include "platform/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/core/Log.h"

namespace Engine {

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

bool GlyphAtlas::place(int w, int h, int& pageIndex, int& x, int& yTop) {
    // One free pixel is kept on each side, so the largest bitmap that fits is 1022 by 1022.
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    // The first try uses the newest page; if that is full, the second opens a fresh one, where a
    // bitmap that passed the size check fits.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() || attempt == 1) {
            Page p;
            p.texture = std::make_shared<Texture2D>(kPageSize, kPageSize, Color(0, 0, 0, 0));
            p.texture->name = "glyph atlas " + std::to_string(pages_.size());
            pages_.push_back(std::move(p));
        }
        Page& p = pages_.back();
        // Starts a new shelf below the tallest glyph of the current one. After a first glyph of 20
        // by 30 at (1, 1), the next goes to x 22, and the next shelf starts at row 32.
        if (p.shelfX + w + 1 > kPageSize) { p.shelfX = 1; p.shelfY += p.shelfH + 1; p.shelfH = 0; }
        if (p.shelfY + h + 1 > kPageSize) continue;
        x = p.shelfX;
        yTop = p.shelfY;
        p.shelfX += w + 1;
        p.shelfH = std::max(p.shelfH, h);
        pageIndex = static_cast<int>(pages_.size()) - 1;
        return true;
    }
    return false;
}

const AtlasGlyph& GlyphAtlas::Get(const FontLibrary& fonts, int font, uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = (static_cast<uint64_t>(fonts.id() & 0xFFF) << 52) | (static_cast<uint64_t>(font & 0xFF) << 44) |
                         (static_cast<uint64_t>(pixelSize) << 32) | glyph;
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    // The entry is stored before rendering, so a failure is cached as page -1 and is neither
    // retried nor logged again. References into an unordered_map survive rehashing, so the
    // returned one stays valid as glyphs are added.
    AtlasGlyph& out = glyphs_[key];
    if (font < 0 || font >= fonts.fontCount()) return out;
    FT_Face face = fonts.font(font).face();
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return out;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Log::warn("text: glyph {} of {} could not be rasterised", glyph, fonts.font(font).name());
        return out;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    out.left = static_cast<float>(face->glyph->bitmap_left);
    out.top = static_cast<float>(face->glyph->bitmap_top);
    if (w == 0 || h == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
    int page = 0, x = 0, yTop = 0;
    if (!place(w, h, page, x, yTop)) {
        Log::warn("text: glyph of {} px does not fit an atlas page", pixelSize);
        return out;
    }
    Texture2D& tex = *pages_[static_cast<size_t>(page)].texture;
    auto& px = tex.mutablePixels();
    // FreeType rows run top-down; the texture's rows run bottom-up.
    for (int r = 0; r < h; ++r) {
        // Rows are pitch bytes apart, which can be more than the width.
        const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
        const int ty = kPageSize - 1 - (yTop + r);
        uint8_t* dst = px.data() + (static_cast<size_t>(ty) * kPageSize + static_cast<size_t>(x)) * 4;
        for (int c = 0; c < w; ++c) {
            const uint8_t v = src[c];
            dst[c * 4 + 0] = dst[c * 4 + 1] = dst[c * 4 + 2] = dst[c * 4 + 3] = v;
        }
    }
    out.page = page;
    out.x = x;
    // Bottom edge of the rectangle: with yTop 1 and h 30, the loop fills texture rows 1022 down to
    // 993, and y is 993.
    out.y = kPageSize - (yTop + h);
    out.w = w;
    out.h = h;
    return out;
}

uint64_t GlyphAtlas::Coverage(const AtlasGlyph& g) const {
    if (g.page < 0) return 0;
    const auto& px = pages_.at(static_cast<size_t>(g.page)).texture->pixels();
    uint64_t sum = 0;
    for (int y = g.y; y < g.y + g.h; ++y)
        for (int x = g.x; x < g.x + g.w; ++x) sum += px[(static_cast<size_t>(y) * kPageSize + static_cast<size_t>(x)) * 4];
    return sum;
}

} // namespace Engine
