#pragma once
// A bubble over a character's head that always faces the camera, however the
// character turns, so what it says stays readable.
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class SpeechBubble : public Engine::Component {
public:
    void LateUpdate() override;

    static void Fields(Engine::FieldList<SpeechBubble>&) {}
};

} // namespace Brindlex::Gameplay
