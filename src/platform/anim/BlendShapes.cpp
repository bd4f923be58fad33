/*
 * Keeps one weight per named shape and moves weights toward targets over time. BlendTo records a
 * start, target and duration, and Step writes the interpolated value into weights, where the
 * getters read it. The weights and blends run parallel to shapeNames, a public field that can
 * change length, so fit() runs before they are written.
 */
#include "platform/anim/BlendShapes.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Registry.h"

namespace Engine {

BOUTIQUE_COMPONENT(BlendShapes)

void BlendShapes::Fields(FieldList<BlendShapes>& f) {
    f("shapeNames", &BlendShapes::shapeNames)("weights", &BlendShapes::weights)("fullWeight", &BlendShapes::fullWeight);
}

void BlendShapes::Awake() {
    fit();
    if (!registered_) {
        registered_ = true;
        AnimationSystem::Of(world()).Add(*this);
    }
}

// Entries match by index: growing adds zero weights and idle blends, shrinking drops the tail.
void BlendShapes::fit() {
    weights.resize(shapeNames.size(), 0.0f);
    blends_.resize(shapeNames.size());
}

int BlendShapes::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < shapeNames.size(); ++i)
        if (shapeNames[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& BlendShapes::GetBlendShapeName(int index) const {
    static const std::string none;
    return index >= 0 && index < shapeCount() ? shapeNames[static_cast<size_t>(index)] : none;
}

float BlendShapes::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(weights.size())) return 0;
    return weights[static_cast<size_t>(index)];
}

void BlendShapes::SetBlendShapeWeight(int index, float weight) {
    if (index < 0 || index >= shapeCount()) return;
    fit();
    weights[static_cast<size_t>(index)] = weight;
    // A blend left active would overwrite this weight at the next Step.
    blends_[static_cast<size_t>(index)].active = false;
}

void BlendShapes::BlendTo(int index, float weight, float seconds) {
    if (index < 0 || index >= shapeCount()) return;
    fit();
    // Step divides by the duration, so zero must not be stored.
    if (seconds <= 0) { SetBlendShapeWeight(index, weight); return; }
    auto& b = blends_[static_cast<size_t>(index)];
    // Starting from the present weight lets a new blend take over a running one without a jump.
    b = {weights[static_cast<size_t>(index)], weight, seconds, 0, true};
}

bool BlendShapes::isBlending(int index) const {
    return index >= 0 && index < static_cast<int>(blends_.size()) && blends_[static_cast<size_t>(index)].active;
}

float BlendShapes::Normalized(int index) const {
    if (fullWeight <= 0) return 0;
    return std::clamp(GetBlendShapeWeight(index) / fullWeight, 0.0f, 1.0f);
}

void BlendShapes::Step(float dt) {
    fit();
    for (size_t i = 0; i < blends_.size(); ++i) {
        auto& b = blends_[i];
        if (!b.active) continue;
        b.elapsed += dt;
        // From 0 to 100 over 0.5 s, 0.2 s elapsed gives k = 0.4 and weight 40; the cap stops a
        // long step overshooting.
        float k = std::min(1.0f, b.elapsed / b.duration);
        weights[i] = b.from + (b.to - b.from) * k;
        if (k >= 1) b.active = false;
    }
}

} // namespace Engine
