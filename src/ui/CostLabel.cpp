#include "ui/CostLabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "money/MoneyFormat.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerZone.h"

namespace Brindlex::UI {

BOUTIQUE_COMPONENT(CostLabel)

namespace {
const std::string kNoText;
}

Engine::WorldLabel* CostLabel::Label() {
    if (!costText) costText.reset(gameObject().GetComponentInChildren<Engine::WorldLabel>(true));
    return costText.get();
}

const std::string& CostLabel::Text() const {
    auto* label = costText.get();
    return label ? label->text : kNoText;
}

void CostLabel::Show(std::string text) {
    if (auto* label = Label()) label->text = std::move(text);
}

bool CostLabel::IsPlainWholeNumber(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;  // 18 digits always fit in 64 bits
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

void CostLabel::Start() {
    if (started_) return;
    started_ = true;
    defaultScale = transform().localScale();
    Label();
    // Seam "world text box": forceTextAreaSize/textAreaSize size the text's box once
    // world labels have one; today they lay their text out on one line at their
    // letter height, which is what the price tags are authored for.
    if (playerDetectRange > 0) {
        auto* sphere = gameObject().AddComponent<Engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = playerDetectRange;
        auto& zone = Gameplay::PlayerZone::Ensure(gameObject(), Gameplay::PlayerZone::Kind::Trigger);
        Engine::Ref<CostLabel> self(this);
        zone.onEnter += [self](Gameplay::PlayerCharacter&) {
            if (auto* l = self.get()) l->Zoom(true);
        };
        zone.onExit += [self] {
            if (auto* l = self.get()) l->Zoom(false);
        };
    }
}

void CostLabel::Zoom(bool close) {
    playerClose_ = close;
    if (!scale) return;
    Engine::Tweens::Kill(transform());
    if (close) Engine::Tweens::Scale(transform(), zoomScale, kZoomTime);
    else Engine::Tweens::Scale(transform(), defaultScale, kZoomTime);
}

void CostLabel::SetCostValue(int64_t value, bool instant, float /*percent*/) {
    if (instant) {
        rolling_ = false;
        Show(Utilites::MoneyFormat::GetMoneyString(value));
        return;
    }
    // A new roll starts from the number on the label now, so a roll cut short
    // never jumps back; a formatted amount ("1.2K") is no number to roll from.
    int64_t shown = 0;
    rolling_ = false;
    if (!IsPlainWholeNumber(Text(), shown)) {
        Show(std::to_string(value));
        return;
    }
    from_ = shown;
    to_ = value;
    t_ = 0;
    rolling_ = from_ != to_;
    if (!rolling_) Show(std::to_string(value));
}

void CostLabel::Update() {
    if (!rolling_) return;
    t_ += Engine::Time::deltaTime();
    const float k = std::min(1.0f, t_ / kRollTime);
    const double v = static_cast<double>(from_) + (static_cast<double>(to_) - static_cast<double>(from_)) * k;
    const int64_t shown = k >= 1.0f ? to_ : static_cast<int64_t>(std::llround(v));
    Show(std::to_string(shown));
    if (k >= 1.0f) rolling_ = false;
}

} // namespace Brindlex::UI
