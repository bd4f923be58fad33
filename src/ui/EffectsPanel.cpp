/*
 * Turns a burst request into separate icon flights and keeps a target number in step with their
 * landings, and puts up text messages one at a time. DoMovingElements records a burst and adds a
 * flight for each icon shown; Update ages the flights and Step places them. Landed then moves the
 * burst's share into its text. Flights refer to their burst by index, so the burst list must keep
 * its order and may only be emptied once no flight is left. Messages are tracked apart from this,
 * and LateUpdate drops the ones that are gone.
 */
#include "ui/EffectsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "money/MoneyFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/Ease.h"
#include "ui/CanvasMetaManager.h"
#include "ui/MessageEffect.h"

namespace Brindlex::UI {

namespace EffectsPanelParts {
// The number a counter text shows; a text that is no plain number counts from 0.
int64_t PlainNumber(const std::string& s) {
    // The whole text must parse: "120" gives 120, while "1.2K" stops at the dot and an empty text
    // reads no digit, so both give 0.
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    return end && end != s.c_str() && *end == '\0' ? v : 0;
}
// t is not clamped, on purpose for callers: an InBack ease dips below 0, which carries the icon a
// little away from its target before it flies.
Engine::Vector2 Lerp(Engine::Vector2 a, Engine::Vector2 b, float t) { return a + (b - a) * t; }
} // namespace EffectsPanelParts

void EffectsPanel::Awake() {
    if (!RegisterInstance()) return;
}

Engine::GameObject* EffectsPanel::DoTextMessageAnimation(const std::string& message, MessageStyle style) {
    if (currentMessagesOnScreen > 0) return nullptr;
    const Engine::Prefab& prefab = style == MessageStyle::Style2 ? messageEffect2 : style == MessageStyle::Style3 ? messageEffect3 : messageEffect;
    auto* original = prefab.get();
    if (!original) {
        Engine::Log::warn("EffectsPanel: no template for message style {}", static_cast<int>(style));
        return nullptr;
    }
    auto* copy = world().Instantiate(*original, &transform());
    auto* rect = copy->GetComponent<Engine::RectTransform>();
    if (!rect) rect = copy->AddComponent<Engine::RectTransform>();
    if (auto* at = messageLocation.get()) {
        // The anchors go first because anchoredPosition is measured from them; the same offset
        // under other anchors would be another place.
        rect->anchorMin = at->anchorMin;
        rect->anchorMax = at->anchorMax;
        rect->anchoredPosition = at->anchoredPosition;
    }
    auto* effect = copy->GetComponent<MessageEffect>();
    if (!effect) effect = copy->AddComponent<MessageEffect>();
    effect->ChangeText(message);
    messages_.emplace_back(copy);
    // Counted at once rather than in LateUpdate, so a second request within the same frame is
    // already refused.
    currentMessagesOnScreen = static_cast<int>(messages_.size());
    return copy;
}

void EffectsPanel::DoXPAnimation(int numberOfXP, int valueOfXP, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                                 Engine::Text* targetText, float targetTextStep) {
    // The star carries the amount it stands for: "+" and the amount in the money format.
    if (auto* star = XPPrefab.get())
        if (auto* label = star->GetComponentInChildren<Engine::Text>(true)) label->SetText("+" + Utilites::MoneyFormat::GetMoneyString(valueOfXP));
    // The label above is written on the template itself, so it has to happen before this call
    // makes the copies.
    DoMovingElements(XPPrefab, numberOfXP, startPos, endPoint, &transform(), targetText, targetTextStep, true);
}

void EffectsPanel::DoHardCurrencyAnimation(int numberOfHardCurrency, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                                           Engine::Transform* parentTransform, float targetTextStep) {
    DoMovingElements(GoldPrefab, numberOfHardCurrency, startPos, endPoint, parentTransform, nullptr, targetTextStep, false);
}

void EffectsPanel::DoMoneyAnimation(int numberOfMoney, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                                    Engine::Transform* parentTransform, float targetTextStep) {
    DoMovingElements(MoneyPrefab, numberOfMoney, startPos, endPoint, parentTransform, nullptr, targetTextStep, false);
}

void EffectsPanel::DoMovingElements(const Engine::Prefab& element, int count, Engine::Vector3 startPos, Engine::RectTransform* endPoint,
                                    Engine::Transform* parent, Engine::Text* targetText, double step, bool isXP) {
    if (count <= 0) return;
    auto* original = element.get() ? element.get() : effectPrefab.get();
    if (!original) {
        Engine::Log::warn("EffectsPanel '{}': no element template for a burst", gameObject().name());
        return;
    }
    // A large request is capped in icons, not in amount: 120 icons at a step of 1 show 50 but
    // still add 120.
    const int shown = std::min(count, kMaxElements);
    Burst burst;
    burst.text.reset(targetText);
    // What the requested icons add in all; the shown ones share it exactly.
    burst.total = static_cast<int64_t>(std::llround(step * static_cast<double>(count)));
    burst.shown = shown;
    bursts_.push_back(burst);
    // An index stays good when the vector grows and moves its elements; a pointer to the burst
    // would not.
    const size_t burstIndex = bursts_.size() - 1;
    Engine::Transform* under = parent ? parent : &transform();
    const Engine::Vector2 start{startPos.x, startPos.y};
    auto* panelRect = GetComponent<Engine::RectTransform>();
    // Spread is given in canvas units while the flight runs in screen points: at a scale factor of
    // 2 an offset of 100 becomes 200. Without a usable factor it stays as it is.
    const float unit = panelRect && panelRect->scaleFactor() > 0 ? panelRect->scaleFactor() : 1.0f;
    for (int i = 0; i < shown; ++i) {
        auto* copy = world().Instantiate(*original, under);
        copy->SetActive(true);
        auto* rect = copy->GetComponent<Engine::RectTransform>();
        if (!rect) rect = copy->AddComponent<Engine::RectTransform>();
        // Zero scale keeps the icon unseen through its delay, as Step returns before touching the
        // scale until then.
        copy->transform().setLocalScale({0, 0, 0});
        rect->SetScreenPosition(start);
        Flight f;
        f.object.reset(copy);
        f.target.reset(endPoint);
        f.start = start;
        // With no end point the icon spreads out and flies back to where it began.
        f.end = endPoint ? endPoint->screenPosition() : start;
        f.offset = {static_cast<float>(random_.range(-kSpread, kSpread)) * unit, static_cast<float>(random_.range(-kSpread, kSpread)) * unit};
        // Icons leave one after another: the last of 50 waits 49 * 0.05 = 2.45 seconds.
        f.delay = static_cast<float>(i) * kStagger;
        f.burst = burstIndex;
        f.xp = isXP;
        flights_.push_back(f);
    }
}

bool EffectsPanel::Step(Flight& f) {
    auto* object = f.object.get();
    if (!object) {
        // Gone with its scene: it still counts as landed, so no total and no bar waits on it.
        if (!f.counted) Landed(f);
        return true;
    }
    auto* rect = object->GetComponent<Engine::RectTransform>();
    const float t = f.age - f.delay;
    if (t < 0) return false;
    // If the target is gone, the last known end is kept and the flight still finishes.
    if (auto* target = f.target.get()) f.end = target->screenPosition();  // the counter may move
    // The spread is over after 0.2 seconds, before the flight starts at 0.5, so the icon rests at
    // start + offset and the flight picks it up there without a jump.
    const Engine::Vector2 spread = f.start + f.offset * Engine::EvaluateEase(Engine::Ease::InCubic, std::min(1.0f, t / kSpreadTime));
    float scale = Engine::EvaluateEase(Engine::Ease::OutBack, std::min(1.0f, t / kGrowTime));
    Engine::Vector2 at = spread;
    if (t >= kFlyDelay) {
        const float k = std::min(1.0f, (t - kFlyDelay) / kFlyTime);
        at = EffectsPanelParts::Lerp(f.start + f.offset, f.end, Engine::EvaluateEase(Engine::Ease::InBack, k));
        scale = 1;
    }
    // Counted from the end of the icon's own delay: 0.5 + 0.8 = 1.3 seconds.
    const float arrival = kFlyDelay + kFlyTime;
    if (t >= arrival) {
        at = f.end;
        // Step keeps running through the pulse after arrival, so the flag limits the haptic tap
        // and the experience landing to one per icon.
        if (!f.arrived) {
            f.arrived = true;
            Engine::Haptics::LightImpact();
            if (f.xp)
                if (auto* canvas = CanvasMetaManager::Instance()) canvas->XP_POINT_LANDED();
        }
        const float p = t - arrival;
        if (p < kPulseUp) {
            // Swells from 1 to 1.2 in 0.1 seconds; halfway through, the scale is 1.1.
            scale = 1.0f + 0.2f * (p / kPulseUp);
        } else {
            // The number grows at the peak of the pulse, not on arrival, and the flag keeps later
            // frames of the shrink from adding the share again.
            if (!f.counted) Landed(f);
            const float k = std::min(1.0f, (p - kPulseUp) / kPulseDown);
            // OutBack overshoots 1, so the icon dips slightly below full size before settling.
            scale = 1.2f - 0.2f * Engine::EvaluateEase(Engine::Ease::OutBack, k);
            if (k >= 1.0f) {
                world().Destroy(object);
                return true;
            }
        }
    }
    if (rect) rect->SetScreenPosition(at);
    object->transform().setLocalScale({scale, scale, scale});
    return false;
}

void EffectsPanel::Landed(Flight& f) {
    f.counted = true;
    if (f.burst >= bursts_.size()) return;
    Burst& b = bursts_[f.burst];
    b.landed = std::min(b.landed + 1, b.shown);
    auto* text = b.text.get();
    if (!text) return;
    // The base is read at the first landing rather than at the start of the burst, so a change to
    // the text while the icons are still flying is kept. Later landings build on this stored base,
    // not on the text.
    if (!b.baseRead) {
        b.base = EffectsPanelParts::PlainNumber(text->text);
        b.baseRead = true;
    }
    // The k-th landing shows base + total * k / shown: whole numbers, the last one exact.
    const int64_t added = b.total * b.landed / std::max(1, b.shown);
    // A total of 10 over 4 icons adds 2, 5, 7 and then 10, because the product is taken before the
    // whole-number division.
    text->SetText(std::to_string(b.base + added));
}

void EffectsPanel::Update() {
    const float dt = Engine::Time::deltaTime();
    for (size_t i = 0; i < flights_.size();) {
        flights_[i].age += dt;
        if (Step(flights_[i])) {
            // The next flight slides into slot i, so i advances only when nothing was erased.
            flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Only safe to clear when no flight is left, since each one holds an index into this list.
    if (flights_.empty()) bursts_.clear();
}

// A message counts as on screen until it is gone, checked at the end of every frame.
void EffectsPanel::LateUpdate() {
    // A message already marked for destruction counts as gone too, so the next one need not wait
    // for the object to vanish.
    messages_.erase(std::remove_if(messages_.begin(), messages_.end(), [](const auto& m) { return !m || m->isBeingDestroyed(); }), messages_.end());
    currentMessagesOnScreen = static_cast<int>(messages_.size());
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::EffectsPanel)
