#pragma once
// The price over a build spot. It counts down as the player pays: a wallet tick
// shows the new amount in the money format at once, a bundle of carried bills
// rolls the plain digits down in a tenth of a second. While the player is close
// (a sphere of playerDetectRange around the label) it grows to zoomScale, so the
// price of the spot the player stands at is the one that reads.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/WorldLabel.h"

namespace Brindlex::UI {

class CostLabel : public Engine::Component {
public:
    static constexpr float kRollTime = 0.1f;  // seconds of a roll to a new value
    static constexpr float kZoomTime = 0.3f;  // seconds of growing and shrinking by the player

    Engine::Ref<Engine::WorldLabel> costText;  // empty: the WorldLabel on this object or below
    bool scale = true;                          // grows while the player is close
    float playerDetectRange = 3.0f;
    float zoomScale = 1.3f;
    bool forceTextAreaSize = false;
    Engine::Vector2 textAreaSize{0, 0};
    Engine::Vector3 defaultScale{1, 1, 1};  // taken from the object at start

    // `instant`: the money format at once; otherwise a roll in plain digits from
    // the shown number (or plain digits at once when the shown text is not a plain
    // whole number). `percent` is the paid fraction, for the labels that show it.
    virtual void SetCostValue(int64_t value, bool instant, float percent);

    // What the label shows now.
    const std::string& Text() const;
    bool Rolling() const { return rolling_; }
    bool PlayerClose() const { return playerClose_; }

    void Start() override;
    void Update() override;

    template <class T> static void Fields(Engine::FieldList<T>& f) {
        f("costText", &CostLabel::costText)("scale", &CostLabel::scale)("playerDetectRange", &CostLabel::playerDetectRange)(
            "zoomScale", &CostLabel::zoomScale)("forceTextAreaSize", &CostLabel::forceTextAreaSize)(
            "textAreaSize", &CostLabel::textAreaSize)("defaultScale", &CostLabel::defaultScale);
    }

    // A text of decimal digits alone (what a roll shows and starts from).
    static bool IsPlainWholeNumber(const std::string& text, int64_t& value);

private:
    void Show(std::string text);
    void Zoom(bool close);
    Engine::WorldLabel* Label();

    bool started_ = false;
    bool playerClose_ = false;
    bool rolling_ = false;
    int64_t from_ = 0, to_ = 0;
    float t_ = 0;
};

} // namespace Brindlex::UI
