#pragma once
// Clips the drawing and the ray casts of everything below to this rectangle
// (scroll views). Axis-aligned on screen.
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class RectMask2D final : public UiBehaviour {
public:
protected:
    void attach(RectTransform& r) override;
    void detach(RectTransform& r) override;
};

} // namespace Engine
