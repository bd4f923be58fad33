#include "app/RunStats.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "money/BillValue.h"
#include "money/MoneyCollectable.h"
#include "money/MoneyHeap.h"
#include "money/Tips.h"
#include "ui/FlyingMoney.h"
#include "money/PlayerMoney.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerProgressManager.h"
#include "store/IStoreProgress.h"

namespace App {

using namespace Brindlex::Gameplay;

void RunStats::Observe(Engine::World& world) {
    const double now = world.time().time;
    auto* desk = Cashbox::Instance();
    auto* pc = PlayerCharacter::Instance();
    const int64_t deskNow = desk ? desk->MoneyAmount() : 0;
    const int64_t walletNow = pc && pc->Money() ? pc->Money()->Money() : 0;
    auto* progress = world.service<IStoreProgress>();
    const int buildsNow = progress ? static_cast<int>(progress->GetBuiltObjectsNameArray().size()) : 0;
    if (!started_) {
        started_ = true;
        deskStart_ = desk_ = deskNow;
        buildsStart_ = builds_ = buildsNow;
    }
    // The wallet loads the saved balance when it starts, which may be frames
    // after the first look: that balance was earned in earlier runs. Counting
    // starts once the wallet holds what the progress holds.
    if (!walletLoaded_) {
        auto* manager = Brindlex::System::Progression::PlayerProgressManager::Instance();
        const bool haveWallet = pc && pc->Money();
        if (haveWallet && (!manager || manager->Money() == walletNow)) {
            walletLoaded_ = true;
            balance_ = walletNow;
        }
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
    // A tip (a VIP's, or a caught robber's pile) is credited as it is picked up and
    // goes at once; one that runs out of time shrinks away first.
    world.ForEachComponentOfType<Tips>([&](Tips& t) {
        for (auto& seen : tips_)
            if (seen.tip.raw() == &t) {
                seen.amount = t.amount;
                seen.vanishing = t.IsVanishing();
                return;
            }
        tips_.push_back({Engine::Ref<Tips>(&t), t.amount, t.IsVanishing()});
    }, true);
    for (auto& seen : tips_)
        if (!seen.tip && !seen.vanishing) found_ += seen.amount;
    std::erase_if(tips_, [](const TipSeen& t) { return !t.tip; });
    // With the coin flight on, a picked-up tip reaches the wallet when its coins land.
    inFlight_ = 0;
    world.ForEachComponentOfType<Brindlex::UI::FlyingMoney>([&](Brindlex::UI::FlyingMoney& f) {
        if (!f.Arrived()) inFlight_ += f.Money();
    });
    desk_ = deskNow;
    if (walletLoaded_) {
        if (walletNow > balance_) earned_ += walletNow - balance_;
        balance_ = walletNow;
    }
    builds_ = buildsNow;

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
