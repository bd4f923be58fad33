#pragma once
// What a run of the store achieved, read off the game's own state every frame
// the way a tally clerk would: shoppers that paid at the desk and walked off,
// money paid onto the desk (one bill value per payment bill), money that reached the wallet, and how long
// each visit lasted. Nothing in the game is changed or hooked.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {
class Customer;
class MoneyCollectable;
class MoneyHeap;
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

    // Call after every World::Step.
    void Observe(Engine::World& world);

    int64_t shoppersServed() const { return served_; }
    int64_t shoppersSeen() const { return seen_; }
    int64_t shoppersGone() const { return gone_; }
    int64_t moneyPaid() const { return paid_; }        // onto the desk, since the first observation
    int64_t moneyEarned() const { return earned_; }    // into the wallet during the run (not the saved balance)
    // Picked up from heaps and tips on the floor and in the wallet (coins still flying there are not yet).
    int64_t moneyFound() const { return found_ - inFlight_; }
    int64_t moneyBalance() const { return balance_; }
    int64_t deskMoney() const { return desk_; }
    int64_t deskMoneyAtStart() const { return deskStart_; }
    int buildsCompleted() const { return builds_ - buildsStart_; }
    double longestVisit() const { return longestVisit_; }
    const std::vector<Visit>& visits() const { return visits_; }

private:
    std::vector<Visit> visits_;
    std::vector<Engine::Ref<Brindlex::Gameplay::MoneyCollectable>> bills_;
    std::vector<Engine::Ref<Brindlex::Gameplay::MoneyHeap>> heapsCounted_;
    struct TipSeen {
        Engine::Ref<Brindlex::Gameplay::Tips> tip;
        int64_t amount = 0;
        bool vanishing = false;
    };
    std::vector<TipSeen> tips_;
    int64_t inFlight_ = 0;
    // This frame's finds (in no particular order), kept between frames so a steady run allocates nothing.
    std::vector<Brindlex::Gameplay::MoneyCollectable*> foundBills_;
    std::vector<Brindlex::Gameplay::MoneyHeap*> foundHeaps_;
    std::vector<Brindlex::Gameplay::Customer*> foundShoppers_;
    bool started_ = false;
    bool walletLoaded_ = false;
    int64_t served_ = 0, seen_ = 0, gone_ = 0;
    int64_t paid_ = 0, earned_ = 0, found_ = 0, balance_ = 0, desk_ = 0, deskStart_ = 0;
    int builds_ = 0, buildsStart_ = 0;
    double longestVisit_ = 0;
};

} // namespace App
