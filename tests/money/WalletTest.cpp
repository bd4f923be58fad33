/*
 * Checks purse arithmetic at the edges of int64_t, first on a bare Wallet and then through the
 * money and gold components of a player in a test world. The table tests set a balance, add, spend
 * and compare against expected numbers. The component tests put saved balances into the progress,
 * step once so the components start from them, make a call and look at the updates that listeners
 * received. Where saving matters, a longer step follows before the progress file is read back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "../progression/ProgressTestWorld.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "money/Wallet.h"
#include "progression/ProgressSerializer.h"

using Brindlex::Gameplay::PlayerGoldbars;
using Brindlex::Gameplay::PlayerMoney;
using Brindlex::Gameplay::Wallet;
using Brindlex::Gameplay::WalletUpdate;
using Brindlex::System::Progression::ProgressSerializer;

constexpr int64_t kMaxBalance = std::numeric_limits<int64_t>::max();
// Its magnitude is one more than kMaxBalance, so negating it or subtracting it from 0 does not fit
// in int64_t.
constexpr int64_t kMinMoney = std::numeric_limits<int64_t>::min();

TEST(Wallet, NeverNegativeAndSaturating) {
    // The saturated column is what Add must return: true only when the sum was cut at the top.
    // Being stopped at 0 does not count, as in 10 + -40, which returns false.
    struct Case { int64_t start; int64_t add; int64_t spend; int64_t afterAdd; bool saturated; int64_t afterSpend; };
    const Case cases[] = {
        {10, 5, 3, 15, false, 12},
        {10, -4, 20, 6, false, 0},         // spending more than the balance leaves 0
        {10, -40, 0, 0, false, 0},         // a negative income stops at 0
        {kMaxBalance, 1, 0, kMaxBalance, true, kMaxBalance},
        {kMaxBalance - 5, kMaxBalance, kMaxBalance, kMaxBalance, true, 0},
        {3, kMinMoney, kMinMoney, 0, false, 0},      // the subtraction would overflow: 0
        {0, 0, -7, 0, false, 7},           // a negative spend adds (callers never do)
    };
    for (const auto& c : cases) {
        Wallet w;
        w.Set(c.start);
        EXPECT_EQ(w.Add(c.add), c.saturated) << c.start << "+" << c.add;
        EXPECT_EQ(w.balance(), c.afterAdd) << c.start << "+" << c.add;
        w.Spend(c.spend);
        EXPECT_EQ(w.balance(), c.afterSpend) << c.start << "-" << c.spend;
    }
    Wallet loaded;
    // A negative balance is raised to 0 on loading too, not only by Add and Spend.
    loaded.Set(-9);
    EXPECT_EQ(loaded.balance(), 0);
}

// The run books read what came in and what went out: as the balance moved, not as asked.
TEST(Wallet, CountsWhatActuallyCameInAndWentOut) {
    struct Case { int64_t start; int64_t add; int64_t spend; int64_t received; int64_t spent; };
    const Case cases[] = {
        {10, 5, 3, 5, 3},
        {10, -4, 20, 0, 10},                         // a negative income lowers it by 4, the overdraw takes the 6 left
        {kMaxBalance - 5, 100, 0, 5, 0},             // saturated: only what fitted came in
        {0, 0, 9, 0, 0},                             // nothing to spend
        {7, 0, -3, 3, 0},                            // a negative spend raises the balance: counted in
    };
    for (const auto& c : cases) {
        Wallet w;
        w.Set(c.start);
        EXPECT_EQ(w.received(), 0) << "a loaded balance is not income";
        w.Add(c.add);
        w.Spend(c.spend);
        EXPECT_EQ(w.received(), c.received) << c.start << "+" << c.add << "-" << c.spend;
        EXPECT_EQ(w.spent(), c.spent) << c.start << "+" << c.add << "-" << c.spend;
        // Both counters record real movement, so they must explain the balance. In the second row
        // 10 + 0 - 10 gives 0, although 24 was asked for.
        EXPECT_EQ(c.start + w.received() - w.spent(), w.balance());
    }
}

namespace {
// The listeners capture this, so a WalletWorld has to stay where it was built and must not be
// copied or moved while the components can still call them.
struct WalletWorld {
    ProgressTest::Environment env;
    ProgressTest::Launch launch;
    PlayerMoney* money = nullptr;
    PlayerGoldbars* gold = nullptr;
    std::vector<WalletUpdate> moneyUpdates, goldUpdates;
    explicit WalletWorld(int64_t savedMoney = 0, int64_t savedGold = 0) {
        launch.manager->progress().Money = savedMoney;
        launch.manager->progress().GoldBars = savedGold;
        auto* player = launch.world->CreateGameObject("Player");
        money = player->AddComponent<PlayerMoney>();
        gold = player->AddComponent<PlayerGoldbars>();
        money->onBalanceChanged.add([this](const WalletUpdate& u) { moneyUpdates.push_back(u); });
        gold->onBalanceChanged.add([this](const WalletUpdate& u) { goldUpdates.push_back(u); });
        launch.world->Step(0.016f);  // Start
    }
    // Parses the file anew on each call, so it shows what was really written and not the manager's
    // progress in memory.
    Brindlex::System::Progression::PlayerProgress onDisk() const {
        return ProgressSerializer::Parse(ProgressTest::ReadFile(env.folder.progress()));
    }
};
} // namespace

TEST(PlayerWallets, StartFromTheSavedBalances) {
    // The value is 34359738368, too big for 32 bits, so a narrower integer anywhere between the
    // progress and Money() would show up here.
    WalletWorld w(int64_t{1} << 35, 12);
    EXPECT_EQ(w.money->Money(), int64_t{1} << 35);
    EXPECT_EQ(w.gold->Goldbars(), 12);
}

TEST(PlayerWallets, SpendingTooMuchLeavesZeroSavedWithoutSound) {
    WalletWorld w(100);
    w.money->SpendMoney(250);
    EXPECT_EQ(w.money->Money(), 0);
    ASSERT_EQ(w.moneyUpdates.size(), 1u);
    EXPECT_EQ(w.moneyUpdates[0].balance, 0);
    EXPECT_EQ(w.moneyUpdates[0].delay, 0.0f);
    EXPECT_FALSE(w.moneyUpdates[0].collectSound);
    w.launch.Step(1.2f);
    EXPECT_EQ(w.onDisk().Money, 0);
}

TEST(PlayerWallets, IncomeAtTheTopStaysThereAndShowsAtOnce) {
    WalletWorld w(kMaxBalance, kMaxBalance - 1);
    // The purse is already full, so the 1 does not fit. The update is then instant although a
    // delay of 0.7 was asked for, and the collect sound stays on.
    w.money->AddMoney(1, 0.7f);
    EXPECT_EQ(w.money->Money(), kMaxBalance);
    ASSERT_EQ(w.moneyUpdates.size(), 1u);
    EXPECT_TRUE(w.moneyUpdates[0].instant);
    EXPECT_TRUE(w.moneyUpdates[0].collectSound);
    w.gold->AddGoldbars(1, 0.2f);
    EXPECT_EQ(w.gold->Goldbars(), kMaxBalance);
    ASSERT_EQ(w.goldUpdates.size(), 1u);
    EXPECT_FALSE(w.goldUpdates[0].instant);  // reached exactly, no overflow
    EXPECT_EQ(w.goldUpdates[0].delay, 0.2f);
    w.launch.Step(1.2f);
    EXPECT_EQ(w.onDisk().Money, kMaxBalance);
    EXPECT_EQ(w.onDisk().GoldBars, kMaxBalance);
}
