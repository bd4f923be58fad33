#pragma once
// A tween of one value read through a getter and written through a setter: the
// building block of every transform, colour, fade, fill and anchored-position tween.
#include <functional>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace Engine {

template <class T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Value at eased progress e between start and end (jumps and punches bend the path).
    using Path = std::function<T(const T& start, const T& end, float e)>;

    ValueTween(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end), endSetting_(end) {}

    ValueTween& SetPath(Path path) { path_ = std::move(path); return *this; }
    // Fixes the start value instead of reading it when the tween starts.
    ValueTween& From(T start) { start_ = start; fixedStart_ = true; return *this; }
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void startup() override {
        if (!fixedStart_ && getter_) start_ = getter_();
        end_ = relative_ ? TweenValue::add(start_, endSetting_) : endSetting_;
    }
    void render(double t, int loopIndex) override {
        const float e = eased(static_cast<float>(t));
        T v = path_ ? path_(start_, end_, e) : TweenValue::lerp(start_, end_, e);
        if (loopType_ == LoopType::Incremental && loopIndex > 0)
            v = TweenValue::add(v, TweenValue::times(TweenValue::sub(end_, start_), loopIndex));
        if (setter_) setter_(v);
    }

private:
    Getter getter_;
    Setter setter_;
    Path path_;
    T start_{};
    T end_;
    T endSetting_;
    bool fixedStart_ = false;
};

} // namespace Engine
