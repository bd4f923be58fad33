#pragma once
// The store's books and floor, checked after every frame of a long run:
//  - the shop's inside count equals the shoppers that came in and have not left;
//  - a rack is the goal of at most one shopper, and only a live shopper holds a claim;
//  - no rack stays busy, and no shopper stays in the store, beyond a bound;
//  - the money books balance: what came in (payments, heaps, tips, generators)
//    equals the wallet's gain plus what was spent plus what still lies in the
//    world (desk, generators, tips, coins in flight) plus tips that vanished;
//  - every position is a number.
// Violations are kept as readable lines (the first few of each kind).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace App {

class RunStats;

class StoreInvariants {
public:
    double maxRackBusySeconds = 60;
    double maxVisitSeconds = 600;

    // Checks the world as `stats` (observed this frame) sees it.
    void Check(Engine::World& world, const RunStats& stats);

    bool ok() const { return violations_.empty(); }
    const std::vector<std::string>& violations() const { return violations_; }
    int64_t checks() const { return checks_; }
    int64_t violationCount() const { return count_; }
    std::string Summary() const;

private:
    void Fail(const std::string& kind, const std::string& what);

    std::map<const void*, double> busySince_;
    std::map<std::string, int> perKind_;
    std::vector<std::string> violations_;
    int64_t checks_ = 0, count_ = 0;
};

} // namespace App
