#pragma once
// Shaped, line-broken text in visual order, ready to be drawn. Units are the
// text's own (font size = em); y grows upwards, each line's baseline at y = 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

struct ShapedGlyph {
    static constexpr uint16_t kBoxFont = 0xFFFF;  // no font at all: draw a box
    uint16_t font = 0;       // index in the font library's chain
    uint32_t glyph = 0;      // glyph id in that font
    float x = 0, y = 0;      // origin of the glyph on its line
    float advance = 0;
    uint32_t cluster = 0;    // index of the first character (code point) it shows
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;  // left to right on screen
    float width = 0;                  // without trailing spaces
    bool rtl = false;                 // paragraph direction (for natural alignment)
};

struct TextLayout {
    std::vector<ShapedLine> lines;
    float lineHeight = 0;  // baseline to baseline
    float ascent = 0;      // top of a line to its baseline
    float width = 0;       // widest line
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
    size_t glyphCount() const {
        size_t n = 0;
        for (auto& l : lines) n += l.glyphs.size();
        return n;
    }
};

} // namespace Engine
