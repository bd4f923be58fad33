/*
 * Turns UTF-8 into positioned glyphs, line by line. Shape decodes the text, splits it at newlines
 * and gives each paragraph to a Paragraph, which finds a bidi level and a font for each character
 * and shapes stretches that share both. The paragraph is first shaped whole to measure it; if it
 * is too wide, it is cut in logical order and each piece is shaped again. placeLine then puts the
 * runs in visual order. Clusters stay indices into the whole paragraph throughout, which ties
 * glyphs back to characters.
 */
#include "platform/text/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

namespace Engine {

namespace {

// A stretch with one bidi level and one font, so that a single HarfBuzz call can shape it. Odd
// levels read right to left.
struct Run {
    int start, end;  // characters [start, end) of the paragraph
    int level;
    int font;
};

struct ShapedRun {
    int level;
    std::vector<ShapedGlyph> glyphs;  // HarfBuzz output order (visual for RTL)
    float width = 0;
};

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

// CJK ideographs, kana and hangul may break between any two characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Characters that should stay with the font of the one before them: spaces, the zero-width joiner
// and non-joiner, and combining marks. A mark taken from another font would fall into a separate
// run and could not be positioned on its letter. Line breaking uses the same test to keep marks
// attached.
bool inheritsFont(char32_t c) {
    if (isSpace(c) || c == 0x200C || c == 0x200D) return true;
    auto cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Bidi levels and font choices for one paragraph, worked out once and reused for each line cut
// from it. It keeps references to the text and the library, so both must outlive it, and the
// library must hold at least one font.
class Paragraph {
public:
    Paragraph(const FontLibrary& fonts, const std::u32string& text, TextDirection dir) : fonts_(fonts), text_(text) {
        const int n = static_cast<int>(text.size());
        levels_.assign(static_cast<size_t>(n), 0);
        fontOf_.assign(static_cast<size_t>(n), 0);
        if (n == 0) return;
        std::vector<FriBidiCharType> types(static_cast<size_t>(n));
        std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
        auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
        fribidi_get_bidi_types(chars, n, types.data());
        fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
        // The base direction goes in as a request and comes back resolved; with Auto, FriBidi
        // derives it from the text. That is why rtl_ is read after the call.
        FriBidiParType base = dir == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL : dir == TextDirection::LeftToRight ? FRIBIDI_PAR_LTR : FRIBIDI_PAR_ON;
        std::vector<FriBidiLevel> lv(static_cast<size_t>(n));
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, lv.data()) == 0) std::fill(lv.begin(), lv.end(), 0);
        rtl_ = FRIBIDI_IS_RTL(base);
        for (int i = 0; i < n; ++i) levels_[static_cast<size_t>(i)] = lv[static_cast<size_t>(i)];
        int prev = -1;
        for (int i = 0; i < n; ++i) {
            char32_t c = text[static_cast<size_t>(i)];
            int f = fonts.FontFor(c);
            // Keeps the previous font only if it has the character; otherwise the normal chain
            // search stands. The previous choice may itself be inherited, so a letter followed by
            // several marks can stay in one run.
            if (prev >= 0 && inheritsFont(c) && fonts.font(prev).HasGlyph(c)) f = prev;
            fontOf_[static_cast<size_t>(i)] = f;
            prev = f;
        }
    }

    bool rtl() const { return rtl_; }

    // Shapes characters [s, e) and returns the runs in logical order. If charAdvance is given,
    // advances are added to it by paragraph index, so it must start zeroed and be as long as the
    // paragraph.
    std::vector<ShapedRun> ShapeRange(int s, int e, float scale, std::vector<float>* charAdvance) const {
        std::vector<ShapedRun> out;
        int i = s;
        while (i < e) {
            int j = i + 1;
            while (j < e && levels_[static_cast<size_t>(j)] == levels_[static_cast<size_t>(i)] && fontOf_[static_cast<size_t>(j)] == fontOf_[static_cast<size_t>(i)]) ++j;
            out.push_back(shapeRun({i, j, levels_[static_cast<size_t>(i)], fontOf_[static_cast<size_t>(i)]}, s, e, scale, charAdvance));
            i = j;
        }
        return out;
    }

private:
    ShapedRun shapeRun(const Run& r, int ctxStart, int ctxEnd, float scale, std::vector<float>* charAdvance) const {
        ShapedRun sr;
        sr.level = r.level;
        const Font& font = fonts_.font(r.font);
        hb_buffer_t* buf = hb_buffer_create();
        // Context from the line, so joining stops at the line's ends.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text_.data()) + ctxStart, ctxEnd - ctxStart,
                            static_cast<unsigned>(r.start - ctxStart), r.end - r.start);
        hb_buffer_guess_segment_properties(buf);
        // Set after the guess so that the bidi level decides: digits inside Hebrew text have an
        // even level and must run left to right.
        hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_shape(font.hbFont(), buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        const float k = scale / font.unitsPerEm();
        float pen = 0;
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph sg;
            sg.font = static_cast<uint16_t>(r.font);
            sg.glyph = info[g].codepoint;
            // HarfBuzz counts clusters from the pointer it was given, which is the line's start;
            // adding ctxStart makes them paragraph indices again.
            sg.cluster = info[g].cluster + static_cast<uint32_t>(ctxStart);
            sg.x = pen + static_cast<float>(pos[g].x_offset) * k;
            sg.y = static_cast<float>(pos[g].y_offset) * k;
            sg.advance = static_cast<float>(pos[g].x_advance) * k;
            pen += sg.advance;
            // A ligature's whole advance lands on its first character and the others keep 0, while
            // a letter and its marks add up.
            if (charAdvance && sg.cluster < charAdvance->size()) (*charAdvance)[sg.cluster] += sg.advance;
            sr.glyphs.push_back(sg);
        }
        sr.width = pen;
        hb_buffer_destroy(buf);
        return sr;
    }

    const FontLibrary& fonts_;
    const std::u32string& text_;
    std::vector<int> levels_;
    std::vector<int> fontOf_;
    bool rtl_ = false;
};

// Runs in logical order to visual order (the reversal rule over levels).
void reorderRuns(std::vector<ShapedRun>& runs) {
    if (runs.empty()) return;
    // With no odd level, minOdd stays at 1000 and nothing is reversed. For runs A B C D at levels
    // 0 1 2 1, the pass at level 2 reverses C alone, and the pass at level 1 turns B C D into D C
    // B, giving A D C B. Only runs move, since the glyphs inside them are already in visual order.
    int maxLevel = 0, minOdd = 1000;
    for (auto& r : runs) {
        maxLevel = std::max(maxLevel, r.level);
        if (r.level & 1) minOdd = std::min(minOdd, r.level);
    }
    for (int level = maxLevel; level >= minOdd && level > 0; --level) {
        size_t i = 0;
        while (i < runs.size()) {
            if (runs[i].level < level) { ++i; continue; }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
            i = j;
        }
    }
}

// Joins the runs into one line starting at x 0. The text must be the whole paragraph, as clusters
// index into it, even when the runs cover only part of it.
ShapedLine placeLine(std::vector<ShapedRun> runs, const std::u32string& text, bool rtl) {
    reorderRuns(runs);
    ShapedLine line;
    line.rtl = rtl;
    float pen = 0;
    for (auto& r : runs) {
        // Glyph x is already relative to its run's start.
        for (auto g : r.glyphs) {
            g.x += pen;
            line.glyphs.push_back(g);
        }
        pen += r.width;
    }
    // Width without the spaces at the visual ends.
    float left = 0, right = pen;
    // Both ends are trimmed because the trailing space of a right-to-left line appears at the
    // left. The glyphs are then shifted so that the visible text starts at 0; the spaces stay in
    // the list, outside the width.
    for (auto& g : line.glyphs) { if (g.cluster < text.size() && isSpace(text[g.cluster])) left += g.advance; else break; }
    for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend(); ++it) { if (it->cluster < text.size() && isSpace(text[it->cluster])) right -= it->advance; else break; }
    if (left > 0)
        for (auto& g : line.glyphs) g.x -= left;
    // On a line of nothing but spaces both loops take off the full width, so the difference is
    // negative and is clamped to 0.
    line.width = std::max(0.0f, right - left);
    return line;
}

void layoutBoxes(const std::u32string& para, const TextStyle& st, TextLayout& out) {
    // No font at all: one box per character, left to right, so the player still sees something.
    ShapedLine line;
    float pen = 0;
    for (size_t i = 0; i < para.size(); ++i) {
        ShapedGlyph g;
        g.font = ShapedGlyph::kBoxFont;
        g.cluster = static_cast<uint32_t>(i);
        g.x = pen;
        g.advance = st.fontSize * (isSpace(para[i]) ? 0.3f : 0.6f);
        g.glyph = isSpace(para[i]) ? 0 : 1;
        pen += g.advance;
        // Breaks at any character, not at words. With font size 10 and wrap width 15, letters are
        // 6 wide: two fit in 12, the third would reach 18 and starts the next line. A box wider
        // than the limit still gets a line.
        if (st.wrapWidth > 0 && pen > st.wrapWidth && !line.glyphs.empty()) {
            line.width = g.x;
            out.lines.push_back(std::move(line));
            line = {};
            pen = g.advance;
            g.x = 0;
        }
        line.glyphs.push_back(g);
    }
    line.width = pen;
    out.lines.push_back(std::move(line));
}

} // namespace

std::u32string TextShaper::DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // Checked before the continuation bytes are read, so the loop below cannot run past the
        // end of the string.
        if (i + static_cast<size_t>(extra) >= s.size()) {  // cut off mid-character
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte and a valid
        // character there is kept. A good pair such as C3 A9 gives (3 << 6) | 0x29, which is
        // U+00E9.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

TextLayout TextShaper::Shape(const FontLibrary& fonts, const std::string& utf8, const TextStyle& st) {
    TextLayout out;
    const std::u32string all = DecodeUtf8(utf8);
    if (!fonts.empty()) {
        const Font& primary = fonts.font(0);
        const float k = st.fontSize / primary.unitsPerEm();
        out.ascent = primary.ascender() * k;
        // The descender is negative, so subtracting it adds height: 800 and -200 in an em of 1000
        // at size 14 give 14 before spacing. The first font sets this for the whole text, so lines
        // stay evenly spaced when fallback fonts appear.
        out.lineHeight = (primary.ascender() - primary.descender() + primary.lineGap()) * k * st.lineSpacing;
    } else {
        out.ascent = st.fontSize * 0.8f;
        out.lineHeight = st.fontSize * 1.2f * st.lineSpacing;
    }

    size_t ps = 0;
    // Less-or-equal lets empty text produce one empty line, and a final newline add an empty line
    // after it.
    while (ps <= all.size()) {
        size_t pe = all.find(U'\n', ps);
        if (pe == std::u32string::npos) pe = all.size();
        std::u32string para = all.substr(ps, pe - ps);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        ps = pe + 1;

        if (fonts.empty()) {
            layoutBoxes(para, st, out);
        } else {
            Paragraph p(fonts, para, st.direction);
            const int n = static_cast<int>(para.size());
            std::vector<float> adv(para.size(), 0.0f);
            auto runs = p.ShapeRange(0, n, st.fontSize, &adv);
            float total = 0;
            for (auto& r : runs) total += r.width;
            if (st.wrapWidth <= 0 || total <= st.wrapWidth) {
                out.lines.push_back(placeLine(std::move(runs), para, p.rtl()));
            } else {
                // Greedy breaking over logical characters; each line is shaped again on its own.
                int start = 0;
                while (start < n) {
                    float w = 0;
                    int lastBreak = -1;  // break before this character
                    int i = start;
                    for (; i < n; ++i) {
                        char32_t c = para[static_cast<size_t>(i)];
                        // Remembers the latest place to break: after a space, or on either side of
                        // a character that breaks anywhere.
                        if (i > start && (isSpace(para[static_cast<size_t>(i - 1)]) || breaksAnywhere(c) || breaksAnywhere(para[static_cast<size_t>(i - 1)]))) lastBreak = i;
                        // Spaces may hang past the limit, since placeLine trims them. A line takes
                        // at least one character however wide it is, or the loop would never
                        // advance. With advances of 10 and a limit of 50, "aaa bbb" overflows at
                        // index 5 and breaks at index 4.
                        if (!isSpace(c) && w + adv[static_cast<size_t>(i)] > st.wrapWidth && i > start) break;
                        w += adv[static_cast<size_t>(i)];
                    }
                    // Takes the rest if it fitted, else the last break opportunity, else cuts the
                    // word where it overflowed.
                    int end = i >= n ? n : (lastBreak > start ? lastBreak : i);
                    // A forced break never separates a mark from its letter (Thai vowels and tones).
                    while (end < n && end > start + 1 && inheritsFont(para[static_cast<size_t>(end)]) && !isSpace(para[static_cast<size_t>(end)])) --end;
                    // Shaped again because letters at the cut may join or kern differently. The
                    // break was chosen from the whole paragraph's advances, so the final width can
                    // differ slightly from the sum used there.
                    out.lines.push_back(placeLine(p.ShapeRange(start, end, st.fontSize, nullptr), para, p.rtl()));
                    start = end;
                    while (start < n && isSpace(para[static_cast<size_t>(start)])) ++start;
                }
            }
        }
        if (pe == all.size()) break;
    }
    for (auto& l : out.lines) out.width = std::max(out.width, l.width);
    return out;
}

} // namespace Engine
