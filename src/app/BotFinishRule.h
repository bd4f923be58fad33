#pragma once
// When the autoplay bot calls a store finished and plays on in the next one.
//
// A store is finished once the bot has played it for kSettleSeconds and what is
// left for sale is not worth waiting for here: no useful buildable (a rack, a
// desk, an area: what makes the store bigger) at a price of at most
// kBuildMinutes minutes of the store's income, and no useful upgrade at a price
// of at most kUpgradeMinutes minutes (the money that reached the wallet over the
// last kIncomeWindow seconds). Upgrades pay back slowly against the next store's
// larger bills, so they get the shorter wait. From that moment the bot buys
// nothing more here and saves for the next store building: it leaves once the
// wallet holds that building's price (known from its label on the map; before
// the bot has seen the map it goes out to look and comes back in if it cannot
// pay yet). A store once finished stays finished when the bot comes back in. If
// saving would take more than kGiveUpHours hours of the income, the bot gives up
// playing on and stays in the store.
//
// Nothing here changes what the bot does in a store's first kSettleSeconds (so
// the first store's ten-minute run is played as it was without the rule).
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace App {

class BotFinishRule {
public:
    static constexpr double kSettleSeconds = 900;  // game seconds in a store before it can be finished
    static constexpr double kBuildMinutes = 15;    // a buildable dearer than this much income is not waited for
    static constexpr double kUpgradeMinutes = 3;   // nor an upgrade dearer than this
    static constexpr double kIncomeWindow = 300;   // game seconds of income the rate is measured over
    static constexpr double kSampleEvery = 15;     // game seconds between looks at the wallet
    static constexpr double kGiveUpHours = 4;      // saving for longer than this is not playing on

    // A store was entered at `now`: its income is measured afresh.
    void Enter(double now);
    // The wallet's total received so far (its own count, in this store); cheap to call every frame.
    void Observe(double now, int64_t received);
    // Money per game minute over the last window; negative until a whole window was seen.
    double IncomePerMinute() const;
    // The prices of the useful buildables and upgrades for sale now: true when the store is finished.
    bool Finished(double now, const std::vector<int64_t>& buildPrices, const std::vector<int64_t>& upgradePrices) const;
    // Whether the money still missing for a building of `price` takes more than
    // kGiveUpHours of the income to save.
    bool TooDear(int64_t price, int64_t wallet) const;
    double enteredAt() const { return enteredAt_; }

private:
    double enteredAt_ = 0;
    double lastSample_ = -1e30;
    std::deque<std::pair<double, int64_t>> samples_;  // (time, total received), oldest first
};

} // namespace App
