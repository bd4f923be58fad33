#pragma once
// Shows the SDK's open ad overlay in a world and gives it the world's input.
// While an overlay is open it sits above everything: every queued input event
// is swallowed before the UI or game code can see it (what was held when it
// opened is released once), a tap that starts and ends on the close button of
// a rewarded video closes it, and each frame it appends the last UI draw list:
// a dark cover, the title, the seconds left and, for a rewarded video, the
// close button and a line saying when the reward comes. Headless worlds (the
// renderer's drawScene off) behave the same and draw nothing.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/DrawList2D.h"
#include "platform/text/TextLayout.h"

namespace Engine {

class AdOverlay;
class InputState;
struct InputEvent;
class UiMeshBuilder;

class AdOverlayLayer {
public:
    // After InputState's frame edges, before the UI hears the pointers.
    static constexpr int kInputHookOrder = -999;
    // After the UI's lists (-100), before the renderer draws them (0).
    static constexpr int kRenderHookOrder = -50;

    static constexpr const char* kInterstitialTitle = "Ad";
    static constexpr const char* kRewardedTitle = "Rewarded video";
    static constexpr const char* kCloseLabel = "Close";
    static constexpr const char* kRewardNote = "The reward comes when the video finishes";

    // Where things sit on a screen of the given size, in pixels (origin
    // bottom-left); input and drawing share it so the button you see is the
    // button you hit.
    struct Layout {
        float unit = 1;   // pixels per reference pixel (540 wide portrait)
        Rect closeButton;
        Vector2 title, countdown, note;
        float titleSize = 0, countdownSize = 0, noteSize = 0, closeSize = 0;
    };
    static Layout LayoutFor(int width, int height);
    static const Color& coverColor();
    static const Color& closeButtonColor();

    // Creates the service (once) and hooks it into the world's frame.
    static AdOverlayLayer& Install(World& world);
    explicit AdOverlayLayer(World& world);
    ~AdOverlayLayer();
    AdOverlayLayer(const AdOverlayLayer&) = delete;
    AdOverlayLayer& operator=(const AdOverlayLayer&) = delete;

    // The overlay this layer shows now: the SDK's, while it is open.
    static AdOverlay* OpenOverlay();

private:
    // What the input filter learns about the close button. The filter owns it
    // with the layer: on the world's teardown either service may go first.
    struct CloseTap {
        std::optional<int> press;  // the pointer whose press started on the close button
        bool tapped = false;
    };
    static bool filter(CloseTap& tap, const InputEvent& e);
    void onInput();
    void onRender();
    void text(UiMeshBuilder& mesh, const std::string& s, float size, Vector2 at, uint32_t rgba);

    World& world_;
    InputState& input_;
    HookId inputHook_ = 0, renderHook_ = 0;
    bool wasOpen_ = false;
    std::shared_ptr<CloseTap> closeTap_ = std::make_shared<CloseTap>();
    DrawList2D scratch_;
};

} // namespace Engine
