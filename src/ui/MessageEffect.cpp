/*
 * Runs a message's life from its age: Update adds the frame time, places the message along an
 * eased rise, picks the opacity for the current phase and finally destroys the object. Start has
 * to run first, as it records the opacities and height the later values build on.
 */
#include "ui/MessageEffect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/ui/RectTransform.h"

void MessageEffect::ChangeText(const std::string& newMessage) {
    if (auto* t = text.get()) t->SetText(newMessage);
}

void MessageEffect::SetAlpha(float a) {
    if (auto* b = bg.get()) b->color.a = bgAlpha_ * a;
    if (auto* t = text.get()) t->color.a = textAlpha_ * a;
}

void MessageEffect::Start() {
    // Read before SetAlpha(0) overwrites them; a background authored at 0.8 thus fades up to 0.8,
    // not to 1.
    if (auto* b = bg.get()) bgAlpha_ = b->color.a;
    if (auto* t = text.get()) textAlpha_ = t->color.a;
    if (auto* rect = GetComponent<Engine::RectTransform>()) startY_ = rect->anchoredPosition.y;
    SetAlpha(0);
    started_ = true;
}

void MessageEffect::Update() {
    if (!started_) return;
    age_ += Engine::Time::deltaTime();
    const float rise = Engine::EvaluateEase(Engine::Ease::OutCubic, std::min(1.0f, age_ / kRiseTime));
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->anchoredPosition.y = startY_ + kRise * rise;
    if (age_ < kFadeTime) {
        SetAlpha(age_ / kFadeTime);
    } else if (age_ < kRiseTime) {
        SetAlpha(1);
    } else if (age_ < kRiseTime + kFadeTime) {
        // At 1.55 s this gives 1 - 0.15 / 0.3 = 0.5.
        SetAlpha(1.0f - (age_ - kRiseTime) / kFadeTime);
    } else {
        SetAlpha(0);
        world().Destroy(&gameObject());
    }
}

BOUTIQUE_COMPONENT(MessageEffect)
