#include "platform/sdk/AdOverlayLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/input/InputState.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/Pelmora.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/TextMeshBuilder.h"
#include "platform/ui/UiMeshBuilder.h"

namespace Engine {

namespace {
constexpr float kReferenceShortSide = 540;  // the portrait phone the sizes were picked on
const Color kTextColor = Color::fromHex(0xFFFFFF);
const Color kNoteColor = Color::fromHex(0xC8C8D8);
} // namespace

const Color& AdOverlayLayer::coverColor() {
    // Opaque: the ad stands in for the whole screen, nothing of the game shows through.
    static const Color c = Color::fromHex(0x121218);
    return c;
}

const Color& AdOverlayLayer::closeButtonColor() {
    static const Color c = Color::fromHex(0x4A4A5C);
    return c;
}

AdOverlayLayer::Layout AdOverlayLayer::LayoutFor(int width, int height) {
    const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
    Layout l;
    // The short side sets the scale, so a landscape window keeps the portrait sizes.
    l.unit = std::min(w, h) / kReferenceShortSide;
    const float margin = 24 * l.unit, bw = 150 * l.unit, bh = 68 * l.unit;
    l.closeButton = {w - margin - bw, h - margin - bh, bw, bh};
    l.closeSize = 32 * l.unit;
    // Stacked around the middle by fixed steps, so a short landscape window keeps
    // the title, the seconds and the note apart.
    const float cx = w * 0.5f, cy = h * 0.5f;
    l.title = {cx, cy + 150 * l.unit};
    l.titleSize = 48 * l.unit;
    l.countdown = {cx, cy + 10 * l.unit};
    l.countdownSize = 160 * l.unit;
    l.note = {cx, cy - 130 * l.unit};
    l.noteSize = 26 * l.unit;
    return l;
}

AdOverlay* AdOverlayLayer::OpenOverlay() {
    AdOverlay* o = Pelmora::CurrentOverlay();
    return o && o->open() ? o : nullptr;
}

AdOverlayLayer& AdOverlayLayer::Install(World& world) {
    if (auto* l = world.service<AdOverlayLayer>()) return *l;
    return world.setService(std::make_shared<AdOverlayLayer>(world));
}

AdOverlayLayer::AdOverlayLayer(World& world) : world_(world), input_(InputState::Install(world)) {
    input_.eventFilter = [tap = closeTap_](const InputEvent& e) { return filter(*tap, e); };
    inputHook_ = world_.AddHook(Phase::Input, [this] { onInput(); }, kInputHookOrder);
    renderHook_ = world_.AddHook(Phase::Render, [this] { onRender(); }, kRenderHookOrder);
}

AdOverlayLayer::~AdOverlayLayer() {
    world_.RemoveHook(inputHook_);
    world_.RemoveHook(renderHook_);
}

bool AdOverlayLayer::filter(CloseTap& tap, const InputEvent& e) {
    AdOverlay* overlay = OpenOverlay();
    if (!overlay) {
        tap.press.reset();
        return false;
    }
    using T = InputEvent::Type;
    const bool primary = e.pointerId != kMousePointerId || e.button == 0;
    if (overlay->kind() == AdOverlay::Kind::Rewarded && primary) {
        const Rect button = LayoutFor(Screen::width(), Screen::height()).closeButton;
        if (e.type == T::PointerDown && button.Contains(e.position)) {
            tap.press = e.pointerId;
        } else if (e.type == T::PointerUp && tap.press == e.pointerId) {
            // A press that slides off the button and lets go elsewhere does not close it.
            tap.tapped = tap.tapped || button.Contains(e.position);
            tap.press.reset();
        } else if (e.type == T::PointerCancel && tap.press == e.pointerId) {
            tap.press.reset();
        }
    }
    return true;
}

void AdOverlayLayer::onInput() {
    AdOverlay* overlay = OpenOverlay();
    const bool open = overlay != nullptr;
    // Whatever was held when the ad came up lets go now: the joystick stops and
    // a half-pressed button is cancelled instead of firing under the cover.
    if (open && !wasOpen_) input_.Reset();
    if (closeTap_->tapped) {
        closeTap_->tapped = false;
        if (overlay) overlay->Close();
    }
    wasOpen_ = OpenOverlay() != nullptr;
    if (!wasOpen_) closeTap_->press.reset();
}

void AdOverlayLayer::text(UiMeshBuilder& mesh, const std::string& s, float size, Vector2 at, uint32_t rgba) {
    const float pixels = std::max(std::round(size), 1.0f);
    TextStyle st;
    st.fontSize = pixels;
    st.wrapWidth = static_cast<float>(Screen::width()) * 0.86f;
    const FontLibrary& fonts = FontLibrary::Default();
    const TextLayout layout = TextShaper::Shape(fonts, s, st);
    TextMeshParams p;
    const float w = layout.width, h = layout.height();
    p.rect = {-w * 0.5f, -h * 0.5f, w, h};
    p.toCanvas = Affine2D::Translate(at);
    p.fontSize = pixels;
    p.alignment = TextAnchor::MiddleCenter;
    p.truncate = false;
    p.rgba = rgba;
    TextMeshBuilder::Emit(mesh, layout, fonts, p);
}

void AdOverlayLayer::onRender() {
    AdOverlay* overlay = OpenOverlay();
    if (!overlay) return;
    auto* renderer = world_.service<RenderSystem>();
    if (!renderer || !renderer->drawScene) return;
    auto* queue = world_.service<UiDrawQueue>();
    if (!queue) queue = &world_.setService(std::make_shared<UiDrawQueue>());

    const int sw = Screen::width(), sh = Screen::height();
    const Layout l = LayoutFor(sw, sh);
    scratch_.clear();
    UiMeshBuilder mesh(scratch_);
    static const std::shared_ptr<Texture2D> white;
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    auto quad = [&](const Rect& r, const Color& c) {
        const Vector2 pos[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        mesh.AddQuad(white, false, pos, uv, packColor(c));
    };
    quad({0, 0, static_cast<float>(sw), static_cast<float>(sh)}, coverColor());

    const bool rewarded = overlay->kind() == AdOverlay::Kind::Rewarded;
    text(mesh, rewarded ? kRewardedTitle : kInterstitialTitle, l.titleSize, l.title, packColor(kTextColor));
    // Whole seconds, rounded up: "1" shows until the very end, never "0".
    const int seconds = std::max(1, static_cast<int>(std::ceil(overlay->remaining())));
    text(mesh, std::to_string(seconds), l.countdownSize, l.countdown, packColor(kTextColor));
    if (rewarded) {
        text(mesh, kRewardNote, l.noteSize, l.note, packColor(kNoteColor));
        quad(l.closeButton, closeButtonColor());
        text(mesh, kCloseLabel, l.closeSize, l.closeButton.center(), packColor(kTextColor));
    }
    // Last in the queue, so it covers the HUD and every menu canvas.
    queue->lists.push_back(scratch_);
}

} // namespace Engine
