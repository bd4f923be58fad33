/*
 * Counts an ad down and reports its outcome once: Tick ends it with true, Close with false, and
 * afterwards both do nothing.
 */
#include "platform/sdk/AdOverlay.h"

#include <utility>

namespace Engine {

AdOverlay::AdOverlay(Kind kind, float seconds, std::string placement, std::function<void(bool)> onDone)
    : kind_(kind), remaining_(seconds), placement_(std::move(placement)), onDone_(std::move(onDone)) {}

void AdOverlay::Tick(float dt) {
    if (!open_) return;
    remaining_ -= dt;
    if (remaining_ <= 0) finish(true);
}

void AdOverlay::Close() {
    if (open_) finish(false);
}

void AdOverlay::finish(bool watched) {
    open_ = false;
    remaining_ = 0;
    // Moved out first: the callback may open the next ad.
    auto cb = std::move(onDone_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onDone_ = nullptr;
    if (cb) cb(watched);
}

} // namespace Engine
