/*
 * Follows text from UTF-8 bytes to shaped glyphs, atlas images and finally quads in a draw list.
 * Most tests need no UI world: they shape a string and look at glyph ids, fonts, x positions and
 * line widths. A glyph's cluster is its index into the code points from DecodeUtf8, which is how
 * the tests get from a glyph back to its character. The component test at the end of the chain
 * runs the same path through a Text in a stepped world.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestWorld.h"
#include "platform/core/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeshBuilder.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Engine::Testing {

namespace {

// Sets no wrap width; tests about line breaking fill in a TextStyle themselves. Null fonts means
// the default library.
TextLayout Shape(const std::string& s, float size = 32, TextDirection dir = TextDirection::Auto, const FontLibrary* fonts = nullptr) {
    TextStyle st;
    st.fontSize = size;
    st.direction = dir;
    return TextShaper::Shape(fonts ? *fonts : FontLibrary::Default(), s, st);
}

// The code-point index of each glyph, left to right on screen.
std::vector<uint32_t> VisualClusters(const ShapedLine& line) {
    // Sorts a copy, so the line keeps its own glyph order. The stable sort leaves glyphs with
    // equal x, such as a mark on its letter, in the order they were shaped.
    auto glyphs = line.glyphs;
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.x < b.x; });
    std::vector<uint32_t> out;
    for (auto& g : glyphs) out.push_back(g.cluster);
    return out;
}

// Looks the index up in the default library, so it suits only glyphs that were shaped with that
// library.
const Font& FontOf(const ShapedGlyph& g) { return FontLibrary::Default().font(g.font); }

} // namespace

TEST(TextShaping, ArabicAndHebrewRunRightToLeftInTheirOwnFonts) {
    struct Case { const char* text; const char* fontPrefix; };
    const Case cases[] = {{"مرحبا بالعالم", "NotoSansArabic"}, {"שלום עולם", "NotoSansHebrew"}};
    for (const auto& c : cases) {
        TextLayout lay = Shape(c.text);
        ASSERT_EQ(lay.lines.size(), 1u);
        const ShapedLine& line = lay.lines[0];
        EXPECT_TRUE(line.rtl) << c.text;
        ASSERT_GT(line.glyphs.size(), 3u);
        // Sorted when read backwards means that the indices fall from left to right. Equal
        // neighbours are allowed, as several glyphs can share one character.
        auto clusters = VisualClusters(line);
        // The first character sits at the right end, the last at the left.
        EXPECT_TRUE(std::is_sorted(clusters.rbegin(), clusters.rend())) << c.text;
        EXPECT_EQ(clusters.back(), 0u) << c.text;
        const std::u32string cps = TextShaper::DecodeUtf8(c.text);
        for (auto& g : line.glyphs) {
            EXPECT_NE(g.glyph, 0u) << c.text;  // no missing-glyph boxes
            // rfind with position 0 tests for a prefix. Spaces are left out, so the font that
            // supplies them does not matter.
            if (cps[g.cluster] != U' ') EXPECT_EQ(FontOf(g).name().rfind(c.fontPrefix, 0), 0u) << FontOf(g).name();
        }
    }
}

TEST(TextShaping, ArabicLettersJoinIntoContextualForms) {
    // The same letter shaped alone and inside a word takes different glyphs.
    TextLayout alone = Shape("ب");
    // One letter three times, so any difference between the glyph ids comes from position in the
    // word alone.
    TextLayout word = Shape("ببب");
    ASSERT_EQ(word.lines[0].glyphs.size(), 3u);
    std::vector<uint32_t> ids;
    for (auto& g : word.lines[0].glyphs) ids.push_back(g.glyph);
    EXPECT_NE(ids[0], alone.lines[0].glyphs[0].glyph);
    EXPECT_NE(ids[0], ids[1]);  // final and medial forms differ
}

TEST(TextShaping, MixedDirectionsKeepEachRunsOrder) {
    // A left-to-right paragraph with a Hebrew word: the Latin comes first on the left, the Hebrew reads right to left.
    TextLayout lay = Shape("Shop שלום");
    auto v = VisualClusters(lay.lines[0]);
    // Shop is 0..3, the space 4 and the Hebrew word 5..8. The expected order on screen is 0 1 2 3,
    // the space, then 8 7 6 5.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_FALSE(lay.lines[0].rtl);
    EXPECT_EQ((std::vector<uint32_t>(v.begin(), v.begin() + 4)), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ((std::vector<uint32_t>(v.end() - 4, v.end())), (std::vector<uint32_t>{8, 7, 6, 5}));
    // Forced right-to-left (the Hebrew layout switch): the Latin word moves to the right end.
    TextLayout rtl = Shape("Shop שלום", 32, TextDirection::RightToLeft);
    // Only the order of the runs changes: Shop moves to the right end but still reads 0 1 2 3.
    auto r = VisualClusters(rtl.lines[0]);
    EXPECT_TRUE(rtl.lines[0].rtl);
    EXPECT_EQ((std::vector<uint32_t>(r.end() - 4, r.end())), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(TextShaping, CjkThaiAndLatinAllFindGlyphsAndRasterise) {
    const char* samples[] = {"你好世界", "こんにちは", "안녕하세요", "สวัสดีครับ", "Привет, Ünïcödé"};
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    for (const char* s : samples) {
        TextLayout lay = Shape(s, 24);
        ASSERT_FALSE(lay.lines.empty());
        int drawn = 0;
        for (auto& g : lay.lines[0].glyphs) {
            EXPECT_NE(g.glyph, 0u) << s;
            // Asks for the same size the text was shaped at. Entries with a negative page have no
            // image and are skipped; the others must have some inked pixels.
            const AtlasGlyph& a = atlas.Get(FontLibrary::Default(), g.font, g.glyph, 24);
            if (a.page >= 0) {
                EXPECT_GT(atlas.Coverage(a), 0u) << s;
                ++drawn;
            }
        }
        // Without this count, a sample whose glyphs were all skipped would pass.
        EXPECT_GE(drawn, 3) << s;
    }
    TextLayout cjk = Shape("你好");
    EXPECT_EQ(FontOf(cjk.lines[0].glyphs[0]).name().rfind("NotoSansCJK", 0), 0u);
}

TEST(TextShaping, WrapsAtSpacesAndBetweenIdeographs) {
    TextStyle st;
    st.fontSize = 20;
    st.wrapWidth = 120;
    TextLayout lay = TextShaper::Shape(FontLibrary::Default(), "the quick brown fox jumps over", st);
    ASSERT_GE(lay.lines.size(), 3u);
    // The limit applies to each line as measured after breaking, not just to the first.
    for (auto& l : lay.lines) EXPECT_LE(l.width, 120.0f);
    // Every word is whole on one line: a line starts right after a space.
    const std::u32string text = TextShaper::DecodeUtf8("the quick brown fox jumps over");
    // Starts at the second line, because the first has no character before it and first - 1 would
    // wrap around.
    for (size_t i = 1; i < lay.lines.size(); ++i) {
        uint32_t first = lay.lines[i].glyphs.front().cluster;
        EXPECT_EQ(text[first - 1], U' ');
    }
    TextLayout cjk = TextShaper::Shape(FontLibrary::Default(), "我们的服装店今天开门营业欢迎光临", st);
    // The sample has no spaces, so a second line can only come from a break between ideographs.
    // Its 16 characters at size 20 need about 320 px.
    EXPECT_GE(cjk.lines.size(), 2u);
    for (auto& l : cjk.lines) EXPECT_LE(l.width, 120.0f);
}

TEST(TextShaping, MissingFontFallsBackWithALogLine) {
    // The capture has to exist before the library, which logs the missing file while it is being
    // constructed.
    ScopedLogCapture log;
    FontLibrary lib({{"/nonexistent/Brand.ttf"}, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}});
    EXPECT_TRUE(log.sink().contains("/nonexistent/Brand.ttf", LogLevel::Warning));
    // The missing file takes no slot, so the second path is the only font. That file must be
    // present on the machine running the test.
    ASSERT_EQ(lib.fontCount(), 1);
    TextLayout lay = Shape("Hello", 20, TextDirection::Auto, &lib);
    ASSERT_EQ(lay.lines[0].glyphs.size(), 5u);
    for (auto& g : lay.lines[0].glyphs) EXPECT_NE(g.glyph, 0u);
}

TEST(TextShaping, NoFontAtAllDrawsBoxesInsteadOfCrashing) {
    ScopedLogCapture log;
    FontLibrary none({{"/nonexistent/a.ttf"}, {"/nonexistent/b.ttf"}});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(log.sink().contains("boxes", LogLevel::Error));
    // Shaping still gives one glyph per character, the space included; kBoxFont marks those that
    // have no font behind them.
    TextLayout lay = Shape("ab c", 20, TextDirection::Auto, &none);
    ASSERT_EQ(lay.lines[0].glyphs.size(), 4u);
    EXPECT_EQ(lay.lines[0].glyphs[0].font, ShapedGlyph::kBoxFont);
    DrawList2D list;
    // The builder writes into a plain local list, so no canvas or frame is needed to count the
    // vertices.
    UiMeshBuilder mesh(list);
    TextMeshParams p;
    p.rect = {0, 0, 200, 40};
    p.fontSize = 20;
    TextMeshBuilder::Emit(mesh, lay, none, p);
    EXPECT_EQ(list.vertices.size(), 3u * 4u * 4u);  // three boxes of four sides; the space draws nothing
}

TEST(TextShaping, BrokenUtf8BecomesReplacementCharacters) {
    // Three faults, one replacement each: C3 expects a continuation byte and gets FF, FF is not
    // valid anywhere in UTF-8, and E2 82 is a three-byte sequence cut short.
    const std::string bad = std::string("ok") + '\xC3' + "\xFF" + "\xE2\x82";
    auto cps = TextShaper::DecodeUtf8(bad);
    EXPECT_EQ(cps, (std::u32string{U'o', U'k', 0xFFFD, 0xFFFD, 0xFFFD}));
}

class TextComponentTest : public UiTestWorld {};

TEST_F(TextComponentTest, DrawsGlyphQuadsFromTheAtlasAndSizesItself) {
    auto* r = Make("Label", {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* t = r->gameObject().AddComponent<Text>();
    t->text = "Boutique";
    t->fontSize = 40;
    t->alignment = TextAnchor::MiddleCenter;
    Step();
    auto* q = world.service<UiDrawQueue>();
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->lists.size(), 1u);
    const DrawList2D& list = q->lists[0];
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].alphaTexture);
    // Eight letters with four vertices each, all in the one command.
    EXPECT_EQ(list.vertices.size(), 8u * 4u);
    // Centred: the glyphs' middle is the rectangle's middle.
    float lo = 1e9f, hi = -1e9f;
    for (auto& v : list.vertices) { lo = std::min(lo, v.x); hi = std::max(hi, v.x); }
    // The tolerance allows for the empty space beside the first and last letters, which the
    // vertices need not cover evenly.
    EXPECT_NEAR((lo + hi) * 0.5f, 500, 3);
    EXPECT_GT(t->preferredWidth(), 100);
    // Less than the rectangle's 400, so the width comes from the text and not from the box around
    // it.
    EXPECT_LT(t->preferredWidth(), 400);
}

} // namespace Engine::Testing

namespace Engine::Testing {

TEST(TextShaping, ForcedBreaksKeepThaiMarksWithTheirLetters) {
    TextStyle st;
    st.fontSize = 20;
    // Narrow enough at size 20 that the text cannot fit on one line.
    st.wrapWidth = 45;
    const std::string thai = "สวัสดีครับยินดีต้อนรับ";  // no spaces: breaks are forced
    TextLayout lay = TextShaper::Shape(FontLibrary::Default(), thai, st);
    ASSERT_GE(lay.lines.size(), 2u);
    const std::u32string cps = TextShaper::DecodeUtf8(thai);
    size_t total = 0;
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        // Starts at the largest value so that any cluster replaces it. Taking the lowest cluster
        // finds the line's first character whatever order its glyphs are stored in.
        uint32_t first = ~0u;
        for (auto& g : lay.lines[i].glyphs) first = std::min(first, g.cluster);
        // No line starts with a combining vowel or tone mark (U+0E31, U+0E34..U+0E3A, U+0E47..U+0E4E).
        const char32_t c = cps[first];
        EXPECT_FALSE(c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E)) << "line " << i;
        total += lay.lines[i].glyphs.size();
    }
    // This counts glyphs against characters, and shaping may merge a few, hence the slack of two.
    EXPECT_GE(total, cps.size() - 2);  // nothing lost across the breaks
}

} // namespace Engine::Testing
