#pragma once
// A UI text: shaped with HarfBuzz over the Noto fallback chain, right-to-left
// runs ordered by FriBidi, glyphs from the shared atlas. Shaping is cached
// and redone only when the string, size, direction or wrap width change.
#include <string>

#include "platform/core/Registry.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

class FontLibrary;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text final : public Graphic {
public:
    std::string text;
    std::string font;  // a font file under the content folder; "" = the default chain
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool rightToLeft = false;  // force a right-to-left paragraph (Hebrew layout switch)
    static void Fields(FieldList<Text>& f);

    Text() { raycastTarget = false; }
    void SetText(std::string s) { text = std::move(s); }

    // The shaped text at the element's current width.
    const TextLayout& layout(float wrapWidth);
    float preferredWidth();
    float preferredHeight(float width);

    void Populate(UiMeshBuilder& mesh, RectTransform& rect, float alpha) override;
    void ComputeSizes(RectTransform& rect, LayoutSizes& sizes) override;

private:
    FontLibrary& fonts();
    TextStyle style(float wrapWidth) const;
    TextLayout unwrapped_, cached_;
    std::string cachedText_, cachedFont_;
    float cachedSize_ = -1, cachedWrap_ = -2, cachedSpacing_ = -1;
    bool cachedRtl_ = false;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::HorizontalWrapMode, {{"Wrap", Engine::HorizontalWrapMode::Wrap}, {"Overflow", Engine::HorizontalWrapMode::Overflow}})
BOUTIQUE_ENUM_NAMES(Engine::VerticalWrapMode, {{"Truncate", Engine::VerticalWrapMode::Truncate}, {"Overflow", Engine::VerticalWrapMode::Overflow}})
