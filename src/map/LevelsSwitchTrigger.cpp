#include "map/LevelsSwitchTrigger.h"

#include "map/SceneSwitcher.h"
#include "platform/physics/Collider.h"
#include "player/PlayerZone.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(LevelsSwitchTrigger)

void LevelsSwitchTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (triggered_ || !PlayerZone::PlayerOf(other)) return;
    // Marked before anything else: disabling the collider only takes effect at
    // the next physics step, and contacts of this step are still being told.
    triggered_ = true;
    for (auto* c : gameObject().GetComponents<Engine::Collider>()) c->setEnabled(false);
    if (auto* shop = Shop::Instance()) shop->SaveRacksAndBuildsStateProgress();
    SceneSwitcher::ShowLoadScenePopup(world(), SceneToLoadType::MAP);
}

} // namespace Brindlex::Gameplay
