#pragma once
// One font face: FreeType for glyph bitmaps, HarfBuzz for shaping. Sizes are
// applied per call; shaping works in font units (unitsPerEm).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace Engine {

class Font {
public:
    // nullptr (after logging) when the file is missing or not a font.
    static std::unique_ptr<Font> Load(FT_LibraryRec_* library, const std::filesystem::path& file, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    uint32_t GlyphIndex(uint32_t codepoint) const;  // 0 when the face has no glyph
    bool HasGlyph(uint32_t codepoint) const { return GlyphIndex(codepoint) != 0; }

    hb_font_t* hbFont() const { return hb_; }
    FT_FaceRec_* face() const { return face_; }
    float unitsPerEm() const { return upem_; }
    float ascender() const { return ascender_; }    // font units, > 0
    float descender() const { return descender_; }  // font units, < 0
    float lineGap() const { return lineGap_; }
    const std::string& name() const { return name_; }

private:
    Font() = default;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    float upem_ = 1000, ascender_ = 800, descender_ = -200, lineGap_ = 0;
    std::string name_;
};

} // namespace Engine
