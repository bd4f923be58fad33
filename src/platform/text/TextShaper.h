#pragma once
// UTF-8 text to a TextLayout: FriBidi for the right-to-left runs (Arabic,
// Hebrew) and their visual order, HarfBuzz for shaping each run with the font
// of the fallback chain that has its characters, greedy line breaking at
// spaces (and between CJK characters) when a wrap width is given.
#include <string>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayout.h"

namespace Engine {

enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextStyle {
    float fontSize = 14;
    float wrapWidth = 0;  // <= 0: no wrapping
    TextDirection direction = TextDirection::Auto;
    float lineSpacing = 1;
};

class TextShaper {
public:
    static TextLayout Shape(const FontLibrary& fonts, const std::string& utf8, const TextStyle& style);
    static std::u32string DecodeUtf8(const std::string& s);  // bad bytes become U+FFFD
};

} // namespace Engine
