#pragma once
// Scrolls a texture: when it starts it takes its own object's renderer, and
// every frame moves that material's texture offset by offsetChangeSpeed x frame
// time (a conveyor, a flowing sign).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace Brindlex::Utilities {

class MaterialOffsetChanger : public Engine::Component {
public:
    Engine::Vector2 offsetChangeSpeed{0, 0};  // texture units per game second
    Engine::Vector2 offset{0, 0};

    // The renderer whose material scrolls (this object's own, found at start).
    Engine::MeshRenderer* objectMaterial() const { return objectMaterial_.get(); }

    void Start() override;
    void Update() override;
    static void Fields(Engine::FieldList<MaterialOffsetChanger>& f) {
        f("offsetChangeSpeed", &MaterialOffsetChanger::offsetChangeSpeed)("offset", &MaterialOffsetChanger::offset);
    }

private:
    Engine::Ref<Engine::MeshRenderer> objectMaterial_;
};

} // namespace Brindlex::Utilities
