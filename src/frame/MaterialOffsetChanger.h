#pragma once
// Scrolls a texture: every frame the offset moves by offsetChangeSpeed x frame
// time. The material system hooks in through `applyOffset`.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Brindlex::Utilities {

class MaterialOffsetChanger : public Engine::Component {
public:
    Engine::Vector2 offsetChangeSpeed{0, 0};  // texture units per game second
    std::string objectMaterial;               // the material to scroll (content path)
    Engine::Vector2 offset{0, 0};

    // Set by the renderer: puts the main-texture offset on this object's material.
    static inline std::function<void(Engine::GameObject&, const std::string&, Engine::Vector2)> applyOffset;

    void Update() override;
    static void Fields(Engine::FieldList<MaterialOffsetChanger>& f) {
        f("offsetChangeSpeed", &MaterialOffsetChanger::offsetChangeSpeed)("objectMaterial", &MaterialOffsetChanger::objectMaterial)
         ("offset", &MaterialOffsetChanger::offset);
    }
};

} // namespace Brindlex::Utilities
