/*
 * Draws a text at a projected world point. While enabled, the label is registered with the UI
 * system; Populate then projects the point, picks a pixel size, shapes the text if needed and
 * emits its glyphs into the mesh. The shaped layout is kept between calls, so a label that only
 * moves costs no new shaping.
 */
#include "platform/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/TextMeshBuilder.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(WorldLabel)

void WorldLabel::Fields(FieldList<WorldLabel>& f) {
    f("text", &WorldLabel::text)("fontSize", &WorldLabel::fontSize)("worldHeight", &WorldLabel::worldHeight)("color", &WorldLabel::color)(
        "offset", &WorldLabel::offset);
}

void WorldLabel::OnEnable() { UiSystem::Install(world()).Register(this); }
// Only looks the service up, without installing it, and accepts that there may be none.
void WorldLabel::OnDisable() { if (auto* ui = world().service<UiSystem>()) ui->Unregister(this); }
void WorldLabel::OnDestroy() { OnDisable(); }

bool WorldLabel::ScreenPoint(const UiSystem& ui, Vector2& out) const {
    return ui.WorldToScreen(transform().position() + offset, out);
}

namespace {
constexpr float kSmallestPixels = 4;   // smaller than this a label is a smudge: not drawn
constexpr float kLargestPixels = 256;
} // namespace

float WorldLabel::PixelSize(const UiSystem& ui) const {
    if (!(worldHeight > 0)) return fontSize;
    Vector2 low, high;
    // The letter's lower and upper ends are projected separately, so their distance on screen
    // includes scale, rotation and perspective. The offset is added after the transform, which
    // keeps it in world units.
    if (!ui.WorldToScreen(transform().TransformPoint({0, -0.5f * worldHeight, 0}) + offset, low) ||
        !ui.WorldToScreen(transform().TransformPoint({0, 0.5f * worldHeight, 0}) + offset, high))
        return 0;
    // Whole pixels: the glyph atlas keeps one raster per pixel size.
    const float pixels = std::min(std::round(glm::distance(low, high)), kLargestPixels);
    // Examples: 30.4 pixels becomes 30, 3.6 rounds up to 4 and is drawn, 3.4 becomes 3 and gives
    // 0, and 300 is held at 256.
    return pixels >= kSmallestPixels ? pixels : 0;
}

void WorldLabel::Populate(UiMeshBuilder& mesh, const UiSystem& ui) {
    if (text.empty()) return;
    Vector2 at;
    if (!ScreenPoint(ui, at)) return;
    const float size = PixelSize(ui);
    if (!(size > 0)) return;
    // Text and size are the cache key; colour is left out because it is applied on emission. The
    // initial size of -1 matches no drawable size, so the first call shapes.
    if (text != shapedText_ || size != shapedSize_) {
        TextStyle st;
        st.fontSize = size;
        layout_ = TextShaper::Shape(FontLibrary::Default(), text, st);
        shapedText_ = text;
        shapedSize_ = size;
    }
    TextMeshParams p;
    const float w = layout_.width, h = layout_.height();
    // The box is centred on the origin and then moved to the screen point: a layout of 80 by 20
    // gives {-40, -10, 80, 20}.
    p.rect = {-w * 0.5f, -h * 0.5f, w, h};
    p.toCanvas = Affine2D::Translate(at);
    p.fontSize = size;
    p.alignment = TextAnchor::MiddleCenter;
    p.truncate = false;
    p.rgba = packColor(color);
    TextMeshBuilder::Emit(mesh, layout_, FontLibrary::Default(), p);
}

} // namespace Engine
