/*
 * Shows and pays the reward for a new level. Start locks the player's movement, wires the buttons
 * and runs InitializePopup, which reads the level's record, sets up the panels and pays the
 * wallets. A watched video sets currentFactor to 2 and runs InitializePopup again, so the texts
 * double and the same reward is paid a second time. OnClickHidePopup releases the player, starts
 * the flying icons, opens the area and destroys the object. The panels' active state links these
 * steps, as it decides what is paid and what flies.
 */
#include "ui/LevelUpPopup.h"

#include <algorithm>

#include "map/OverworldAreasManager.h"
#include "money/MoneyFormat.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/World.h"
#include "platform/sdk/Pelmora.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/LevelXP.h"
#include "progression/PlayerProgressManager.h"
#include "progression/XPHandler.h"
#include "services/AnalyticsSender.h"
#include "services/RemoteConfigLoader.h"
#include "ui/CanvasMetaManager.h"
#include "ui/EffectsPanel.h"
#include "ui/GoldbarsCounter.h"
#include "ui/MoneyCounter.h"

namespace Brindlex::UI {

using System::Progression::PlayerProgressManager;

namespace LevelUpParts {
void Show(Engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
bool Shown(const Engine::Ref<Engine::GameObject>& o) { return o && o->activeSelf(); }
Gameplay::Player::PlayerMover* Mover() {
    auto* player = Gameplay::PlayerCharacter::Instance();
    return player ? player->Mover() : nullptr;
}
Engine::Vector3 ScreenPointOf(const Engine::Ref<Engine::GameObject>& o) {
    auto* rect = o ? o->GetComponent<Engine::RectTransform>() : nullptr;
    if (!rect) return {0, 0, 0};
    const auto p = rect->screenPosition();
    return {p.x, p.y, 0};
}
} // namespace LevelUpParts

void LevelUpPopup::Start() {
    if (auto* mover = LevelUpParts::Mover()) {
        mover->StopMovement();
        // Records that a mover was really stopped, so ReleasePlayer undoes nothing when there was
        // no player.
        locked_ = true;
    }
    Engine::Ref<LevelUpPopup> self(this);
    if (auto* b = continueButton.get()) b->onClick += [self] { if (self) self->OnClickHidePopup(); };
    if (auto* b = doubleRewardButton.get()) b->onClick += [self] { if (self) self->OnClickDoubleReward(); };
    InitializePopup();
}

void LevelUpPopup::OnDestroy() { ReleasePlayer(); }

// Pops the object up from nothing. It is active but at scale zero during the delay, so it can't be
// seen until the half-second tween begins.
void LevelUpPopup::ScaleIn(Engine::GameObject* o, float delay) {
    if (!o) return;
    o->SetActive(true);
    o->transform().setLocalScale({0, 0, 0});
    Engine::Tweens::Scale(o->transform(), 1.0f, 0.5f).SetEase(Engine::Ease::OutBack).SetDelay(delay);
}

void LevelUpPopup::InitializePopup() {
    auto* manager = PlayerProgressManager::Instance();
    const int newLevel = manager ? manager->GetLevelFromXP_POINTS() : 1;
    System::AnalyticsSender::XPLevelUp(newLevel);
    // The record index is one below the level: reaching level 5 loads record 4.
    auto record = Settings::LevelXP::Load(newLevel - 1);
    int64_t money = 0, gold = 0;
    int area = -1;
    bool itemRows = false;
    if (record) {
        money = record->normal_currency;
        gold = record->hard_currency;
        area = record->areaToUnlock;
        // A level whose area is open already (or not in this store) pays its money instead of nothing.
        if (area > 0 && !System::Progression::XPHandler::CanUnlockStoreArea(world(), area)) area = -1;
        itemRows = !record->listOfNewItems.empty();
        LevelUpParts::Show(newItemsParent1.get(), itemRows);
        LevelUpParts::Show(newItemsParent2.get(), itemRows);
        if (itemRows) {
            if (auto* b = doubleRewardButton.get()) b->gameObject().SetActive(false);
            // The pictures fill the first row's slots, then the second's, while both last.
            size_t next = 0;
            // A slot without an Image uses up no picture. With three image slots in each row and
            // four new items, the first row takes items 0 to 2 and the second row's first slot
            // takes item 3; the other slots keep the sprites they had.
            for (auto* row : {newItemsParent1.get(), newItemsParent2.get()}) {
                if (!row) continue;
                for (auto* slot : row->transform().children()) {
                    if (next >= record->listOfNewItems.size()) break;
                    if (auto* image = slot->gameObject().GetComponent<Engine::Image>()) image->sprite = record->listOfNewItems[next++];
                }
            }
        }
    } else {
        LevelUpParts::Show(newItemsParent1.get(), false);
        LevelUpParts::Show(newItemsParent2.get(), false);
        money = manager ? manager->GetLastMoneyReward() : 0;
        gold = manager ? manager->GetLastGoldReward() : 0;
    }
    if (auto* t = newXPLevelText.get()) t->SetText(std::to_string(newLevel));
    LevelUpParts::Show(moneyPanel.get(), money > 0);
    if (money > 0)
        if (auto* t = moneyText.get()) t->SetText(Utilites::MoneyFormat::GetMoneyString(Engine::Money::mul(money, currentFactor)));
    // Zeroed before the panel is set, so with this setting on the gold panel is hidden and the
    // payment below, which looks at that panel, is skipped.
    if (System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars) gold = 0;
    LevelUpParts::Show(goldPanel.get(), gold > 0);
    if (gold > 0)
        if (auto* t = goldText.get()) t->SetText(Utilites::MoneyFormat::GetMoneyString(Engine::Money::mul(currentFactor, gold)));
    // A reward of 100 gives 100 on the first run and 200 after the video; the area branch below
    // resets both to zero.
    money_ = money > 0 ? Engine::Money::mul(money, currentFactor) : 0;
    gold_ = gold > 0 ? Engine::Money::mul(gold, currentFactor) : 0;
    area_ = area;

    auto* doubleButton = doubleRewardButton ? &doubleRewardButton->gameObject() : nullptr;
    auto* continueObject = continueButton ? &continueButton->gameObject() : nullptr;
    // An area takes the place of the currencies: hiding both panels also keeps the payments at the
    // end from running. The continue button waits two seconds.
    if (area > 0) {
        LevelUpParts::Show(doubleButton, false);
        LevelUpParts::Show(moneyPanel.get(), false);
        LevelUpParts::Show(goldPanel.get(), false);
        money_ = gold_ = 0;
        LevelUpParts::Show(areaText.get(), true);
        ScaleIn(continueObject, 2.0f);
    } else if (!itemRows) {
        LevelUpParts::Show(areaText.get(), false);
        // On the first run the video offer appears after 0.5 s and the continue button only after
        // 3 s. The second run hides the offer and leaves the continue button as it is.
        if (currentFactor == 1) {
            ScaleIn(doubleButton, 0.5f);
            ScaleIn(continueObject, 3.0f);
        } else {
            LevelUpParts::Show(doubleButton, false);
        }
    }

    auto* player = Gameplay::PlayerCharacter::Instance();
    // Each run pays the manager's single reward, not money_, which already holds the factor. With
    // a reward of 100 in both, the two runs pay 100 + 100, matching the 200 shown; paying money_
    // would give 300.
    if (LevelUpParts::Shown(moneyPanel) && manager) {
        if (auto* wallet = player ? player->Money() : nullptr) wallet->AddMoney(manager->GetLastMoneyReward(), 0);
        else Engine::Log::warn("coud not give money reward");
    }
    if (LevelUpParts::Shown(goldPanel) && manager) {
        if (auto* wallet = player ? player->Goldbars() : nullptr) wallet->AddGoldbars(manager->GetLastGoldReward(), 0);
        else Engine::Log::warn("coud not give gold bars reward");
    }
}

void LevelUpPopup::OnClickDoubleReward() {
    Engine::Ref<LevelUpPopup> self(this);
    Engine::Pelmora::ShowRewardedVideo(
        [self](bool watched) {
            // Closed early: the single reward stays, the button too.
            if (!watched || !self || self->closed_) return;
            self->currentFactor = 2;
            self->InitializePopup();
        },
        "DoubleLevelUpReward");
}

// Called from both OnClickHidePopup and OnDestroy; locked_ is cleared first so the second call
// can't release locks held by something else.
void LevelUpPopup::ReleasePlayer() {
    if (!locked_) return;
    locked_ = false;
    // Both locks: the level-up's own and this popup's.
    if (auto* mover = LevelUpParts::Mover()) {
        mover->TryToEnableMovement();
        mover->TryToEnableMovement();
    }
}

void LevelUpPopup::OnClickHidePopup() {
    if (closed_) return;
    closed_ = true;
    ReleasePlayer();
    auto* effects = EffectsPanel::Instance();
    auto* manager = PlayerProgressManager::Instance();
    if (effects && LevelUpParts::Shown(moneyPanel))
        if (auto* counter = MoneyCounter::Instance())
            effects->DoMoneyAnimation(20, LevelUpParts::ScreenPointOf(moneyPanel), counter->MoneyTarget(), nullptr, 0);
    if (effects && manager && LevelUpParts::Shown(goldPanel))
        if (auto* counter = GoldbarsCounter::Instance())
            effects->DoHardCurrencyAnimation(static_cast<int>(std::min<int64_t>(manager->GetLastGoldReward(), EffectsPanel::kMaxElements)),
                                             LevelUpParts::ScreenPointOf(goldPanel), counter->GoldbarsTarget(), nullptr, 0);
    if (auto* canvas = CanvasMetaManager::Instance()) canvas->XP_LEVEL_CHANGED();
    // The level's area opens once the player can watch it.
    if (area_ > 0 && !areaOpened_) {
        areaOpened_ = true;
        System::Progression::XPHandler::UnlockStoreArea(world(), area_);
    }
    // On the map a new level may open a district: it sinks now, under its show.
    if (auto* areas = Gameplay::OverworldAreasManager::Instance()) areas->OpenReachedAreas();
    world().Destroy(&gameObject());
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::LevelUpPopup)
