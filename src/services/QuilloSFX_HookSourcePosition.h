#pragma once
// Keeps a loop source at the position of the transform it follows.
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Quillo::Audio {

class QuilloSFX_HookSourcePosition : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> hookedTransform;

    void Update() override {
        if (auto* target = hookedTransform.get()) transform().setPosition(target->transform().position());
    }

    static void Fields(Engine::FieldList<QuilloSFX_HookSourcePosition>& f) {
        f("hookedTransform", &QuilloSFX_HookSourcePosition::hookedTransform);
    }
};

} // namespace Quillo::Audio
