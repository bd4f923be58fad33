#pragma once
// Turns a shaped text into glyph quads: one code path for UI texts and
// world-space labels.
#include "platform/core/Screen.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

class FontLibrary;
class UiMeshBuilder;

struct TextMeshParams {
    Rect rect;                   // local units
    Affine2D toCanvas;           // local units to canvas units
    float scaleFactor = 1;       // screen pixels per canvas unit
    float fontSize = 14;         // local units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool truncate = true;        // drop lines below the rectangle
    uint32_t rgba = 0xFFFFFFFF;
};

class TextMeshBuilder {
public:
    static void Emit(UiMeshBuilder& mesh, const TextLayout& layout, const FontLibrary& fonts, const TextMeshParams& p);
};

} // namespace Engine
