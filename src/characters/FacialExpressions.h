#pragma once
// A shopper's face: neutral, happy (shape 0) or angry (shape 2), blended over 0.5 s.
#include "characters/BlendShapeWeights.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class FacialExpressions : public Engine::Component {
public:
    static constexpr int kHappyShape = 0;
    static constexpr int kAngryShape = 2;
    static constexpr float kBlendDuration = 0.5f;

    void SetHappy();
    void SetAngry();
    void SetDefault();

    BlendShapeWeights* face() const { return face_.get(); }

    void Awake() override;

    static void Fields(Engine::FieldList<FacialExpressions>&) {}

private:
    // A new expression replaces whatever blend is still running: two blends
    // writing the same shape would fight frame by frame.
    void KillBlends();
    Engine::Sequence Blend(int shape, float from, float to);

    Engine::Ref<BlendShapeWeights> face_;
    Engine::SequenceHandle blends_[2];
};

} // namespace Brindlex::Gameplay
