/*
 * Feeds a BotFinishRule with invented running totals of money and checks what it concludes from
 * the measured income: whether a store is finished, and whether the next one is too dear to save
 * for. The order of calls matters: Enter starts a store at a given time, Observe then hands in the
 * total received so far, and the questions come last. A negative income means not measured yet,
 * which is a different answer from a measured income of zero.
 */
#include <gtest/gtest.h>

#include "app/BotFinishRule.h"

namespace BotFinishRuleTest {

using App::BotFinishRule;

// A store entered at `enteredAt` that earns `perMinute` steadily, watched every frame-ish second up to `until`.
BotFinishRule Earning(double enteredAt, double perMinute, double until) {
    BotFinishRule rule;
    rule.Enter(enteredAt);
    // The total is cut to a whole number, so at 100 a minute the rule sees 1 after one second and
    // 3 after two. The 1e-9 keeps the last second in the loop if rounding leaves t a hair above
    // `until`.
    for (double t = enteredAt; t <= until + 1e-9; t += 1.0) rule.Observe(t, static_cast<int64_t>((t - enteredAt) / 60.0 * perMinute));
    return rule;
}

} // namespace BotFinishRuleTest

TEST(BotFinishRule, MeasuresTheIncomeOverTheLastWindowOnly) {
    using App::BotFinishRule;
    BotFinishRule rule;
    rule.Enter(100);
    EXPECT_LT(rule.IncomePerMinute(), 0) << "nothing measured yet";
    // 60 a minute for ten minutes, then 600 a minute.
    int64_t received = 0;
    for (double t = 100; t <= 100 + 600; t += 1.0) rule.Observe(t, received += 1);
    EXPECT_NEAR(rule.IncomePerMinute(), 60, 1);
    // The 30 seconds beyond the window push the last slow sample out of it; with some left in, the
    // rate would come out below 600.
    for (double t = 701; t <= 701 + BotFinishRule::kIncomeWindow + 30; t += 1.0) rule.Observe(t, received += 10);
    EXPECT_NEAR(rule.IncomePerMinute(), 600, 10) << "the slow start no longer counts";
    // A new store starts its measure afresh.
    rule.Enter(2000);
    // The total runs on from the store before, and a single sample gives no rate however large it
    // is.
    rule.Observe(2000, received);
    EXPECT_LT(rule.IncomePerMinute(), 0);
}

TEST(BotFinishRule, FinishesAStoreWhenWhatIsLeftCostsTooManyMinutesOfIncome) {
    using namespace BotFinishRuleTest;
    using App::BotFinishRule;
    const double settled = 10 + BotFinishRule::kSettleSeconds;
    // At 100 a minute: a buildable is waited for up to 1500, an upgrade up to 300.
    const auto build = static_cast<int64_t>(100 * BotFinishRule::kBuildMinutes);
    const auto upgrade = static_cast<int64_t>(100 * BotFinishRule::kUpgradeMinutes);
    struct Case {
        const char* what;
        double now;
        double perMinute;
        std::vector<int64_t> builds, upgrades;
        bool finished;
    };
    // Prices stay 20 or 30 away from the limit, as the cut totals make the measured income
    // slightly inexact.
    const Case cases[] = {
        {"nothing left for sale", settled, 100, {}, {}, true},
        {"nothing left, but played too shortly", settled - 30, 100, {}, {}, false},
        {"everything too dear", settled, 100, {build + 30, 90000}, {upgrade + 30}, true},
        {"a buildable within its wait", settled, 100, {90000, build - 20}, {}, false},
        {"an upgrade within its wait", settled, 100, {}, {90000, upgrade - 20}, false},
        {"an upgrade at a buildable's price is not waited for", settled, 100, {}, {build - 20}, true},
        {"no income at all: nothing is worth waiting for", settled, 0, {50}, {5}, true},
    };
    for (const auto& c : cases) {
        const BotFinishRule rule = Earning(10, c.perMinute, c.now);
        EXPECT_EQ(rule.Finished(c.now, c.builds, c.upgrades), c.finished) << c.what;
    }
}

TEST(BotFinishRule, SavingForTheNextStoreIsGivenUpOnlyWhenItTakesHours) {
    using namespace BotFinishRuleTest;
    using App::BotFinishRule;
    const BotFinishRule rule = Earning(0, 100, BotFinishRule::kSettleSeconds);  // 6000 an hour
    const int64_t hours = static_cast<int64_t>(BotFinishRule::kGiveUpHours);
    EXPECT_FALSE(rule.TooDear(5000, 9000)) << "already paid for";
    EXPECT_FALSE(rule.TooDear(6000 * hours - 200, 0)) << "just within the limit";
    EXPECT_TRUE(rule.TooDear(6000 * hours + 1000, 0));
    // The wallet's 2000 leave 6000 * hours - 1000 to earn, which is back under the limit.
    EXPECT_FALSE(rule.TooDear(6000 * hours + 1000, 2000)) << "what the wallet holds counts";
    const BotFinishRule idle = Earning(0, 0, BotFinishRule::kSettleSeconds);
    EXPECT_TRUE(idle.TooDear(10, 0)) << "without income any missing money is out of reach";
    BotFinishRule unmeasured;
    unmeasured.Enter(0);
    EXPECT_FALSE(unmeasured.TooDear(1000000, 0)) << "no verdict before the income is known";
}
