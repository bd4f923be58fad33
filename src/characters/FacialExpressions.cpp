/*
 * Drives a shopper's face by writing blend shape weights frame by frame. Each setter first stops
 * the running blends, then starts new ones whose handles are kept in blends_ for the next change.
 * An object without BlendShapeWeights is tolerated: the calls then change no weights.
 */
#include "characters/FacialExpressions.h"

#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

namespace {
// The tweening default: out-quad.
float easeOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// Without game settings the target is 0, so the face stays neutral.
float settingValue(float Settings::GameSettings::*field) {
    auto* s = Settings::GameSettings::Instance();
    return s ? s->*field : 0.0f;
}
} // namespace

void FacialExpressions::Awake() {
    face_.reset(GetComponent<BlendShapeWeights>());
    if (!face_) Engine::Log::warn("{}: FacialExpressions has no BlendShapeWeights on its object", gameObject().name());
}

void FacialExpressions::KillBlends() {
    for (auto& h : blends_) h.Stop();
}

// Half way through, at 0.25 s, the easing gives 0.75, so a blend from 0 to 80 stands at 60. The
// clamp makes the last step land on the target even when a long frame overshoots the duration.
Engine::Sequence FacialExpressions::Blend(int shape, float from, float to) {
    float elapsed = 0;
    if (auto* f = face_.get()) f->SetBlendShapeWeight(shape, from);
    while (elapsed < kBlendDuration) {
        co_await Engine::NextFrame{};
        elapsed += world().time().deltaTime;
        const float t = Engine::Math::clamp01(elapsed / kBlendDuration);
        if (auto* f = face_.get()) f->SetBlendShapeWeight(shape, from + (to - from) * easeOutQuad(t));
    }
}

void FacialExpressions::SetHappy() {
    KillBlends();
    // The opposite shape is cleared at once, before the active test, so it goes even on an
    // inactive object, where no sequence is started.
    if (auto* f = face_.get()) f->SetBlendShapeWeight(kAngryShape, 0);
    if (!isActiveAndEnabled()) return;
    blends_[0] = StartSequence(Blend(kHappyShape, 0, settingValue(&Settings::GameSettings::happyBlendShapeValue)));
}

void FacialExpressions::SetAngry() {
    KillBlends();
    if (auto* f = face_.get()) f->SetBlendShapeWeight(kHappyShape, 0);
    if (!isActiveAndEnabled()) return;
    blends_[0] = StartSequence(Blend(kAngryShape, 0, settingValue(&Settings::GameSettings::angryBlendShapeValue)));
}

void FacialExpressions::SetDefault() {
    KillBlends();
    auto* f = face_.get();
    if (!f || !isActiveAndEnabled()) return;
    // Both shapes fade from their present weights, so an interrupted blend returns without a jump.
    blends_[0] = StartSequence(Blend(kAngryShape, f->GetBlendShapeWeight(kAngryShape), 0));
    blends_[1] = StartSequence(Blend(kHappyShape, f->GetBlendShapeWeight(kHappyShape), 0));
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::FacialExpressions;
BOUTIQUE_COMPONENT(FacialExpressions)
