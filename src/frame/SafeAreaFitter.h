#pragma once
// Fits a UI rectangle to the device's safe area (notches, rounded corners):
// when it starts, its RectTransform's anchors become the safe area's share of
// the screen, per axis, so the HUD inside never sits under a notch.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"

namespace Brindlex::Utilities {

class SafeAreaFitter : public Engine::Component {
public:
    struct Anchors {
        Engine::Vector2 min{0, 0};
        Engine::Vector2 max{1, 1};
    };
    // Anchors (0..1 per axis) of `safeArea` within a screen of the given size.
    static Anchors AnchorsFor(const Engine::Rect& safeArea, int screenWidth, int screenHeight);

    void Start() override;
    static void Fields(Engine::FieldList<SafeAreaFitter>&) {}
};

} // namespace Brindlex::Utilities
