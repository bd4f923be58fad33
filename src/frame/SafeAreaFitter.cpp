/*
 * Turns the screen's safe area from pixels into anchor fractions and sets them on this object's
 * RectTransform once, at start; later screen changes are not followed.
 */
#include "frame/SafeAreaFitter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(SafeAreaFitter)

SafeAreaFitter::Anchors SafeAreaFitter::AnchorsFor(const Engine::Rect& area, int w, int h) {
    Anchors a;
    if (w <= 0 || h <= 0) return a;  // no screen yet: the full rectangle
    // An area without width or height counts as the whole screen, otherwise the rectangle would
    // collapse.
    Engine::Rect r = area.width > 0 && area.height > 0 ? area : Engine::Rect{0, 0, float(w), float(h)};
    a.min = {r.x / float(w), r.y / float(h)};
    // On a height of 2000, y 100 and height 1800 give anchors 0.05 to 0.95.
    a.max = {(r.x + r.width) / float(w), (r.y + r.height) / float(h)};
    return a;
}

void SafeAreaFitter::Start() {
    auto* rect = gameObject().GetComponent<Engine::RectTransform>();
    if (!rect) {
        Engine::Log::warn("SafeAreaFitter on '{}' has no RectTransform to fit", gameObject().name());
        return;
    }
    Anchors a = AnchorsFor(Engine::Screen::safeArea(), Engine::Screen::width(), Engine::Screen::height());
    rect->SetAnchors(a.min, a.max);
}

} // namespace Brindlex::Utilities
