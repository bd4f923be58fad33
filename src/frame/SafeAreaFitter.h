#pragma once
// Fits a UI rectangle to the device's safe area (notches, rounded corners).
// The UI toolkit plugs in through `applyAnchors`; until then the computed
// anchors are kept on the component for the toolkit (and tests) to read.
#include <functional>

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

    // Set by the UI toolkit: puts the anchors on this object's UI rectangle.
    static inline std::function<void(Engine::GameObject&, const Anchors&)> applyAnchors;
    const Anchors& anchors() const { return anchors_; }

    void Start() override;
    static void Fields(Engine::FieldList<SafeAreaFitter>&) {}

private:
    Anchors anchors_;
};

} // namespace Brindlex::Utilities
