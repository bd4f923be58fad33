#include "app/RunStats.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "frame/GameState.h"
#include "map/OverworldBuildingsManager.h"
#include "money/BillValue.h"
#include "money/MoneyCollectable.h"
#include "money/MoneyHeap.h"
#include "money/Tips.h"
#include "ui/FlyingMoney.h"
#include "money/PlayerMoney.h"
#include "money/Tips.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseServices.h"
#include "store/BuildableType.h"
#include "store/Shop.h"
#include "store/StockObject.h"
#include "ui/FlyingMoney.h"

namespace App {

using namespace Brindlex::Gameplay;
using Brindlex::System::Progression::PurchaseServices;
using Brindlex::System::Progression::UpgradeType;

RunStats::RunStats() : counters_(std::make_shared<Counters>()) {}

void RunStats::Listen(Engine::World& world) {
    if (listening_ == &world) return;
    listening_ = &world;
    auto& services = PurchaseServices::Of(world);
    std::weak_ptr<Counters> counters = counters_;
    services.onBuildPaid += [counters](const PurchaseServices::BuildPaid& paid) {
        if (auto c = counters.lock()) {
            ++c->builds;
            if (paid.buildableType == static_cast<int32_t>(BuildableType::ShopNewArea)) ++c->areas;
        }
    };
    services.onUpgradeBought += [counters](const PurchaseServices::UpgradeBought& bought) {
        if (auto c = counters.lock()) {
            ++c->upgrades;
            // The desk's cashier is staff taken on too.
            if (bought.type == UpgradeType::Assistants || bought.type == UpgradeType::Cashier) ++c->assistants;
        }
    };
}

// Generators, tips and coins on their way to the counter.
void RunStats::ObserveMoneyInTheWorld(Engine::World& world) {
    // A generator's money counts from what it held when first seen (made before the
    // run looked) plus all it makes after; one that goes keeps what it made.
    for (auto& g : generators_)
        if (auto* s = g.stock.get()) {
            produced_ += s->MoneyProduced() - g.produced;
            g.produced = s->MoneyProduced();
        }
    std::erase_if(generators_, [](const Generator& g) { return !g.stock; });
    generatorHeld_ = 0;
    world.ForEachComponentOfType<StockObject>(
        [&](StockObject& s) {
            generatorHeld_ += s.money;
            if (std::none_of(generators_.begin(), generators_.end(), [&](const Generator& g) { return g.stock.get() == &s; })) {
                generators_.push_back({Engine::Ref<StockObject>(&s), s.MoneyProduced(), s.MoneyProduced()});
                produced_ += s.money;
            }
        },
        true);
    // A tip is money given when it appears (and when its worth changes while it lies);
    // one that vanishes by itself takes its worth with it, one picked up went to the player.
    for (auto& t : tips_)
        if (!t.tip && t.vanishing) tipsExpired_ += t.amount;
    std::erase_if(tips_, [](const Tip& t) { return !t.tip; });
    tipsLying_ = 0;
    world.ForEachComponentOfType<Tips>(
        [&](Tips& tip) {
            auto it = std::find_if(tips_.begin(), tips_.end(), [&](const Tip& t) { return t.tip.get() == &tip; });
            if (it == tips_.end()) {
                tips_.push_back({Engine::Ref<Tips>(&tip), 0, false});
                it = tips_.end() - 1;
            }
            tipsGiven_ += tip.amount - it->amount;
            it->amount = tip.amount;
            it->vanishing = tip.IsVanishing();
            tipsLying_ += tip.amount;
        },
        true);
    flying_ = 0;
    world.ForEachComponentOfType<Brindlex::UI::FlyingMoney>([&](Brindlex::UI::FlyingMoney& f) { flying_ += f.Money(); }, true);
}

void RunStats::Observe(Engine::World& world) {
    const double now = world.time().time;
    Listen(world);
    auto* desk = Cashbox::Instance();
    auto* pc = PlayerCharacter::Instance();
    const int64_t deskNow = desk ? desk->MoneyAmount() : 0;
    PlayerMoney* wallet = pc ? pc->Money() : nullptr;
    const int64_t walletNow = wallet ? wallet->Money() : 0;
    // The wallet seen so far went with its scene: close that scene's books first,
    // with what it held at the last look.
    if (walletLoaded_ && walletSeen_.get() != static_cast<Engine::Object*>(wallet)) CloseScene();
    if (!started_) {
        started_ = true;
        deskStart_ = desk_ = deskNow;
    }
    // The wallet loads the saved balance when it starts, which may be frames
    // after the first look: that balance was earned in earlier runs. Counting
    // starts once the wallet holds what the progress holds.
    if (!walletLoaded_) {
        auto* manager = Brindlex::System::Progression::PlayerProgressManager::Instance();
        const bool haveWallet = pc && pc->Money();
        // A later scene opens its books once it has settled: a store when its
        // round runs (the desk has put back the money it kept, and nothing moves
        // before), the map at once.
        bool settled = true;
        if (sceneClosed_) {
            auto* state = GameState::Instance();
            settled = OverworldBuildingsManager::Instance() || (state && state->State() == RoundState::InProgress);
        }
        if (haveWallet && settled && (!manager || manager->Money() == walletNow)) {
            walletLoaded_ = true;
            walletSeen_.reset(wallet);
            receivedStart_ = wallet->TotalReceived();
            spentStart_ = wallet->TotalSpent();
            if (!sceneClosed_) {
                balance_ = balanceStart_ = walletNow;
            } else {
                // A later scene: the wallet carries on from the saved balance (any
                // difference is money a switch lost or made), the desk's money that
                // the store kept counts in again.
                balance_ = walletNow;
                deskStart_ += deskNow;
                desk_ = deskNow;
                // The bills the desk put back on its pile are not payments.
                world.ForEachComponentOfType<MoneyCollectable>([&](MoneyCollectable& b) { bills_.emplace_back(&b); }, true);
            }
        }
    }
    if (sceneClosed_ && !walletLoaded_) {
        // Between scenes (loading, or the new wallet not loaded yet): nothing to book.
        desk_ = 0;
        generatorHeld_ = tipsLying_ = flying_ = 0;
        ObserveStores(world);
        return;
    }
    // Every payment is a new bill jumping toward the desk pile, worth one bill at once.
    // The world hands out its bills, heaps and shoppers by type: no walk over everything.
    foundBills_.clear();
    foundHeaps_.clear();
    foundShoppers_.clear();
    world.ForEachComponentOfType<MoneyCollectable>([&](MoneyCollectable& b) { foundBills_.push_back(&b); }, true);
    world.ForEachComponentOfType<MoneyHeap>([&](MoneyHeap& h) { foundHeaps_.push_back(&h); }, true);
    world.ForEachComponentOfType<Customer>([&](Customer& s) { foundShoppers_.push_back(&s); }, true);
    std::erase_if(bills_, [](const Engine::Ref<MoneyCollectable>& b) { return !b; });
    std::unordered_set<const MoneyCollectable*> known;
    for (auto& b : bills_) known.insert(b.get());
    for (MoneyCollectable* b : foundBills_) {
        if (known.count(b)) continue;
        bills_.emplace_back(b);
        if (!b->CanCollect()) paid_ += BillValue::Current();
    }
    // A heap's money goes to the wallet in one sum when it is collected.
    std::erase_if(heapsCounted_, [](const Engine::Ref<MoneyHeap>& h) { return !h; });
    for (MoneyHeap* h : foundHeaps_)
        if (h->IsCollected() && std::none_of(heapsCounted_.begin(), heapsCounted_.end(), [h](auto& r) { return r.get() == h; })) {
            heapsCounted_.emplace_back(h);
            found_ += h->totalAmount;
        }
    desk_ = deskNow;
    if (walletLoaded_ && wallet) {
        // The wallet's own tallies: an income and a spend in one frame both count.
        earned_ = earnedBefore_ + wallet->TotalReceived() - receivedStart_;
        spent_ = spentBefore_ + wallet->TotalSpent() - spentStart_;
        balance_ = walletNow;
    }
    ObserveMoneyInTheWorld(world);
    ObserveStores(world);
    ObserveShoppers(now, desk);
}

void RunStats::CloseScene() {
    leftBehind_ += desk_ + generatorHeld_ + tipsLying_ + flying_;
    desk_ = generatorHeld_ = tipsLying_ = flying_ = 0;
    earnedBefore_ = earned_;
    spentBefore_ = spent_;
    walletLoaded_ = false;
    walletSeen_.reset();
    sceneClosed_ = true;
    // What the scene held is gone with it (or counted above); a tip that went
    // with the scene did not vanish by itself.
    bills_.clear();
    heapsCounted_.clear();
    generators_.clear();
    tips_.clear();
}

void RunStats::ObserveStores(Engine::World& world) {
    const double clock = world.time().unscaledTime;
    // Which store is open: a store scene has its shop; the map between stores has none.
    if (auto* manager = Brindlex::System::Progression::PlayerProgressManager::Instance()) {
        xp_ = manager->XP_POINTS();
        storesOwned_ = manager->GetUnlockedShops();
        const int open = Shop::Instance() ? manager->GetCurrentLevel() + 1 : 0;
        if (open > 0 && (storesEntered_.empty() || open != store_ || !inStore_)) storesEntered_.push_back({open, clock});
        if (open > 0) store_ = open;
        inStore_ = open > 0;
    }
    while (true) {
        const double due = kTimelineStep * static_cast<double>(timeline_.size() + 1);
        if (clock + 1e-6 < due) break;  // fixed steps land on the mark within rounding
        timeline_.push_back({due, balance_, earned_, spent_, counters_->builds, counters_->areas, xp_, store_});
    }
}

void RunStats::ObserveShoppers(double now, Cashbox* desk) {
    // Shoppers that went since the last look.
    for (auto& v : visits_)
        if (!v.shopper) {
            ++gone_;
            longestVisit_ = std::max(longestVisit_, now - v.since);
        }
    std::erase_if(visits_, [](const Visit& v) { return !v.shopper; });
    std::unordered_map<const Customer*, size_t> index;
    index.reserve(visits_.size());
    for (size_t i = 0; i < visits_.size(); ++i) index.emplace(visits_[i].shopper.get(), i);
    for (Customer* c : foundShoppers_) {
        auto it = index.find(c);
        if (it == index.end()) {
            visits_.push_back({Engine::Ref<Customer>(c), now});
            ++seen_;
            continue;
        }
        Visit& v = visits_[it->second];
        ++v.frames;
        if (c->IsWaitingForCheck) v.waited = true;
        else if (v.waited && !c->IsLeaving() && desk && desk->IsInLine(*c)) v.paying = true;
        if (v.paying && c->IsLeaving() && !v.served) {
            v.served = true;
            ++served_;
        }
        longestVisit_ = std::max(longestVisit_, now - v.since);
    }
}

} // namespace App
