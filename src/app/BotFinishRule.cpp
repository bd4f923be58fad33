/*
 * Turns periodic samples of the wallet's running total into an income rate and weighs prices
 * against it. Enter starts a store, and Observe must then keep feeding samples. Until they span a
 * full window the rate is -1, which makes Finished answer false.
 */
#include "app/BotFinishRule.h"

#include <algorithm>

namespace App {

void BotFinishRule::Enter(double now) {
    enteredAt_ = now;
    // Far in the past, so the next Observe samples at once.
    lastSample_ = -1e30;
    samples_.clear();
}

void BotFinishRule::Observe(double now, int64_t received) {
    if (now - lastSample_ < kSampleEvery - 1e-6) return;
    lastSample_ = now;
    samples_.emplace_back(now, received);
    // One sample older than the window is kept: the rate spans the whole window.
    while (samples_.size() > 2 && now - samples_[1].first >= kIncomeWindow - 1e-6) samples_.pop_front();
}

double BotFinishRule::IncomePerMinute() const {
    if (samples_.size() < 2) return -1;
    const auto& [t0, r0] = samples_.front();
    const auto& [t1, r1] = samples_.back();
    if (t1 - t0 < kIncomeWindow - 1e-6) return -1;
    // 1500 received over 300 seconds gives 1500 / 5 = 300 a minute.
    return static_cast<double>(r1 - r0) / ((t1 - t0) / 60.0);
}

bool BotFinishRule::Finished(double now, const std::vector<int64_t>& buildPrices, const std::vector<int64_t>& upgradePrices) const {
    if (now - enteredAt_ < kSettleSeconds) return false;
    const double perMinute = IncomePerMinute();
    if (perMinute < 0) return false;
    auto within = [&](const std::vector<int64_t>& prices, double minutes) {
        return std::any_of(prices.begin(), prices.end(), [&](int64_t p) { return static_cast<double>(p) <= perMinute * minutes; });
    };
    // Empty lists have nothing within reach, so a sold-out store counts as finished.
    return !within(buildPrices, kBuildMinutes) && !within(upgradePrices, kUpgradeMinutes);
}

bool BotFinishRule::TooDear(int64_t price, int64_t wallet) const {
    const double missing = static_cast<double>(price - wallet);
    if (missing <= 0) return false;
    const double perMinute = IncomePerMinute();
    if (perMinute < 0) return false;  // not measured yet: no verdict
    // At 100 a minute, more than 24000 missing is too dear; with zero income, any shortfall is.
    return perMinute <= 0 || missing > perMinute * 60.0 * kGiveUpHours;
}

} // namespace App
