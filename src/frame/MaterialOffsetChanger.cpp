#include "frame/MaterialOffsetChanger.h"

#include <cmath>

#include "platform/core/Time.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(MaterialOffsetChanger)

void MaterialOffsetChanger::Update() {
    offset += offsetChangeSpeed * Engine::Time::deltaTime();
    // Texture offsets repeat every unit; keep the number small over a long session.
    offset.x -= std::floor(offset.x);
    offset.y -= std::floor(offset.y);
    if (applyOffset) applyOffset(gameObject(), objectMaterial, offset);
}

} // namespace Brindlex::Utilities
