/*
 * Prices and applies the next grade of an upgrade. Query reads the saved level and the matching
 * price table, then settles in turn the raw price, whether a video is offered, the scaling and the
 * halving. Apply works out the grade again from the saved state, writes it through the progress
 * manager and then announces it to the listeners. Report follows with the dropped bills, the
 * interstitial trigger, the sounds and the haptic. Without a manager or a saved level, Query
 * answers maxed, so Execute goes no further.
 */
#include "progression/PurchaseUpgrade.h"

#include <algorithm>
#include <cctype>

#include "frame/GameSettings.h"
#include "money/BillValue.h"
#include "money/MoneyModifier.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerProgressManager.h"
#include "progression/UpgradesSettings.h"
#include "services/RemoteConfigLoader.h"
#include "services/SoundSystem.h"

namespace Brindlex::System::Progression {

using Gameplay::CURRENCY_TYPE;

namespace {

// The size test must come first, because std::equal walks b for as long as a lasts. The casts
// matter because tolower is undefined for negative char values other than EOF.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The saved state of the current store, read without the manager's repairs (which write).
const LevelProgress* CurrentLevel(const PlayerProgressManager& m) {
    // A negative level number reads as the first level; one past the saved list gives null, which
    // callers treat as nothing to buy.
    const auto& levels = m.progress().LevelsProgress;
    const auto index = static_cast<size_t>(std::max(0, m.GetCurrentLevel()));
    return index < levels.size() ? &levels[index] : nullptr;
}

// The result points into the saved progress, so copy what is needed before saving. Null means the
// generator has no saved grades yet, which counts as grade 0.
const StockGrades* FindStock(const LevelProgress& level, const std::string& name) {
    for (const auto& s : level.StockGradesState)
        if (SameName(s.StockName, name)) return &s;
    return nullptr;
}

} // namespace

PurchaseUpgrade::PurchaseUpgrade(Engine::World& world, UpgradeType type, Options options)
    : Purchase(world), type_(type), options_(std::move(options)), manager_(PlayerProgressManager::Instance()) {}

// For Assistants this is how many were bought, not the highest number: with 1 and 3 bought it
// answers 2. Negative saved grades read as 0.
int PurchaseUpgrade::CurrentGrade() const {
    auto* m = manager_.get();
    const LevelProgress* level = m ? CurrentLevel(*m) : nullptr;
    if (!level) return 0;
    switch (type_) {
    case UpgradeType::Cashier: return level->CashierBought ? 1 : 0;
    case UpgradeType::Assistants: return static_cast<int>(level->AssistantsGrades.size());
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime: {
        const auto* s = FindStock(*level, options_.stockName);
        if (!s) return 0;
        return std::max(0, type_ == UpgradeType::StockMaxMoney ? s->StockMaxMoneyGrade : s->StockMoneyGainTimeGrade);
    }
    case UpgradeType::RacksGrade: return std::max(0, level->RacksGrade);
    default:
        // A type outside the list (a damaged or newer scene) has no grade: nothing to buy.
        if (!IsGlobalUpgrade(type_) && !Settings::LevelUpgrades::HasLadder(type_)) return 0;
        return std::max(0, m->GetGradeOfUpgradeType(type_));
    }
}

// Not limited by the ladder's top: at a top grade of 5 this answers 6, so only Query tells whether
// that grade can be bought.
int PurchaseUpgrade::NextGrade() const {
    if (type_ == UpgradeType::Assistants) return options_.assistantGrade;
    if (type_ == UpgradeType::Cashier) return 1;
    return CurrentGrade() + 1;
}

PurchaseQuote PurchaseUpgrade::Query() const {
    PurchaseQuote q;
    auto* m = manager_.get();
    const LevelProgress* level = m ? CurrentLevel(*m) : nullptr;
    const Settings::LevelUpgrades* upgrades = m ? m->LevelUpgrades() : nullptr;
    const auto& remote = RemoteConfigLoader::RemoteConfigSettings;
    // Nothing can be bought without the saved progress and the upgrade's table.
    q.maxed = true;
    // Each early return below hands back this quote: maxed, price 0, not affordable.
    if (!m || !level) return q;

    int64_t price = 0;
    bool rungOffersVideo = false;
    auto fromRung = [&](const ValueGrade& rung) {
        price = rung.price;
        rungOffersVideo = rung.isRV;
    };
    const int grade = CurrentGrade();
    switch (type_) {
    case UpgradeType::Cashier:
        if (!upgrades || level->CashierBought) return q;
        price = upgrades->CashierPrice();
        break;
    case UpgradeType::Assistants: {
        const int k = options_.assistantGrade;
        if (!upgrades || k < 1 || k > upgrades->TotalAssistantsGrades()) return q;
        // Assistants can be bought in any order. With 1 and 3 saved, 2 is still for sale and 3
        // answers maxed.
        const auto& bought = level->AssistantsGrades;
        if (std::find(bought.begin(), bought.end(), k) != bought.end()) return q;
        price = upgrades->GetAssistantsGradePrice(k);
        // In the map mode the last assistant is paid in gold bars.
        if (remote.Meta && k == upgrades->TotalAssistantsGrades() && upgrades->GetLastAssistantGoldPrice() != 0) {
            price = upgrades->GetLastAssistantGoldPrice();
            q.currency = CURRENCY_TYPE::HARD_CURRENCY;
        }
        break;
    }
    case UpgradeType::RacksGrade:
        if (!upgrades || grade >= upgrades->RacksMaxGrade()) return q;
        // The racks' price is looked up by the current grade, while the ladders below are asked
        // for the grade being bought.
        price = upgrades->GetRacksGradePrice(grade);
        break;
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime:
        if (!upgrades || options_.stockName.empty() || upgrades->UpgradesIsMaxed(type_, grade)) return q;
        fromRung(upgrades->GetValueGrade(type_, grade + 1));
        break;
    default:
        if (IsGlobalUpgrade(type_)) {
            const auto* global = Settings::UpgradesSettings::Instance();
            if (!global || global->UpgradesIsMaxed(type_, grade)) return q;
            fromRung(global->GetValueGrade(type_, grade + 1));
        } else {
            if (!upgrades || !Settings::LevelUpgrades::HasLadder(type_) || upgrades->UpgradesIsMaxed(type_, grade)) return q;
            fromRung(upgrades->GetValueGrade(type_, grade + 1));
        }
        break;
    }
    q.maxed = false;
    // A negative price in a damaged table would pay the player for buying.
    price = std::max<int64_t>(price, 0);

    // With RV4 on, only the row's own forcedRV decides and readiness is not asked. Otherwise a
    // video is offered only when one is ready: under newRVUpgrades when the wallet is short of the
    // scaled price and the manager does not report a zero grade, else when the rung itself offers
    // one.
    bool video = remote.RV4 ? options_.forcedRV : rungOffersVideo;
    if (!remote.RV4) {
        const bool ready = services().rewardedVideoAvailable && services().rewardedVideoAvailable();
        if (remote.newRVUpgrades)
            video = Balance(CURRENCY_TYPE::NORMAL_CURRENCY) < Gameplay::MoneyModifier::ModifyValue(price) && ready && !m->IsZeroGrade(type_);
        else
            video = video && ready;
    }
    if (remote.Meta && q.currency == CURRENCY_TYPE::HARD_CURRENCY) video = false;
    // The player's own bag ladders are priced as written; everything else is scaled to the store.
    if (type_ != UpgradeType::PlayerBagsCapacity && type_ != UpgradeType::BagsTakeTime) price = Gameplay::MoneyModifier::ModifyValue(price);
    // Halving comes after scaling and rounds down: a scaled price of 125 becomes 62.
    if (options_.forcedRV) price /= 2;

    q.price = price;
    q.needsVideo = video;
    q.paysPrice = !video || options_.forcedRV;
    // A free video offer needs no balance, while a forcedRV row must still cover its halved price:
    // at 62, a wallet holding 60 is refused.
    q.affordable = (video && !options_.forcedRV) || Balance(q.currency) >= price;
    return q;
}

void PurchaseUpgrade::Apply(const PurchaseQuote&) {
    auto* m = manager_.get();
    if (!m) return;
    int reached = 0;
    switch (type_) {
    case UpgradeType::Cashier:
        m->BuyCashier();
        reached = 1;
        break;
    case UpgradeType::Assistants:
        reached = options_.assistantGrade;
        m->SetGrade(type_, reached);
        break;
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime: {
        // The save takes both grades at once, so the one not being bought is passed back as it
        // was. Buying gain time with grades 2 and 0 saves 2 and 1.
        const LevelProgress* level = CurrentLevel(*m);
        const StockGrades* s = level ? FindStock(*level, options_.stockName) : nullptr;
        int maxMoney = s ? s->StockMaxMoneyGrade : 0;
        int gainTime = s ? s->StockMoneyGainTimeGrade : 0;
        reached = CurrentGrade() + 1;
        (type_ == UpgradeType::StockMaxMoney ? maxMoney : gainTime) = reached;
        m->SaveStockObjectGrades(options_.stockName, maxMoney, gainTime);
        break;
    }
    default:
        // Worked out before SetGrade, since CurrentGrade reads the saved state that the call
        // raises.
        reached = CurrentGrade() + 1;
        m->SetGrade(type_, reached);
        break;
    }
    // Comes after the save, so a listener that reads the progress finds the new grade.
    services().onUpgradeBought.invoke(PurchaseServices::UpgradeBought{type_, reached});
}

void PurchaseUpgrade::Report(const PurchaseQuote& quote) {
    // With the carried stack on, bills for the price drop onto the station.
    auto* settings = Settings::GameSettings::Instance();
    if (quote.paysPrice && quote.price > 0 && quote.currency == CURRENCY_TYPE::NORMAL_CURRENCY && settings && settings->MoneyStack() &&
        options_.moneyDropTarget) {
        auto* pc = Gameplay::PlayerCharacter::Instance();
        // Whole bills only: a price of 250 with bills of 100 drops 2. This is just the visible
        // part, as Grant has already taken the money.
        if (auto* stack = pc && pc->Stack() ? pc->Stack() : Gameplay::PlayerItemsStack::Instance())
            stack->StartSequence(stack->DropMoney(quote.price / Gameplay::BillValue::Current(), options_.moneyDropTarget));
    }
    // The threshold is scaled like the prices, so it keeps pace with them from store to store.
    // forcedRV rows skip the interstitial, whatever they cost.
    const int64_t interstitialPrice =
        Gameplay::MoneyModifier::ModifyValue(RemoteConfigLoader::AdsSettingsConfig.baseUpgradeCostToShowInterstitial);
    if (!options_.forcedRV && quote.price >= interstitialPrice && services().interstitialOnTrigger) services().interstitialOnTrigger();

    auto* m = manager_.get();
    // Unscaled time keeps the pitch pause in real seconds even when game time is slowed or
    // stopped.
    const double now = m ? m->world().time().unscaledTime : 0.0;
    const float pitch = services().NextPurchasePitch(now);
    if (services().playEffect) services().playEffect("ButtonUpgrade", pitch);
    if (auto* sound = SoundSystem::Instance()) sound->PlaySound(SoundType::BuyUpgrade);
    Engine::Haptics::Success();
}

} // namespace Brindlex::System::Progression
