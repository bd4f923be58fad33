#pragma once
// A tween that animates nothing: a delayed call, or a wait that callbacks hang on.
#include "platform/tween/Tween.h"

namespace Engine {

class IntervalTween final : public Tween {
public:
    explicit IntervalTween(float duration) : Tween(duration) { ease_ = Ease::Linear; }
protected:
    void render(double, int) override {}
};

} // namespace Engine
