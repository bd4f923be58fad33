#pragma once
// The ears of the world (put it on the camera). The newest enabled one wins.
#include "platform/core/Component.h"

namespace Engine {

class AudioListener : public Component {
public:
    void OnEnable() override;
};

} // namespace Engine
