#include "frame/Level.h"

#include <fmt/format.h>

#include "platform/core/DataFolder.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(Level)

std::string Level::DrawTexturePath(int savedLevel) {
    std::string folder = Engine::DataFolder::Path().string() + "/DrawTextures/";
    return fmt::format("{0}Level_{1}.png", folder, savedLevel + 1);
}

void Level::Awake() {
    if (!RegisterInstance()) return;
}

void Level::Start() {
    // The blocker stands in the level file so the designer sees where the store
    // ends; in play it is out of the way.
    if (auto* blocker = comingSoonCollider.get()) blocker->SetActive(false);
}

} // namespace Brindlex::Gameplay
