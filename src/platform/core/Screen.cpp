/*
 * Holds one process-wide screen record that the static setters write and the getters read. A reset
 * callback registered with ProcessState assigns the starting values again.
 */
#include "platform/core/Screen.h"

#include "platform/core/ProcessState.h"

namespace Engine {

namespace {
struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 96;
    Rect safe;
};
ScreenState& s() {
    static ScreenState st;
    return st;
}
[[maybe_unused]] const bool kScreenReset = ProcessState::OnReset("screen", [] { s() = ScreenState{}; });
} // namespace

int Screen::width() { return s().width; }
int Screen::height() { return s().height; }
float Screen::dpi() { return s().dpi; }
Rect Screen::safeArea() {
    // Without a usable area the current full size is returned, so it follows later SetSize calls.
    if (s().safe.width <= 0 || s().safe.height <= 0) return {0, 0, static_cast<float>(s().width), static_cast<float>(s().height)};
    return s().safe;
}
void Screen::SetSize(int width, int height) {
    // Sizes of zero or less become 1, keeping both dimensions positive.
    s().width = width > 0 ? width : 1;
    s().height = height > 0 ? height : 1;
}
void Screen::SetSafeArea(const Rect& area) { s().safe = area; }
void Screen::SetDpi(float dpi) { s().dpi = dpi > 0 ? dpi : 96; }

} // namespace Engine
