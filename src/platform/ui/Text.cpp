/*
 * Shapes a string into lines, reports its preferred size to the layout pass and hands the lines to
 * the mesh builder. Measuring and drawing both go through layout(), so they share its two caches.
 * Colour and alignment are not part of the cache key because they do not affect shaping.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMeshBuilder.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Engine {

BOUTIQUE_COMPONENT(Text)

void Text::Fields(FieldList<Text>& f) {
    f("text", &Text::text)("font", &Text::font)("fontSize", &Text::fontSize)("color", inherited<Text>(&Text::color))("alignment", &Text::alignment)(
        "horizontalOverflow", &Text::horizontalOverflow)("verticalOverflow", &Text::verticalOverflow)("lineSpacing", &Text::lineSpacing)(
        "rightToLeft", &Text::rightToLeft)("raycastTarget", inherited<Text>(&Text::raycastTarget));
}

FontLibrary& Text::fonts() { return FontLibrary::Named(font); }

// Returns a reference to a cached member, which a later call may overwrite; use it before asking
// for another width.
const TextLayout& Text::layout(float wrapWidth) {
    // Two caches: the unwrapped shape (preferred width, and every text that fits)
    // and the wrapped one, so layout reading both does not reshape every frame.
    if (text != cachedText_ || font != cachedFont_ || fontSize != cachedSize_ || rightToLeft != cachedRtl_ || lineSpacing != cachedSpacing_) {
        cachedText_ = text;
        cachedFont_ = font;
        cachedSize_ = fontSize;
        cachedRtl_ = rightToLeft;
        cachedSpacing_ = lineSpacing;
        unwrapped_ = TextShaper::Shape(fonts(), text, style(0));
        // Forces the wrapped shape to be redone: only positive widths get as far as that
        // comparison, so -2 matches none.
        cachedWrap_ = -2;
    }
    // A text that fits unwrapped needs no second shaping, whatever the width.
    if (horizontalOverflow == HorizontalWrapMode::Overflow || wrapWidth <= 0 || unwrapped_.width <= wrapWidth) return unwrapped_;
    if (wrapWidth != cachedWrap_) {
        cached_ = TextShaper::Shape(fonts(), text, style(wrapWidth));
        cachedWrap_ = wrapWidth;
    }
    return cached_;
}

TextStyle Text::style(float wrapWidth) const {
    TextStyle st;
    st.fontSize = fontSize;
    st.wrapWidth = wrapWidth;
    st.direction = rightToLeft ? TextDirection::RightToLeft : TextDirection::Auto;
    st.lineSpacing = lineSpacing;
    return st;
}

float Text::preferredWidth() { return layout(0).width; }
float Text::preferredHeight(float width) { return layout(width).height(); }

void Text::ComputeSizes(RectTransform& rt, LayoutSizes& s) {
    // Rounded up so that an element given this width still fits the text: 99.3 becomes 100, while
    // 99 would wrap it.
    s.preferred.x = std::ceil(preferredWidth());
    // Height at the width the text had: wrapping depends on it.
    const float w = rt.rect().width > 0 ? rt.rect().width : 0;
    s.preferred.y = std::ceil(layout(w).height());
}

void Text::Populate(UiMeshBuilder& mesh, RectTransform& rt, float alpha) {
    // An empty or fully transparent text adds no quads and skips shaping.
    if (text.empty()) return;
    const Color c = finalColor(alpha);
    if (c.a <= 0) return;
    TextMeshParams p;
    p.rect = rt.rect();
    p.toCanvas = rt.localToCanvas();
    p.scaleFactor = rt.scaleFactor();
    p.fontSize = fontSize;
    p.alignment = alignment;
    p.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    p.rgba = packColor(c);
    // Uses the same width as the rectangle being drawn into, so line breaks match the alignment.
    TextMeshBuilder::Emit(mesh, layout(p.rect.width), fonts(), p);
}

} // namespace Engine
