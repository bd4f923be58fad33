#pragma once
// Named ease curves: progress t in [0, 1] to eased progress (Back and Elastic
// overshoot, so the result can leave [0, 1]). The classic Penner formulas;
// Back overshoots by 1.70158, Elastic uses amplitude 1 and period 0.3.
#include <functional>
#include <string_view>

namespace Engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce,
    InElastic, OutElastic,
};

// A curve authored as data ("flyEase" in a scene): maps t to eased t.
using EaseFunction = std::function<float(float)>;

float EvaluateEase(Ease ease, float t);
// "OutBack" -> Ease::OutBack; false when the name is unknown.
bool EaseFromName(std::string_view name, Ease& out);

} // namespace Engine
