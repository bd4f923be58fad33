/*
 * Opens one face of a font file with FreeType, wraps it in a HarfBuzz font for shaping and records
 * its metrics in font units. Load is the one way to get an instance, which then owns both handles
 * until its destructor releases them. The FreeType library passed in must outlive the font.
 */
#include "platform/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include "platform/core/Log.h"

namespace Engine {

std::unique_ptr<Font> Font::Load(FT_LibraryRec_* library, const std::filesystem::path& file, int faceIndex) {
    if (!library) return nullptr;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::warn("text: font file {} is missing", file.string());
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), faceIndex, &face) != 0 || !face) {
        Log::warn("text: {} (face {}) is not a readable font", file.string(), faceIndex);
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->face_ = face;
    // Shaping in font units keeps layout independent of the pixel size we rasterise at.
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    f->hb_ = hb_font_create(hbFace);  // HarfBuzz's own OpenType metrics, unhinted
    hb_face_destroy(hbFace);
    // A face without scalable outlines can report 0 units per em; 1000 stands in, because the text
    // shaper divides by this value.
    f->upem_ = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    // With the scale equal to the em, HarfBuzz positions come out in font units: at 2048 units, an
    // advance of 1024 is half an em.
    hb_font_set_scale(f->hb_, static_cast<int>(f->upem_), static_cast<int>(f->upem_));
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(f->hb_, &ext)) {
        f->ascender_ = static_cast<float>(ext.ascender);
        f->descender_ = static_cast<float>(ext.descender);
        f->lineGap_ = static_cast<float>(ext.line_gap);
    } else {
        f->ascender_ = face->ascender;
        f->descender_ = face->descender;
    }
    f->name_ = file.filename().string() + (faceIndex ? "#" + std::to_string(faceIndex) : "");
    return f;
}

Font::~Font() {
    if (hb_) hb_font_destroy(hb_);
    if (face_) FT_Done_Face(face_);
}

uint32_t Font::GlyphIndex(uint32_t cp) const { return face_ ? FT_Get_Char_Index(face_, cp) : 0; }

} // namespace Engine
