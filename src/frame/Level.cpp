#include "frame/Level.h"

#include <fmt/format.h>

#include "characters/AssistantsController.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Sequence.h"
#include "platform/core/WorldService.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(Level)

std::string Level::DrawTexturePath(int savedLevel) {
    std::string folder = Engine::DataFolder::Path().string() + "/DrawTextures/";
    return fmt::format("{0}Level_{1}.png", folder, savedLevel + 1);
}

void Level::Awake() {
    if (!RegisterInstance()) return;
    if (!levelUpgrades.empty()) upgrades_ = Settings::LevelUpgrades::Load(levelUpgrades);
    // Handed over at once: the store's objects may price their upgrades as they start.
    HandUpgradesToProgress();
    // The assistants' dispatcher lives with the store; a scene need not place one. One
    // placed elsewhere counts: a second would be a duplicate singleton, which takes its
    // object (this level) down with it.
    if (!GetComponent<AssistantsController>() && !AssistantsController::Instance())
        gameObject().AddComponent<AssistantsController>();
}

void Level::Start() {
    TakeEconomyFromMetaLoader();
    HandUpgradesToProgress();
    StartSequence(LabelGates());
    // The blocker stands in the level file so the designer sees where the store
    // ends; in play it is out of the way.
    if (auto* blocker = comingSoonCollider.get()) blocker->SetActive(false);
    // The player's own print on the goods is loaded by the drawing board, which owns the goods' material.
}

void Level::HandUpgradesToProgress() {
    // Everything that prices or grades this store reads the table through the progress manager.
    if (!upgrades_) return;
    if (auto* progress = System::Progression::PlayerProgressManager::Instance()) progress->SetLevelUpgrades(upgrades_);
}

Level::MetaSource& Level::MetaSource::Of(Engine::World& world) { return Engine::WorldService<MetaSource>(world); }

void Level::TakeEconomyFromMetaLoader() {
    const auto& source = MetaSource::Of(world());
    if (System::Progression::MetaLayerHooks::Of(world()).IsMetaOn()) {
        if (source.moneyAmountPerObject) moneyAmountPerObject = source.moneyAmountPerObject();
        if (source.levelUpgrades)
            if (auto table = source.levelUpgrades()) upgrades_ = std::move(table);
        // Seam "sale event": the sale's price tags move to this store's stand here.
    } else if (source.actualMoneyAmountPerObject) {
        moneyAmountPerObject = source.actualMoneyAmountPerObject();
    }
}

Engine::Sequence Level::LabelGates() {
    // Real time: an ad open at start (time scale 0) must not leave the exits blank.
    co_await Engine::WaitForSecondsRealtime{kGateLabelDelay};
    for (auto& label : listOfGateNames)
        if (auto* l = label.get()) l->text = kGateLabelText;
}

} // namespace Brindlex::Gameplay
