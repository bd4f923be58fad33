#include "frame/SafeAreaFitter.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(SafeAreaFitter)

SafeAreaFitter::Anchors SafeAreaFitter::AnchorsFor(const Engine::Rect& area, int w, int h) {
    Anchors a;
    if (w <= 0 || h <= 0) return a;  // no screen yet: the full rectangle
    Engine::Rect r = area.width > 0 && area.height > 0 ? area : Engine::Rect{0, 0, float(w), float(h)};
    a.min = {r.x / float(w), r.y / float(h)};
    a.max = {(r.x + r.width) / float(w), (r.y + r.height) / float(h)};
    return a;
}

void SafeAreaFitter::Start() {
    anchors_ = AnchorsFor(Engine::Screen::safeArea(), Engine::Screen::width(), Engine::Screen::height());
    if (applyAnchors) applyAnchors(gameObject(), anchors_);
}

} // namespace Brindlex::Utilities
