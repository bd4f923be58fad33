#pragma once
// The screen the game draws to: size in pixels and the safe area. The window
// loop keeps it current; headless runs keep the default portrait size.
#include "platform/core/Math.h"

namespace Engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // y grows upwards from the bottom-left corner
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static void SetSize(int width, int height);
    static void SetSafeArea(const Rect& area);  // an empty rect means the whole screen
    static void SetDpi(float dpi);
};

} // namespace Engine
