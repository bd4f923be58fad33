#include "platform/ui/WorldLabel.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/TextMeshBuilder.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(WorldLabel)

void WorldLabel::Fields(FieldList<WorldLabel>& f) {
    f("text", &WorldLabel::text)("fontSize", &WorldLabel::fontSize)("color", &WorldLabel::color)("offset", &WorldLabel::offset);
}

void WorldLabel::OnEnable() { UiSystem::Install(world()).Register(this); }
void WorldLabel::OnDisable() { if (auto* ui = world().service<UiSystem>()) ui->Unregister(this); }
void WorldLabel::OnDestroy() { OnDisable(); }

bool WorldLabel::ScreenPoint(const UiSystem& ui, Vector2& out) const {
    return ui.WorldToScreen(transform().position() + offset, out);
}

void WorldLabel::Populate(UiMeshBuilder& mesh, const UiSystem& ui) {
    if (text.empty()) return;
    Vector2 at;
    if (!ScreenPoint(ui, at)) return;
    if (text != shapedText_ || fontSize != shapedSize_) {
        TextStyle st;
        st.fontSize = fontSize;
        layout_ = TextShaper::Shape(FontLibrary::Default(), text, st);
        shapedText_ = text;
        shapedSize_ = fontSize;
    }
    TextMeshParams p;
    const float w = layout_.width, h = layout_.height();
    p.rect = {-w * 0.5f, -h * 0.5f, w, h};
    p.toCanvas = Affine2D::Translate(at);
    p.fontSize = fontSize;
    p.alignment = TextAnchor::MiddleCenter;
    p.truncate = false;
    p.rgba = packColor(color);
    TextMeshBuilder::Emit(mesh, layout_, FontLibrary::Default(), p);
}

} // namespace Engine
