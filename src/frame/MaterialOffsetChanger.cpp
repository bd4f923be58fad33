#include "frame/MaterialOffsetChanger.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace Brindlex::Utilities {

BOUTIQUE_COMPONENT(MaterialOffsetChanger)

void MaterialOffsetChanger::Start() {
    // Sprite renderers are mesh renderers too, so a scrolling sprite works the same way.
    if (auto* renderer = gameObject().GetComponent<Engine::MeshRenderer>()) objectMaterial_ = Engine::Ref<Engine::MeshRenderer>(renderer);
    else Engine::Log::warn("MaterialOffsetChanger on '{}' has no renderer to scroll", gameObject().name());
}

void MaterialOffsetChanger::Update() {
    offset += offsetChangeSpeed * Engine::Time::deltaTime();
    // Texture offsets repeat every unit; keep the number small over a long session.
    offset.x -= std::floor(offset.x);
    offset.y -= std::floor(offset.y);
    if (auto* renderer = objectMaterial_.get()) renderer->textureOffset = offset;
}

} // namespace Brindlex::Utilities
