#pragma once
// What a run of the store achieved, read off the game's own state every frame
// the way a tally clerk would: shoppers that paid at the desk and walked off,
// money paid onto the desk (one bill value per payment bill), money that reached the wallet, and how long
// each visit lasted. Nothing in the game is changed; the purchase path's own
// announcements (a build paid, an upgrade bought) are listened to.
//
// The money books: every source of money (shoppers' payments onto the desk, heaps
// picked up, tips dropped, money made by generators) against where it is now
// (the wallet, spent, still on the desk, in a generator, in a lying tip or in a
// coin flying to the counter, or gone with a tip that vanished unpicked).
//
// A run may walk through several scenes (a store, the map, the next store): each
// new player's wallet opens a new part of the books. What lay in the world of the
// scene left (the desk's money, a generator's, a tip on the floor, a coin in
// flight) counts from then on as left behind; the wallet carries on from the
// saved balance, so money lost or made in a switch shows in the books.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {
class Cashbox;
class Customer;
class MoneyCollectable;
class MoneyHeap;
class StockObject;
class Tips;
}

namespace App {

class RunStats {
public:
    struct Visit {
        Engine::Ref<Brindlex::Gameplay::Customer> shopper;
        double since = 0;        // first seen (game seconds)
        bool waited = false;     // stood at the desk waiting for the check
        bool paying = false;     // was checked out and is paying
        bool served = false;     // paid and walked off
        bool overdue = false;    // already reported as staying too long
        int frames = 0;          // observations so far (0: spawned this frame, not started yet)
    };

    // The economy every 30 game seconds (see TimelinePoint).
    static constexpr double kTimelineStep = 30.0;
    struct TimelinePoint {
        double t = 0;         // game seconds (unscaled), a multiple of kTimelineStep
        int64_t balance = 0;  // the wallet
        int64_t earned = 0;   // paid to the player so far this run
        int64_t spent = 0;    // spent so far this run
        int builds = 0;       // buildables paid to the end this run
        int areas = 0;        // of them, areas
        int64_t xp = 0;       // experience points towards the bar (0 without experience)
        int store = 0;        // the store being played (1 = the first; 0 before any opened)
    };
    // A store opened during the run: which (1 = the first) and at what game time (unscaled).
    struct StoreEntry {
        int store = 0;
        double t = 0;
    };

    RunStats();
    // Call after every World::Step.
    void Observe(Engine::World& world);

    int64_t shoppersServed() const { return served_; }
    int64_t shoppersSeen() const { return seen_; }
    int64_t shoppersGone() const { return gone_; }
    int64_t moneyPaid() const { return paid_; }        // onto the desk, since the first observation
    int64_t moneyEarned() const { return earned_; }    // into the wallet during the run (not the saved balance)
    int64_t moneyFound() const { return found_; }      // picked up from heaps on the floor
    int64_t moneyBalance() const { return balance_; }
    int64_t deskMoney() const { return desk_; }
    int64_t deskMoneyAtStart() const { return deskStart_; }
    int buildsCompleted() const { return counters_->builds; }
    int areasUnlocked() const { return counters_->areas; }
    int upgradesBought() const { return counters_->upgrades; }
    int assistantsHired() const { return counters_->assistants; }
    int64_t moneySpent() const { return spent_; }       // out of the wallet during the run
    int64_t balanceAtStart() const { return balanceStart_; }
    bool walletSeen() const { return walletLoaded_; }
    // The books (see the top): money that came into the store during the run...
    int64_t tipsDropped() const { return tipsGiven_; }
    int64_t moneyProduced() const { return produced_; }  // by generators
    int64_t SourcesTotal() const { return paid_ + deskStart_ + found_ + tipsGiven_ + produced_; }
    // ...and where it is: in the world now, or gone without reaching anyone.
    int64_t generatorMoney() const { return generatorHeld_; }
    int64_t tipsLying() const { return tipsLying_; }
    int64_t moneyFlying() const { return flying_; }
    int64_t tipsExpired() const { return tipsExpired_; }
    int64_t moneyLeftBehind() const { return leftBehind_; }  // in the worlds of scenes left
    int64_t MoneyInTheWorld() const { return desk_ + generatorHeld_ + tipsLying_ + flying_ + leftBehind_; }
    const std::vector<TimelinePoint>& timeline() const { return timeline_; }
    const std::vector<StoreEntry>& storesEntered() const { return storesEntered_; }
    int currentStore() const { return store_; }   // 0: no store open yet
    int storesOwned() const { return storesOwned_; }
    double longestVisit() const { return longestVisit_; }
    const std::vector<Visit>& visits() const { return visits_; }

private:
    struct Counters {
        int builds = 0, areas = 0, upgrades = 0, assistants = 0;
    };
    struct Generator {
        Engine::Ref<Brindlex::Gameplay::StockObject> stock;
        int64_t producedAtFirstSight = 0;
        int64_t produced = 0;  // last seen
    };
    struct Tip {
        Engine::Ref<Brindlex::Gameplay::Tips> tip;
        int64_t amount = 0;  // last seen
        bool vanishing = false;
    };
    void Listen(Engine::World& world);
    void ObserveMoneyInTheWorld(Engine::World& world);
    // The player's wallet went (its scene was left): that part of the books is closed.
    void CloseScene();
    // Which store is open, and the timeline.
    void ObserveStores(Engine::World& world);
    // The visits of this frame's shoppers (found by Observe).
    void ObserveShoppers(double now, Brindlex::Gameplay::Cashbox* desk);

    std::vector<Visit> visits_;
    std::vector<Engine::Ref<Brindlex::Gameplay::MoneyCollectable>> bills_;
    std::vector<Engine::Ref<Brindlex::Gameplay::MoneyHeap>> heapsCounted_;
    // This frame's finds (in no particular order), kept between frames so a steady run allocates nothing.
    std::vector<Brindlex::Gameplay::MoneyCollectable*> foundBills_;
    std::vector<Brindlex::Gameplay::MoneyHeap*> foundHeaps_;
    std::vector<Brindlex::Gameplay::Customer*> foundShoppers_;
    bool started_ = false;
    bool walletLoaded_ = false;
    int64_t served_ = 0, seen_ = 0, gone_ = 0;
    int64_t paid_ = 0, earned_ = 0, found_ = 0, balance_ = 0, desk_ = 0, deskStart_ = 0;
    int64_t receivedStart_ = 0, spentStart_ = 0, spent_ = 0, balanceStart_ = 0;
    int64_t tipsGiven_ = 0, tipsLying_ = 0, tipsExpired_ = 0, produced_ = 0, generatorHeld_ = 0, flying_ = 0;
    std::vector<Generator> generators_;
    std::vector<Tip> tips_;
    // Shared with the purchase path's event handlers, which may outlive these stats.
    std::shared_ptr<Counters> counters_;
    const Engine::World* listening_ = nullptr;
    std::vector<TimelinePoint> timeline_;
    std::vector<StoreEntry> storesEntered_;
    int store_ = 0, storesOwned_ = 0;
    bool inStore_ = false;  // a store was open at the last look (re-entering counts as an entry)
    int64_t xp_ = 0;
    // Scenes: the wallet of the current one, what the closed ones left and earned.
    Engine::Ref<Engine::Object> walletSeen_;
    bool sceneClosed_ = false;  // a scene was left; the next starts when its wallet loads
    int64_t leftBehind_ = 0, earnedBefore_ = 0, spentBefore_ = 0;
    double longestVisit_ = 0;
};

} // namespace App
