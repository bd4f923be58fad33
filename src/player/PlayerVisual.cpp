/*
 * Switches the player's feet between shoes and skates by activating and deactivating scene
 * objects. Start first puts the shoes on and then applies the saved speed grade, so a player
 * without a grade simply keeps the shoes. UpdateRollers and DisableRollers are the two opposite
 * transitions, and both ask UsesCustomizableShoes which set of shoes is concerned.
 */
#include "player/PlayerVisual.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerProgressManager.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerVisual)

namespace PlayerVisualDetail {
void ShowAll(const std::vector<Engine::Ref<Engine::GameObject>>& objects, bool shown) {
    for (const auto& ref : objects)
        if (auto* go = ref.get()) go->SetActive(shown);
}
} // namespace PlayerVisualDetail

PlayerVisual* PlayerVisual::Of(Engine::World& world) {
    if (auto* pc = PlayerCharacter::Instance())
        if (auto* v = pc->gameObject().GetComponentInChildren<PlayerVisual>(true)) return v;
    return world.FindObjectOfType<PlayerVisual>();
}

void PlayerVisual::Start() {
    DisableRollers();
    auto* manager = System::Progression::PlayerProgressManager::Instance();
    if (manager) UpdateRollers(manager->progress().RollerSpeedGrade);
}

bool PlayerVisual::UsesCustomizableShoes() const {
    // The list must also be filled: with Meta on but no customizable shoes assigned, the plain
    // ones are used.
    return System::RemoteConfigLoader::RemoteConfigSettings.Meta && !customizableShoes.empty();
}

void PlayerVisual::DisableRollers() {
    PlayerVisualDetail::ShowAll(rollerPrefabs, false);
    if (UsesCustomizableShoes()) {
        PlayerVisualDetail::ShowAll(customizableShoes, true);
        PlayerVisualDetail::ShowAll(shoes, false);
    } else {
        PlayerVisualDetail::ShowAll(shoes, true);
    }
}

void PlayerVisual::UpdateRollers(int grade) {
    // Also protects the cast below, where grade - 1 would turn negative and wrap to a huge index.
    if (grade <= 0) return;
    if (rollerMats.empty()) Engine::Log::warn("PlayerVisual on {}: no skate materials", gameObject().name());
    // Grades beyond the last material reuse it: with 3 materials, grade 2 takes index 1 and grade
    // 5 takes min(4, 2) = 2.
    const size_t mat = std::min(static_cast<size_t>(grade - 1), rollerMats.empty() ? 0 : rollerMats.size() - 1);
    for (const auto& ref : rollerPrefabs) {
        Engine::GameObject* skate = ref.get();
        if (!skate) continue;
        // Shoes are hidden only once a live skate is found, so the feet are not left bare when
        // there is none.
        if (UsesCustomizableShoes()) PlayerVisualDetail::ShowAll(customizableShoes, false);
        PlayerVisualDetail::ShowAll(shoes, false);
        skate->SetActive(true);
        if (rollerMats.empty()) continue;
        // The grade's colour goes on the skate's own renderer, or its boot's.
        auto* renderer = skate->GetComponent<Engine::MeshRenderer>();
        if (!renderer)
            if (Engine::Transform* boot = skate->transform().Find("Boot")) renderer = boot->gameObject().GetComponent<Engine::MeshRenderer>();
        if (renderer) renderer->material() = rollerMats[mat];
    }
}

bool PlayerVisual::rollersShown() const {
    // One active skate is enough; an empty list gives false.
    return std::any_of(rollerPrefabs.begin(), rollerPrefabs.end(), [](const auto& r) { return r && r->activeSelf(); });
}

} // namespace Brindlex::Gameplay
