/*
 * Runs a generator's upgrade menu from opening to destruction. Awake gathers the separate widget
 * references into two rows and hooks up the buttons; Show binds the generator, stops the player
 * and prices both rows. A click prices its row again, buys through PurchaseUpgrade and refreshes
 * both rows, because they draw on one wallet. Hide gives movement back and destroys the object
 * after the closing animation. An instance opens only once: isInitialized and hiding_ are never
 * cleared.
 */
#include "ui/StockUpgradesMenu.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "frame/GameSettings.h"
#include "frame/Level.h"
#include "money/BillValue.h"
#include "money/MoneyFormat.h"
#include "money/MoneyModifier.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerMover.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseOutcome.h"
#include "progression/PurchaseUpgrade.h"
#include "services/QuilloSFX.h"
#include "services/RemoteConfigLoader.h"
#include "services/Soundbank.h"
#include "services/SoundSystem.h"
#include "store/StockObject.h"

namespace Brindlex::UI {

using Gameplay::PlayerCharacter;
using Gameplay::StockObject;
using System::Progression::UpgradeType;

// The row widgets are registered one by one under flat names; rows_ is not registered, because
// Awake builds it from them.
void StockUpgradesMenu::Fields(Engine::FieldList<StockUpgradesMenu>& f) {
    Singleton::Fields(f);
    f("background", &StockUpgradesMenu::background)("menuTransform", &StockUpgradesMenu::menuTransform)(
        "canvasGroup", &StockUpgradesMenu::canvasGroup)("closeButton", &StockUpgradesMenu::closeButton)(
        "capacityGradeText", &StockUpgradesMenu::capacityGradeText)("capacityPriceText", &StockUpgradesMenu::capacityPriceText)(
        "capacityPercentText", &StockUpgradesMenu::capacityPercentText)("capacityBuyButton", &StockUpgradesMenu::capacityBuyButton)(
        "capacityCheckMark", &StockUpgradesMenu::capacityCheckMark)("gainTimeGradeText", &StockUpgradesMenu::gainTimeGradeText)(
        "gainTimePriceText", &StockUpgradesMenu::gainTimePriceText)("gainTimePercentText", &StockUpgradesMenu::gainTimePercentText)(
        "gainTimeBuyButton", &StockUpgradesMenu::gainTimeBuyButton)("gainTimeCheckMark", &StockUpgradesMenu::gainTimeCheckMark)(
        "unavailablePriceColor", &StockUpgradesMenu::unavailablePriceColor)("disabledButtonColor", &StockUpgradesMenu::disabledButtonColor);
}

BOUTIQUE_COMPONENT(StockUpgradesMenu)

namespace {

// The current level's own table wins and the progress manager's is the fallback. With neither the
// result is null, which SetCost shows as maxed.
const Settings::LevelUpgrades* StockMenuUpgrades() {
    if (auto* level = Gameplay::Level::Instance(); level && level->Upgrades()) return level->Upgrades();
    if (auto* manager = System::Progression::PlayerProgressManager::Instance()) return manager->LevelUpgrades();
    return nullptr;
}

// Null without a player, which CanBuy treats as unable to pay.
Gameplay::PlayerMoney* StockMenuWallet() {
    auto* player = PlayerCharacter::Instance();
    return player ? player->Money() : nullptr;
}

Gameplay::Player::PlayerMover* StockMenuMover() {
    auto* player = PlayerCharacter::Instance();
    return player ? player->Mover() : nullptr;
}

} // namespace

// ---- the purchase ------------------------------------------------------------------

// Buying a grade from this menu takes the one purchase path the upgrade menus use:
// it prices the rung, spends (dropping carried bills on the generator when the
// carried stack shows the balance), saves the generator's grades, plays the sound
// and the haptic; the generator then reads its new grade back.
bool StockUpgradesMenu::PurchaseStockGrade(StockObject& stock, UpgradeType type) {
    System::Progression::PurchaseUpgrade::Options options;
    options.stockName = stock.gameObject().name();
    options.moneyDropTarget = Engine::Ref<Engine::GameObject>(&stock.gameObject());
    System::Progression::PurchaseUpgrade buy(stock.world(), type, options);
    // A refused purchase stops here, before Execute is called.
    if (!buy.Query().CanExecute()) return false;
    // The outcome may arrive after this call has returned, as when a video is pending, so the
    // callback looks up both the generator and the menu again instead of holding raw pointers.
    Engine::Ref<StockObject> stockRef(&stock);
    const auto outcome = buy.Execute([stockRef](System::Progression::PurchaseOutcome o) {
        auto* s = stockRef.get();
        // Only a completed purchase makes the generator read its grades again; the price refresh
        // below runs for every outcome.
        if (s && o == System::Progression::PurchaseOutcome::Done) s->SetStats(true);
        if (auto* menu = StockUpgradesMenu::Instance()) menu->UpdatePricesAvailability();
    });
    // True means the purchase was accepted, not that the grade has already risen: a purchase
    // waiting for its video counts too.
    return outcome == System::Progression::PurchaseOutcome::Done || outcome == System::Progression::PurchaseOutcome::WaitingForVideo;
}

// ---- life --------------------------------------------------------------------------

void StockUpgradesMenu::Awake() {
    // An instance that fails to register gets no rows and no button listeners.
    if (!RegisterInstance()) return;
    rows_[0] = MenuRow{};
    rows_[0].type = UpgradeType::StockMaxMoney;
    rows_[0].gradeText = capacityGradeText;
    rows_[0].priceText = capacityPriceText;
    rows_[0].percentText = capacityPercentText;
    rows_[0].buyButton = capacityBuyButton;
    rows_[0].checkMark = capacityCheckMark;
    rows_[1] = MenuRow{};
    rows_[1].type = UpgradeType::StockMoneyGainTime;
    rows_[1].gradeText = gainTimeGradeText;
    rows_[1].priceText = gainTimePriceText;
    rows_[1].percentText = gainTimePercentText;
    rows_[1].buyButton = gainTimeBuyButton;
    rows_[1].checkMark = gainTimeCheckMark;

    Engine::Ref<StockUpgradesMenu> self(this);
    for (auto& row : rows_) {
        // The original colours must be read before the first SetPriceAvailability, which
        // overwrites them and later restores them from here.
        if (auto* price = row.priceText.get()) row.defaultPriceColor = price->color;
        if (auto* button = row.buyButton.get()) {
            if (auto* image = button->GetComponent<Engine::Image>()) row.defaultButtonColor = image->color;
            // The handler captures the type and a Ref, so a click looks its row up again and does
            // nothing once the menu is gone.
            const UpgradeType type = row.type;
            button->onClick += [self, type] { if (auto* m = self.get()) m->Click(type); };
        } else {
            Engine::Log::warn("StockUpgradesMenu '{}': the {} row has no buy button", gameObject().name(), System::Progression::UpgradeTypeName(row.type));
        }
    }
    if (auto* close = closeButton.get()) close->onClick += [self] { if (auto* m = self.get()) m->Hide(); };
    else Engine::Log::warn("StockUpgradesMenu '{}': no close button; it closes only from code", gameObject().name());
}

void StockUpgradesMenu::OnDestroy() {
    // Gone without hiding (a scene change): the player must not stay frozen.
    if (movementStopped_)
        if (auto* mover = StockMenuMover()) mover->TryToEnableMovement();
    movementStopped_ = false;
}

void StockUpgradesMenu::Show(StockObject& stock) {
    // Also ignores a call for a different generator, and one made while the menu is closing.
    if (isInitialized) return;
    if (auto* mover = StockMenuMover()) {
        mover->StopMovement();
        // Set only when a mover was really stopped, so that Hide or OnDestroy gives movement back
        // once and only if this menu took it.
        movementStopped_ = true;
    }
    // The target alpha and scale must be saved before the code below sets both to zero for the
    // opening animation.
    backgroundAlpha = background ? background->color.a : 0.0f;
    menuScale = menuTransform ? menuTransform->transform().localScale() : Engine::Vector3(1);
    isInitialized = true;
    // Must come before pricing: without a generator GradeOf returns 0 and CanBuy returns false.
    currentStock_ = Engine::Ref<StockObject>(&stock);
    UpdatePricesAvailability();

    // Menus move on real time: an ad pausing the game must not freeze them half open.
    if (auto* bg = background.get()) {
        Engine::Color start = bg->color;
        start.a = 0;
        bg->color = start;
        Engine::Image* image = bg;
        Engine::Tweens::Fade(*bg, [image] { return image->color; }, [image](const Engine::Color& c) { image->color = c; }, backgroundAlpha, kShowTime)
            .SetUpdate(true);
    }
    // Input stays off until the panel has finished growing. Without a panel there is no tween to
    // wait for, so the last branch turns it on at once.
    if (auto* group = canvasGroup.get()) group->interactable = false;
    Engine::Ref<Engine::CanvasGroup> group(canvasGroup);
    if (auto* panel = menuTransform.get()) {
        panel->transform().setLocalScale(Engine::Vector3(0));
        Engine::Tweens::Scale(panel->transform(), menuScale, kShowTime).SetEase(Engine::Ease::OutBack).SetUpdate(true).OnComplete([group] {
            if (auto* g = group.get()) g->interactable = true;
        });
    } else if (auto* g = group.get()) {
        g->interactable = true;
    }
}

void StockUpgradesMenu::Hide() {
    if (!isInitialized || hiding_) return;
    // From here on further Hide calls and clicks on the buy buttons are ignored.
    hiding_ = true;
    if (auto* group = canvasGroup.get()) group->interactable = false;
    // The player can move as soon as closing starts, not after the fade. Clearing the flag keeps
    // OnDestroy from enabling movement a second time.
    if (movementStopped_) {
        if (auto* mover = StockMenuMover()) mover->TryToEnableMovement();
        movementStopped_ = false;
    }
    if (auto* bg = background.get()) {
        Engine::Image* image = bg;
        Engine::Tweens::Fade(*bg, [image] { return image->color; }, [image](const Engine::Color& c) { image->color = c; }, 0.0f, kShowTime)
            .SetUpdate(true);
    }
    // The object may already be gone when the animation ends, for instance after a scene change,
    // so the callback checks the Ref first.
    Engine::Ref<Engine::GameObject> root(&gameObject());
    auto destroy = [root] {
        if (auto* r = root.get()) r->world().Destroy(r);
    };
    if (auto* panel = menuTransform.get()) {
        // An opening scale that is still running would fight the closing one over the same
        // transform.
        Engine::Tweens::Kill(panel->transform());
        Engine::Tweens::Scale(panel->transform(), Engine::Vector3(0), kShowTime).SetEase(Engine::Ease::InBack).SetUpdate(true).OnComplete(destroy);
    } else {
        // With no panel to shrink, the same delay leaves the background time to fade before the
        // object goes.
        Engine::Tweens::DelayedCall(world(), kShowTime, destroy, true);
    }
}

// ---- rows --------------------------------------------------------------------------

StockUpgradesMenu::MenuRow* StockUpgradesMenu::RowOf(UpgradeType type) {
    for (auto& row : rows_)
        if (row.type == type) return &row;
    return nullptr;
}

const StockUpgradesMenu::MenuRow* StockUpgradesMenu::RowOf(UpgradeType type) const {
    for (auto& row : rows_)
        if (row.type == type) return &row;
    return nullptr;
}

int StockUpgradesMenu::GradeOf(UpgradeType type) const {
    auto* stock = currentStock_.get();
    if (!stock) return 0;
    // Every type other than StockMaxMoney reads as the gain interval, which holds for the two
    // types Awake gives the rows.
    return type == UpgradeType::StockMaxMoney ? stock->CapacityGrade() : stock->MoneyGainTimeGrade();
}

bool StockUpgradesMenu::CanBuy(const MenuRow& row) const {
    if (row.maxed || !currentStock_) return false;
    auto* wallet = StockMenuWallet();
    // A balance exactly equal to the price is enough.
    return wallet && wallet->Money() >= row.price;
}

// canBuy is worked out from the wallet now, while price and maxed date from the last SetCost. A
// type without a row returns the defaults.
StockUpgradesMenu::RowState StockUpgradesMenu::Row(UpgradeType type) const {
    RowState state;
    if (const MenuRow* row = RowOf(type)) {
        state.maxed = row->maxed;
        state.canBuy = CanBuy(*row);
        state.price = row->price;
        state.grade = GradeOf(type);
    }
    return state;
}

void StockUpgradesMenu::UpdatePricesAvailability() {
    for (auto& row : rows_) {
        // SetCost has to run first, because SetPriceAvailability relies on the price and the maxed
        // flag it stores.
        SetCost(row);
        SetPriceAvailability(row);
    }
}

void StockUpgradesMenu::SetCost(MenuRow& row) {
    const Settings::LevelUpgrades* table = StockMenuUpgrades();
    const int grade = GradeOf(row.type);
    // A missing table counts as maxed, so nothing is on sale and the lookups below never see a
    // null table.
    row.maxed = !table || table->UpgradesIsMaxed(row.type, grade);
    if (row.maxed) {
        row.price = 0;
        if (auto* p = row.percentText.get()) p->gameObject().SetActive(false);
        if (auto* b = row.buyButton.get()) b->gameObject().SetActive(false);
        if (auto* c = row.checkMark.get()) c->SetActive(true);
        return;
    }
    if (auto* b = row.buyButton.get()) b->gameObject().SetActive(true);
    const auto current = table->GetValueGrade(row.type, grade);
    // The price to pay is stored with the grade being bought: a generator at grade 2 is charged
    // the price of grade 3. Maxed rows have already returned, so a next grade exists.
    const auto next = table->GetValueGrade(row.type, grade + 1);
    // The modified price is what gets stored, so the label and the CanBuy check use the same
    // number.
    row.price = Gameplay::MoneyModifier::ModifyValue(next.price);
    if (auto* p = row.percentText.get()) {
        // A current value of 0 has no meaningful percentage: the text stays hidden.
        const bool show = current.value != 0 && std::isfinite(current.value) && std::isfinite(next.value);
        p->gameObject().SetActive(show);
        // The sign is dropped so that a falling value also reads as a gain: 200 to 250 shows
        // "+25%", and 10 to 8 shows "+20%".
        if (show) p->text = fmt::format("+{:.0f}%", std::fabs((next.value - current.value) / current.value * 100.0f));
    }
    const bool dollar = System::RemoteConfigLoader::RemoteConfigSettings.RV4;
    if (auto* p = row.priceText.get()) p->text = (dollar ? "$" : "") + Utilites::MoneyFormat::GetMoneyString(row.price);
    if (auto* c = row.checkMark.get()) c->SetActive(false);
}

void StockUpgradesMenu::SetPriceAvailability(MenuRow& row) {
    Refresh(row);
    // Also false for a maxed row, so its hidden button is left disabled as well.
    const bool available = CanBuy(row);
    if (auto* p = row.priceText.get()) p->color = available ? row.defaultPriceColor : unavailablePriceColor;
    if (auto* b = row.buyButton.get()) {
        b->interactable = available;
        if (auto* image = b->GetComponent<Engine::Image>()) image->color = available ? row.defaultButtonColor : disabledButtonColor;
    }
}

void StockUpgradesMenu::Refresh(MenuRow& row) {
    // Grade 0 is where every generator starts: players read it as level 1.
    if (auto* g = row.gradeText.get()) g->text = fmt::format("LVL {}", GradeOf(row.type) + 1);
}

void StockUpgradesMenu::Click(UpgradeType type) {
    // Played before any check, so a refused click is still heard.
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::UI::SFX_CLICK_2, 1);
    MenuRow* row = RowOf(type);
    auto* stock = currentStock_.get();
    if (!row || !stock || hiding_) return;
    SetCost(*row);  // the wallet or the grade may have moved since the menu last priced
    if (!CanBuy(*row)) {
        // Nothing was bought, so only this row's grade text and colours are brought up to date
        // with the fresh price.
        SetPriceAvailability(*row);
        return;
    }
    // Both rows are refreshed, because the money spent may have put the other one out of reach.
    if (PurchaseStockGrade(*stock, type)) UpdatePricesAvailability();
}

} // namespace Brindlex::UI
