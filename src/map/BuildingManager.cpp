/*
 * Initiatlize settles the building's economy, prepares it by the kind of its first buildable,
 * subscribes to its buildables and only then initializes them. From there the buildables drive it:
 * a payout leads to a statue's reward or to the buildings manager, and a completion gives a shop
 * its colours back. EnterBuilding hands the settled economy to the MetaLevelLoader, stores the
 * position and level index, and asks for the game scene last. Unlocked shops, unlocked areas and
 * the saved unlock order together decide whether the store pays the reduced amount.
 */
#include "map/BuildingManager.h"

#include <algorithm>
#include <cmath>

#include "map/MetaLevelLoader.h"
#include "map/OverworldBuildingsManager.h"
#include "map/SceneSwitcher.h"
#include "map/XPLevelSource.h"
#include "money/MoneyFormat.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerProgressManager.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildingManager)

using System::PlayerPrefsHolder;
using System::PlayerPrefsType;
using System::Progression::MetaLayerHooks;
using System::Progression::PlayerProgressManager;

void BuildingManager::Fields(Engine::FieldList<BuildingManager>& f) {
    using B = BuildingManager;
    f("buildableSavedName", &B::buildableSavedName)("playerPrefLevelIndex", &B::playerPrefLevelIndex)
     ("LevelPrefabNumber", &B::LevelPrefabNumber)("numberOfAreas", &B::numberOfAreas)
     ("numberofUnlockedAreas", &B::numberofUnlockedAreas)("MoneyAmountPerObject", &B::MoneyAmountPerObject)
     ("ActualMoneyAmountPerObject", &B::ActualMoneyAmountPerObject)
     ("UnlockMoneyAmountPerObject", &B::UnlockMoneyAmountPerObject)("incomeDecreasefactor", &B::incomeDecreasefactor)
     ("UnlockIncomeDecreasefactor", &B::UnlockIncomeDecreasefactor)("PriceIncreaseFactor", &B::PriceIncreaseFactor)
     ("saleStringValue", &B::saleStringValue)("levelUpgradeSOS", &B::levelUpgradeSOS)
     ("unlockableObjects", &B::unlockableObjects)("characterSpawnPoint", &B::characterSpawnPoint)
     ("discountObject", &B::discountObject)("discountText", &B::discountText)("ModelsParent", &B::ModelsParent)
     ("shopUnlockedOrderKEY", &B::shopUnlockedOrderKEY)("defualtUnlockOrder", &B::defualtUnlockOrder)
     ("areasUnlockedText", &B::areasUnlockedText)("XPCount", &B::XPCount)("XPCountText", &B::XPCountText)
     ("rewaredlabel", &B::rewaredlabel)("isForceUnlock", &B::isForceUnlock)("priceLabel", &B::priceLabel);
}

BuildableObject* BuildingManager::FirstBuildable() const {
    return unlockableObjects.empty() ? nullptr : unlockableObjects.front().get();
}

// An empty list or a dead first reference gives DefualtBuildable, for which the shop and statue
// branches are all skipped.
BuildableType BuildingManager::Kind() const {
    auto* first = FirstBuildable();
    return first ? first->myBuildableType : BuildableType::DefualtBuildable;
}

std::string BuildingManager::SaleText() const { return std::to_string(saleStringValue) + "% OFF"; }

Engine::Vector3 BuildingManager::SpawnPosition(float height) const {
    const auto* spawn = characterSpawnPoint.get();
    Engine::Vector3 p = spawn ? spawn->transform().position() : transform().position();
    return {p.x, height, p.z};
}

// Meant to run once per building: the bill value is scaled in place, so with a factor of 2 a value
// of 10 becomes 20, and another call would make it 40.
void BuildingManager::Initiatlize() {
    // The store's bill value scaled by its price factor, then what is left of it
    // once the store is left behind (single precision, as tuned).
    MoneyAmountPerObject = static_cast<int64_t>(PriceIncreaseFactor * static_cast<double>(MoneyAmountPerObject));
    // Computed from the already scaled value and rounded down: 10 with a price factor of 2.5 is
    // 25, and half of that is stored as 12.
    UnlockMoneyAmountPerObject = static_cast<int64_t>(std::floor(
        static_cast<float>(MoneyAmountPerObject) * static_cast<float>(UnlockIncomeDecreasefactor)));

    const bool metaOn = MetaLayerHooks::Of(world()).IsMetaOn();
    auto* progress = PlayerProgressManager::Instance();
    const int shops = progress ? progress->GetUnlockedShops() : 1;
    switch (Kind()) {
    case BuildableType::Statue:
        if (auto* label = XPCountText.get()) label->text = "+" + Brindlex::Utilites::MoneyFormat::GetMoneyString(XPCount);
        if (!metaOn)
            if (auto* reward = rewaredlabel.get()) reward->SetActive(false);
        break;
    case BuildableType::MapShopBuilding:
        // Has to follow the scaling above, because a store left behind takes
        // UnlockMoneyAmountPerObject as its bill value here.
        UpdateAreasAndDiscount();
        BuildMaterialSets();
        GreyscaleBuilding(true);
        // Without experience the stores are bought in order: only the next one shows its paying zone.
        if (!metaOn && shops < playerPrefLevelIndex)
            if (auto* first = FirstBuildable()) first->gameObject().SetActive(false);
        break;
    default: break;
    }
    // Listeners go on before the loop and after the greying, so a completion raised while the
    // buildables initialize still turns the building back to colour.
    ListenToBuildables();
    for (auto& ref : unlockableObjects) {
        auto* b = ref.get();
        if (!b) continue;
        // The name comes first: AlreadyBuilt below looks the buildable up by it.
        b->gameObject().setName(buildableSavedName);
        b->Initialize();
        // True only for a forced building whose name is not yet in the built list. Such a
        // buildable gets CompleteBuild(false) whatever it costs; a free one otherwise gets
        // CompleteBuild(true), and one that still has a cost is left as Initialize set it.
        const bool record = isForceUnlock && !AlreadyBuilt(b->gameObject().name());
        if (b->Cost() <= 0) b->CompleteBuild(!record);
        else if (record) b->CompleteBuild(false);
    }
}

bool BuildingManager::AlreadyBuilt(const std::string& name) {
    // A moved player's store is recorded once, as if bought; on later visits the
    // saved record restores it like any other purchase.
    auto* progress = PlayerProgressManager::Instance();
    // Without a progress manager nothing counts as recorded, so a forced building takes the
    // recording path.
    if (!progress) return false;
    const auto& built = progress->GetBuiltObjectsNameArrayMetaCheck(false);
    return std::find(built.begin(), built.end(), name) != built.end();
}

void BuildingManager::ListenToBuildables() {
    // Subscribing twice would run each handler twice per event, giving a statue's experience two
    // times.
    if (listening_) return;
    listening_ = true;
    // The handlers hold a handle instead of a raw pointer, so an event that arrives after this
    // building is gone does nothing.
    Engine::Ref<BuildingManager> self(this);
    for (auto& ref : unlockableObjects) {
        auto* b = ref.get();
        if (!b) continue;
        b->OnPaidOut += [self] {
            auto* s = self.get();
            if (!s) return;
            if (s->Kind() == BuildableType::Statue) s->GiveStatueReward();
            if (s->Kind() == BuildableType::MapShopBuilding)
                if (auto* buildings = OverworldBuildingsManager::Instance()) buildings->NewShopBaught(*s);
        };
        b->OnCompleted += [self](bool) {
            if (auto* s = self.get(); s && s->Kind() == BuildableType::MapShopBuilding) s->GreyscaleBuilding(false);
        };
    }
}

void BuildingManager::UpdateAreasAndDiscount() {
    // Replaces whatever count the scene set; the label and the test below both use 6.
    numberOfAreas = 6;
    numberofUnlockedAreas = PlayerPrefsHolder::GetUnlockedAreasCountInLevel(playerPrefLevelIndex);
    auto* progress = PlayerProgressManager::Instance();
    const int shops = progress ? progress->GetUnlockedShops() : 1;
    const int order = Engine::PreferenceStore::Get().GetInt(shopUnlockedOrderKEY, defualtUnlockOrder);
    // All areas must be open and the shop count must have passed this store's order. With 6 of 6
    // areas and order 2, a count of 2 is not enough but 3 is.
    leftBehind_ = numberofUnlockedAreas >= numberOfAreas && order < shops;
    bool showSale = false;
    // These are assignments from fixed reduced values, so repeating the update does not reduce the
    // income again.
    if (leftBehind_) {
        // A newer store has been bought since this one was finished: it earns less from now on.
        MoneyAmountPerObject = UnlockMoneyAmountPerObject;
        incomeDecreasefactor = UnlockIncomeDecreasefactor;
        if (MetaLayerHooks::Of(world()).IsMetaOn()) {
            showSale = true;
            if (auto* text = discountText.get()) text->text = SaleText();
        }
    }
    // Set both ways, so a tag left active in the scene is hidden when no sale applies.
    if (auto* tag = discountObject.get()) tag->SetActive(showSale);
    if (auto* label = areasUnlockedText.get())
        label->text = std::to_string(numberofUnlockedAreas) + "/" + std::to_string(numberOfAreas);
}

// Storing the current shop count as the order keeps the store from being left behind until the
// count grows: an order of 3 holds at 3 shops and gives way at 4. Without experience nothing is
// written.
void BuildingManager::UpdateUnlockOrder() {
    if (!MetaLayerHooks::Of(world()).IsMetaOn()) return;
    auto* progress = PlayerProgressManager::Instance();
    auto& prefs = Engine::PreferenceStore::Get();
    prefs.SetInt(shopUnlockedOrderKEY, progress ? progress->GetUnlockedShops() : 1);
    prefs.Save();
}

void BuildingManager::EnterBuilding() {
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::SFX::SFX_CRYSTALS, 1);
    const bool metaOn = MetaLayerHooks::Of(world()).IsMetaOn();
    auto* progress = PlayerProgressManager::Instance();
    // Without experience, entering the newest store advances the count: index 3 with a count of 3
    // makes it 4, while returning to index 2 changes nothing.
    if (!metaOn && progress && playerPrefLevelIndex >= progress->GetUnlockedShops())
        progress->SetUnlockedShops(playerPrefLevelIndex + 1);
    // Seam "customization screen": the store's goods texture and material switches.
    if (auto* loader = MetaLevelLoader::Instance()) loader->TakeStoreFrom(*this, metaOn);
    else Engine::Log::warn("No meta loader on the map: '{}' opens with its scene's own economy", gameObject().name());
    if (progress) {
        auto* player = PlayerCharacter::Instance();
        // Keeps the player's current height, since SpawnPosition takes only x and z from the spawn
        // point.
        const float height = player ? player->transform().position().y : 0.0f;
        progress->SaveLastPositionInOverworld(SpawnPosition(height));
    }
    // Written before the scene switch is requested, so the chosen level is already stored when
    // loading begins.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, playerPrefLevelIndex);
    SceneSwitcher::ShowLoadScenePopup(world(), SceneToLoadType::GAME);
}

// Reads the cost every frame, so the label follows part payments without an event; it is blank
// once the buildable is completed or free.
void BuildingManager::Update() {
    auto* label = priceLabel.get();
    auto* first = FirstBuildable();
    if (!label || !first) return;
    label->text = first->completed() || first->Cost() <= 0 ? std::string{} : Brindlex::Utilites::MoneyFormat::GetMoneyString(first->Cost());
}

// Captures the looks once, while the renderers still have their own colours. Capturing after
// greying would store grey as the original and lose the textures.
void BuildingManager::BuildMaterialSets() {
    if (!looks_.empty()) return;
    auto* models = ModelsParent.get();
    if (!models) models = &gameObject();
    for (auto* r : models->GetComponentsInChildren<Engine::MeshRenderer>(true)) {
        const Engine::Color c = r->color;
        // The weights add up to 1, so white stays white, while pure red becomes a grey of 0.299.
        // Alpha is kept.
        const float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        looks_.push_back(Look{Engine::Ref<Engine::MeshRenderer>(r), c, r->texture, Engine::Color(g, g, g, c.a)});
    }
}

void BuildingManager::GreyscaleBuilding(bool grey) {
    BuildMaterialSets();
    grey_ = grey;
    for (auto& look : looks_) {
        auto* r = look.renderer.get();
        // A renderer may have been destroyed since its look was captured.
        if (!r) continue;
        r->color = grey ? look.grey : look.colour;
        // A grey copy drops its texture: the shape reads, the store's colours wait for the purchase.
        r->texture = grey ? std::string{} : look.texture;
    }
}

// The experience is granted before the animation starts, so it does not depend on the tween
// finishing. The statue then grows from nothing to a scale of 1, whatever its scale was before.
void BuildingManager::GiveStatueReward() {
    XPLevelSource::Of(world()).StatueBuildComplete(XPCount);
    transform().setLocalScale(Engine::Vector3(0, 0, 0));
    Engine::Tweens::Scale(transform(), 1.0f, 0.5f).SetEase(Engine::Ease::OutElastic);
}

} // namespace Brindlex::Gameplay
