#pragma once
// The blend-shape weights of a face mesh (0..100 each). The renderer's skinned
// face reads them; expressions write them.
#include <vector>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BlendShapeWeights : public Engine::Component {
public:
    std::vector<float> weights{0, 0, 0};

    float GetBlendShapeWeight(int index) const {
        return index >= 0 && index < static_cast<int>(weights.size()) ? weights[static_cast<size_t>(index)] : 0.0f;
    }
    void SetBlendShapeWeight(int index, float value) {
        if (index < 0) return;
        if (index >= static_cast<int>(weights.size())) weights.resize(static_cast<size_t>(index) + 1, 0.0f);
        weights[static_cast<size_t>(index)] = value;
    }

    static void Fields(Engine::FieldList<BlendShapeWeights>& f) { f("weights", &BlendShapeWeights::weights); }
};

} // namespace Brindlex::Gameplay
