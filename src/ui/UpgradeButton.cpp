/*
 * Keeps a menu row's grade, price, icons and colours in step with the player's progress and turns
 * a press into a purchase. SetCost caches the quote in price, isRV, upgradeIsMaxed and
 * isBuyByHardCurrency; SetPriceAvailability, Refresh and the two CanBuy checks read those fields,
 * so SetCost has to run first whenever a grade has changed. Grades and wallet balances are not
 * cached but read again at each check. A press goes through Click and Buy, whose callback ends in
 * AfterPurchase when the purchase is done and in a plain SetCost otherwise.
 */
#include "ui/UpgradeButton.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "money/MoneyFormat.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutElement.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseServices.h"
#include "progression/UpgradeEffects.h"
#include "progression/UpgradesSettings.h"
#include "services/RemoteConfigLoader.h"
#include "store/UpgradesShop.h"
#include "ui/CustomersUpgradesMenu.h"
#include "ui/OfflineEarningsUpgradeMenu.h"
#include "ui/UpgradesMenu.h"

namespace Brindlex::UI {

using System::Progression::PlayerProgressManager;
using System::Progression::PurchaseOutcome;
using System::Progression::PurchaseUpgrade;
using Gameplay::CURRENCY_TYPE;

namespace {

const auto& Remote() { return System::RemoteConfigLoader::RemoteConfigSettings; }

bool IsOfflineType(UpgradeButton::UpgradeType t) {
    using U = UpgradeButton::UpgradeType;
    return t == U::OfflineEarningsIncome || t == U::OfflineEarningsSpeed || t == U::OfflineEarningsCapacity;
}

// Membership is a numeric range, so it depends on the declaration order in UpgradeType: a value
// inserted between CustomersBags and VIPCash would count as a customers upgrade and send
// AfterPurchase to that menu.
bool IsCustomersType(UpgradeButton::UpgradeType t) {
    const auto v = static_cast<int32_t>(t);
    return v >= static_cast<int32_t>(UpgradeButton::UpgradeType::CustomersBags) && v <= static_cast<int32_t>(UpgradeButton::UpgradeType::VIPCash);
}

bool IsStockType(UpgradeButton::UpgradeType t) {
    return t == UpgradeButton::UpgradeType::StockMaxMoney || t == UpgradeButton::UpgradeType::StockMoneyGainTime;
}

// An empty reference is skipped, so callers can pass optional icons and signs without testing them
// first.
void SetActive(const Engine::Ref<Engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

} // namespace

void UpgradeButton::Fields(Engine::FieldList<UpgradeButton>& f) {
    f("upgradeType", &UpgradeButton::type)("rootButton", &UpgradeButton::rootButton)("gradeText", &UpgradeButton::gradeText)(
        "priceText", &UpgradeButton::priceText)("moneyIcon", &UpgradeButton::moneyIcon)(
        "unavailablePriceColor", &UpgradeButton::unavailablePriceColor)("disabledButtonColor", &UpgradeButton::disabledButtonColor)(
        "rvButtonColor", &UpgradeButton::rvButtonColor)("checkMark", &UpgradeButton::checkMark)("rvIcon", &UpgradeButton::rvIcon)(
        "shineIcon", &UpgradeButton::shineIcon)("forcedRV", &UpgradeButton::forcedRV)(
        "nextLevelPercentageTxt", &UpgradeButton::nextLevelPercentageTxt)("assistantGradeIndex", &UpgradeButton::assistantGradeIndex)(
        "buttonComponent", &UpgradeButton::buttonComponent)("gradePips", &UpgradeButton::gradePips)("pipOnColor", &UpgradeButton::pipOnColor)(
        "pipOffColor", &UpgradeButton::pipOffColor)("goldSprite", &UpgradeButton::goldSprite)("goldIconColor", &UpgradeButton::goldIconColor)(
        "stockName", &UpgradeButton::stockName);
}

void UpgradeButton::Awake() {
    System::Progression::UpgradeEffects::Install(world());
    if (!rootButton) rootButton.reset(&gameObject());
    if (!buttonComponent) buttonComponent.reset(gameObject().GetComponentInChildren<Engine::Button>(true));
    // The price and button colours are captured before SetPriceAvailability can grey them, because
    // they are what an affordable row is set back to.
    if (auto* t = priceText.get()) defaultPriceColor_ = t->color;
    if (auto* icon = moneyIcon.get()) {
        moneySprite_ = icon->sprite;
        moneyIconColor_ = icon->color;
    }
    if (auto* b = buttonComponent.get()) {
        if (auto* img = b->gameObject().GetComponent<Engine::Image>()) defaultButtonColor_ = img->color;
        // The handler holds a Ref rather than a bare this, so a press arriving after the row is
        // gone does nothing.
        Engine::Ref<UpgradeButton> self(this);
        clickToken_ = b->onClick.add([self] {
            if (self) self->Click();
        });
    }
    // A teleport row is only offered where the teleport is switched on.
    if (type == UpgradeType::TeleportCooldown && !forcedRV && !Remote().teleport) {
        hidden = true;
        SetActive(rootButton, false);
    }
    // The roller row belongs to the roller feature: gone where it is switched off. Where it
    // is on, the roller tutorial decides when the row opens up (not built yet: it shows).
    if (type == UpgradeType::RollerSpeed && !Remote().rollerMobility) {
        hidden = true;
        SetActive(rootButton, false);
    }
}

void UpgradeButton::Start() { Refresh(); }

void UpgradeButton::OnDestroy() {
    // A token of 0 means Awake found no button to subscribe to, so there is nothing to remove.
    if (auto* b = buttonComponent.get(); b && clickToken_) b->onClick.remove(clickToken_);
    clickToken_ = 0;
}

// Built anew for each query, balance check and purchase, so an assistantGradeIndex or stockName
// set after Awake is picked up. Without a nearby shop the money drop target stays empty.
PurchaseUpgrade UpgradeButton::MakePurchase() const {
    PurchaseUpgrade::Options o;
    o.assistantGrade = assistantGradeIndex;
    o.stockName = stockName;
    o.forcedRV = forcedRV;
    if (auto* shop = Gameplay::UpgradesShop::Closest(world())) o.moneyDropTarget.reset(shop->MoneyDropTarget());
    return PurchaseUpgrade(world(), type, std::move(o));
}

bool UpgradeButton::OfflineEarningsOff() const { return IsOfflineType(type) && !Remote().offlineEarnings; }

// One-off purchases report 0 or 1. For the rest the grade is one below the next one on sale, so a
// next grade of 4 means 3 is owned; the clamp keeps the result from going below 0.
int UpgradeButton::CurrentGrade() const {
    auto* m = PlayerProgressManager::Instance();
    if (!m) return 0;
    switch (type) {
    case UpgradeType::Cashier: return m->CashierBought() ? 1 : 0;
    case UpgradeType::Assistants: return m->IsAssistantBought(assistantGradeIndex) ? 1 : 0;
    default: return std::max(0, MakePurchase().NextGrade() - 1);
    }
}

// Entry 0 of a ladder is the starting value, not a bought grade, so a ladder of 6 entries has 5
// grades. The size is cast to int before the subtraction, so an empty ladder gives -1, clamped to
// 0, instead of wrapping round. A ladder lookup that throws also counts as 0, which hides the
// pips.
int UpgradeButton::TotalGrades() const {
    auto* m = PlayerProgressManager::Instance();
    if (!m) return 0;
    if (type == UpgradeType::Cashier || type == UpgradeType::Assistants) return 1;
    try {
        if (type == UpgradeType::RacksGrade) {
            auto* t = m->LevelUpgrades();
            return t ? t->RacksMaxGrade() : 0;
        }
        if (System::Progression::IsGlobalUpgrade(type)) {
            auto* g = Settings::UpgradesSettings::Instance();
            return g ? std::max(0, static_cast<int>(g->Ladder(type).size()) - 1) : 0;
        }
        auto* t = m->LevelUpgrades();
        if (!t || !Settings::LevelUpgrades::HasLadder(type)) return 0;
        return std::max(0, static_cast<int>(t->Ladder(type).size()) - 1);
    } catch (const std::exception&) {
        return 0;
    }
}

// Tests the root's own active flag, not its parents'. UpdateNotificationSigns asks about rows in
// tabs that are not selected, whose viewports are switched off, and those rows must still count as
// offered.
bool UpgradeButton::Offered() const { return !hidden && !(rootButton && !rootButton->activeSelf()); }

bool UpgradeButton::CanBuy() const {
    if (upgradeIsMaxed || !Offered() || OfflineEarningsOff()) return false;
    // A plain video row needs no money, so the balance is not looked at. A forcedRV row goes on to
    // the balance test, since it has a price as well as a video.
    if (isRV && !forcedRV) return true;
    return MakePurchase().Balance(CURRENCY_TYPE::NORMAL_CURRENCY) >= price;
}

bool UpgradeButton::CanBuyByGold() const {
    if (upgradeIsMaxed || !Offered() || OfflineEarningsOff()) return false;
    if (isRV) return true;
    return MakePurchase().Balance(CURRENCY_TYPE::HARD_CURRENCY) >= price;
}

void UpgradeButton::SetCost() {
    // Rows that Awake hid for a switched-off feature stop here for good. Hidden assistant rows
    // must pass, because the rule below can bring them back.
    if (hidden && (type == UpgradeType::TeleportCooldown || type == UpgradeType::RollerSpeed)) return;
    Engine::GameObject* buyButton = buttonComponent ? &buttonComponent->gameObject() : nullptr;
    // An assistant row beyond the catalogue's prices has nothing to sell: the row goes,
    // rather than showing a check mark for an assistant that was never hired.
    if (type == UpgradeType::Assistants) {
        auto* m = PlayerProgressManager::Instance();
        const auto* table = m ? m->LevelUpgrades() : nullptr;
        // Assistants count from 1, so with 3 in the catalogue the indexes 1 to 3 pass, while 4 or
        // the default 0 hides the row. A missing manager or table hides it too, until a later
        // SetCost finds one.
        const bool priced = table && assistantGradeIndex >= 1 && assistantGradeIndex <= table->TotalAssistantsGrades();
        if (!priced) {
            hidden = true;
            SetActive(rootButton, false);
            upgradeIsMaxed = true;
            return;
        }
        // Shown again only if it was this rule that hid it (its menu may hide it too).
        if (hidden) SetActive(rootButton, true);
        hidden = false;
    }

    quote_ = MakePurchase().Query();
    upgradeIsMaxed = quote_.maxed;
    if (upgradeIsMaxed) {
        SetActive(nextLevelPercentageTxt ? Engine::Ref<Engine::GameObject>(&nextLevelPercentageTxt->gameObject()) : Engine::Ref<Engine::GameObject>(), false);
        if (buyButton) buyButton->SetActive(false);
        SetActive(checkMark, true);
        // Cleared so that the next Refresh takes the video badge away. The old price stays in its
        // field, but upgradeIsMaxed makes both CanBuy checks refuse before reading it.
        isRV = false;
        return;
    }
    if (buyButton) buyButton->SetActive(true);
    price = quote_.price;
    isRV = quote_.needsVideo;
    isBuyByHardCurrency = quote_.currency == CURRENCY_TYPE::HARD_CURRENCY;
    if (auto* icon = moneyIcon.get()) {
        icon->sprite = isBuyByHardCurrency ? goldSprite : moneySprite_;
        // Only remembered here; SetPriceAvailability puts it on the icon when the row is
        // affordable, so that call has to follow this one.
        moneyIconColor_ = isBuyByHardCurrency ? goldIconColor : Engine::Color{1, 1, 1, 1};
    }
    SetPercentage();
    if (auto* t = priceText.get()) t->SetText(std::string(Remote().RV4 ? "$" : "") + Utilites::MoneyFormat::GetMoneyString(price));
    SetActive(checkMark, false);
}

void UpgradeButton::SetPercentage() {
    auto* text = nextLevelPercentageTxt.get();
    if (!text) return;
    auto* m = PlayerProgressManager::Instance();
    // Stock types are left out even when they have a ladder, so their rows show no percentage.
    const bool ladder = System::Progression::IsGlobalUpgrade(type) || (Settings::LevelUpgrades::HasLadder(type) && !IsStockType(type));
    bool shown = false;
    if (m && ladder) {
        try {
            const int grade = CurrentGrade();
            const float now = m->GetGradeValueGrade(type, grade).value;
            const float next = m->GetGradeValueGrade(type, grade + 1).value;
            // A ladder starting at 0 has no meaningful gain to show (it would read as infinite).
            if (now != 0 && std::isfinite(now) && std::isfinite(next)) {
                // The gain is relative to the current value: from 2 to 2.5 reads "+25%". The
                // absolute value makes a falling one, such as a time going from 10 to 8, read
                // "+20%" instead of a negative number.
                text->SetText(fmt::format("+{:.0f}%", std::fabs((next - now) / now * 100.0f)));
                shown = true;
            }
        } catch (const std::exception& e) {
            Engine::Log::error("{}: no next grade value for {} ({})", gameObject().name(), System::Progression::UpgradeTypeName(type), e.what());
        }
    }
    text->gameObject().SetActive(shown);
}

void UpgradeButton::ShowPips(int grade, int total) {
    auto* root = gradePips.get();
    if (!root) return;
    // A ladder of 12 grades is over kMaxPips, so the whole pip row is hidden, as it is for an
    // unknown total of 0.
    const bool show = total > 0 && total <= kMaxPips;
    root->SetActive(show);
    if (!show) return;
    auto& children = root->transform().children();
    // The first child is the pip every other is copied from.
    if (children.empty()) return;
    // The child list is read again on each pass because each copy is added to it. Pips are never
    // destroyed: with a total of 4 and one child, three copies are made, and children beyond a
    // smaller total are switched off below. At grade 2 the first two take pipOnColor.
    while (static_cast<int>(root->transform().children().size()) < total)
        world().Instantiate(root->transform().children().front()->gameObject(), &root->transform());
    int i = 0;
    for (auto* c : root->transform().children()) {
        auto& pip = c->gameObject();
        pip.SetActive(i < total);
        if (auto* img = pip.GetComponent<Engine::Image>()) img->color = i < grade ? pipOnColor : pipOffColor;
        ++i;
    }
}

// Redraws from the cached quote and the live grade without asking for a new price. A video row
// hides its money icon and price, except that forcedRV keeps the price text. The shine marks any
// video row, but a forcedRV one only while it can be bought. When the total is unknown the grade
// is shown uncapped.
void UpgradeButton::Refresh() {
    if (auto* icon = moneyIcon.get()) icon->gameObject().SetActive(!isRV);
    if (auto* t = priceText.get()) t->gameObject().SetActive(!(isRV && !forcedRV));
    SetActive(rvIcon, isRV);
    SetActive(shineIcon, forcedRV ? CanBuy() : isRV);
    const int total = TotalGrades();
    // A grade a damaged file put past the ladder's top shows as the top.
    const int grade = total > 0 ? std::min(CurrentGrade(), total) : CurrentGrade();
    if (auto* t = gradeText.get()) t->SetText(std::to_string(grade));
    ShowPips(grade, total);
}

void UpgradeButton::SetPriceAvailability() {
    Refresh();
    // Click picks between the two checks by this same condition; the two must stay alike, or a row
    // could look enabled and ignore its press.
    const bool available = (Remote().Meta && isBuyByHardCurrency) ? CanBuyByGold() : CanBuy();
    auto* b = buttonComponent.get();
    auto* img = b ? b->gameObject().GetComponent<Engine::Image>() : nullptr;
    if (available) {
        if (auto* t = priceText.get()) t->color = defaultPriceColor_;
        if (b) b->interactable = true;
        if (auto* icon = moneyIcon.get()) icon->color = moneyIconColor_;
        if (img) img->color = isRV ? rvButtonColor : defaultButtonColor_;
    } else {
        if (auto* t = priceText.get()) t->color = unavailablePriceColor;
        if (b) b->interactable = false;
        if (auto* icon = moneyIcon.get()) icon->color = disabledButtonColor;
        if (img) img->color = disabledButtonColor;
    }
}

void UpgradeButton::Click() {
    auto& services = System::Progression::PurchaseServices::Of(world());
    // Played before the check, so a refused press is heard too. The hook is optional and skipped
    // when unset.
    if (services.playEffect) services.playEffect("SFX_Click_2", 0);
    if (!(Remote().Meta && isBuyByHardCurrency)) {
        // Checked again at the press because the balance may have changed since the row was last
        // coloured.
        if (!CanBuy()) return;
    } else if (!CanBuyByGold()) {
        return;
    }
    Buy();
}

void UpgradeButton::Buy() {
    // The purchase path shows the video when one is needed and grants only a watched one;
    // a row gone by then (its menu closed) still gets its grade, only the refresh is skipped.
    Engine::Ref<UpgradeButton> self(this);
    MakePurchase().Execute([self](PurchaseOutcome o) {
        if (!self) return;
        if (o == PurchaseOutcome::Done) self->AfterPurchase();
        else self->SetCost();
    });
}

// The new quote comes first because the stock branch colours the row from it. The other branches
// go through the whole menu, since the money just spent can put other rows out of reach. Prices
// are updated before the signs, which call CanBuy and so depend on the cached prices.
void UpgradeButton::AfterPurchase() {
    SetCost();
    if (IsOfflineType(type)) {
        if (auto* menu = OfflineEarningsUpgradeMenu::Instance()) {
            menu->UpdatePricesAvailability();
            menu->UpdateNotificationSigns();
        }
    } else if (IsCustomersType(type)) {
        if (auto* menu = CustomersUpgradesMenu::Instance()) {
            menu->UpdatePricesAvailability();
            menu->UpdateNotificationSigns();
        }
    } else if (IsStockType(type)) {
        // The generator's own menu refreshes its rows when it exists.
        SetPriceAvailability();
    } else if (auto* menu = UpgradesMenu::Instance()) {
        menu->UpdatePricesAvailability();
        menu->UpdateNotificationSigns();
    }
    // Covers the case where no menu instance exists, so the row's grade and icons still move on.
    Refresh();
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::UpgradeButton)
