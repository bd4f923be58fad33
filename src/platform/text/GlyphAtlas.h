#pragma once
// Glyph bitmaps rasterised by FreeType on demand and packed into atlas
// textures (coverage in every channel; draw commands set alphaTexture). A
// full page opens another. One atlas serves every font library.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture2D.h"
#include "platform/text/FontLibrary.h"

namespace Engine {

struct AtlasGlyph {
    int page = -1;             // -1: nothing to draw (spaces)
    int x = 0, y = 0, w = 0, h = 0;  // pixels in the page, y from the bottom
    float left = 0, top = 0;   // bitmap offset from the pen at the baseline, pixels (top > 0 is up)
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static GlyphAtlas& Shared();

    const AtlasGlyph& Get(const FontLibrary& fonts, int font, uint32_t glyph, int pixelSize);
    const std::shared_ptr<Texture2D>& page(int index) const { return pages_.at(static_cast<size_t>(index)).texture; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    size_t glyphCount() const { return glyphs_.size(); }
    // Sum of coverage (0..255) inside a glyph's rectangle: zero means it drew nothing.
    uint64_t Coverage(const AtlasGlyph& g) const;

private:
    struct Page {
        std::shared_ptr<Texture2D> texture;
        int shelfX = 1, shelfY = 1, shelfH = 0;  // packing from the top-left, in top-down rows
    };
    bool place(int w, int h, int& page, int& x, int& yTop);

    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    std::vector<Page> pages_;
};

} // namespace Engine
