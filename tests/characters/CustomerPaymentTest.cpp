/*
 * Checks the arithmetic of a shopper's payment and the checks made on the tuning values behind it.
 * A table feeds bag value, boosters and bill size into CustomerPayment::Compute and compares the
 * number of bills, the time they are spread over and the gap between them. A second table spoils
 * one ShopperTuning field at a time and expects Checked to log it and put a usable value in its
 * place. No world is needed, as both are called directly on plain values.
 */
#include <gtest/gtest.h>

#include "characters/CustomerPayment.h"
#include "characters/ShopperTuning.h"
#include "platform/core/Log.h"

namespace Brindlex::Gameplay {
namespace {

// Gives round numbers for the spread: 2 bills or fewer take 0.5 seconds, 10 or more take 1.5, and
// counts between are interpolated. For 6 bills that is 0.5 + 1.0 * (6 - 2) / 8 = 1.0.
ShopperTuning Spread() {
    ShopperTuning t;
    t.moneyForMinTime = 2;
    t.moneyForMaxTime = 10;
    t.moneyMinTime = 0.5f;
    t.moneyMaxTime = 1.5f;
    return t;
}

// One row of inputs followed by the expected bills and spread. The expected interval is not
// stored, since it follows from those two.
struct PayCase {
    const char* what;
    float cash;
    int64_t modifierFactor;  // ModifyValue multiplies by this
    float multiplier;
    int64_t perBill;
    int bags;
    bool meta;
    double decrease;
    int64_t bills;
    float spread;
};

// Without meta income each bag is divided into whole bills before multiplying by bags: 25 div 10
// is 2, times 3 bags is 6, not 7. With meta income the division is fractional and the total is
// rounded up once: 100 * 0.25 = 25, then 25 / 10 * 3 = 7.5, giving 8. A booster is cut to a whole
// number first, so 1.5 counts as 1.
TEST(CustomerPayment, BillsAndSpreadTable) {
    const PayCase cases[] = {
        {"plain: 3 bags of 25 in bills of 10", 25, 1, 1, 10, 3, false, 1, 6, 0.5f + 1.0f * 4 / 8},
        {"modifier scales the bag value", 25, 4, 1, 10, 3, false, 1, 30, 1.5f},
        {"fractional cash is cut first", 25.9f, 1, 1, 10, 2, false, 1, 4, 0.5f + 2.0f / 8},
        {"booster 1.5 pays as 1", 25, 1, 1.5f, 10, 3, false, 1, 6, 1.0f},
        {"booster 2 doubles", 25, 1, 2, 10, 3, false, 1, 15, 1.5f},
        {"V below P pays nothing", 9, 1, 1, 10, 5, false, 1, 0, 0.5f},
        {"no bag, no pay", 25, 1, 1, 10, 0, false, 1, 0, 0.5f},
        {"meta: ceil(V'/P*B) pays for V below P", 9, 1, 1, 10, 1, true, 1, 1, 0.5f},
        {"meta with income decrease", 100, 1, 1, 10, 3, true, 0.25, 8, 0.5f + 6.0f / 8},
        {"zero bill value pays nothing instead of dividing by zero", 25, 1, 1, 0, 3, false, 1, 0, 0.5f},
        {"zero bill value with meta pays nothing too", 25, 1, 1, 0, 3, true, 1, 0, 0.5f},
    };
    for (const auto& c : cases) {
        CustomerPayment::Input in;
        in.cashGradeValue = c.cash;
        const int64_t f = c.modifierFactor;
        // The factor is captured by value, so the stored function does not depend on the loop's
        // row.
        in.modifyValue = [f](int64_t v) { return v * f; };
        in.moneyAmountMultiplier = c.multiplier;
        in.moneyAmountPerObject = c.perBill;
        in.bagsInHand = c.bags;
        in.metaIncome = c.meta;
        in.incomeDecreaseFactor = c.decrease;
        const CustomerPayment p = CustomerPayment::Compute(in, Spread());
        EXPECT_EQ(p.bills, c.bills) << c.what;
        EXPECT_FLOAT_EQ(p.spreadSeconds, c.spread) << c.what;
        // The interval is the spread shared among the bills, for instance 1.0 / 6 seconds in the
        // plain row. With no bills there is nothing to divide by, and it must be exactly 0.
        if (p.bills > 0) EXPECT_FLOAT_EQ(p.interval, c.spread / static_cast<float>(c.bills)) << c.what;
        else EXPECT_EQ(p.interval, 0) << c.what;
    }
}

// The product of 1e30 and 1e30 exceeds both float and int64_t. The bag value must stop at the
// int64_t maximum, and multiplying by 3 bags afterwards must not turn the bill count negative.
TEST(CustomerPayment, HugeValuesSaturateInsteadOfWrapping) {
    CustomerPayment::Input in;
    in.cashGradeValue = 1e30f;
    in.moneyAmountMultiplier = 1e30f;
    in.moneyAmountPerObject = 1;
    in.bagsInHand = 3;
    const CustomerPayment p = CustomerPayment::Compute(in, Spread());
    EXPECT_GT(p.bills, 0);
    EXPECT_EQ(p.valuePerBag, std::numeric_limits<int64_t>::max());
}

// Each row pairs a function that spoils one field with one that recognises the replacement. The
// logged text is the name used in the content, which can differ from the field, as with
// spawnRateIncrease.
TEST(ShopperTuning, OutOfRangeContentIsLoggedAndASafeValueUsed) {
    struct Case {
        const char* what;
        void (*spoil)(ShopperTuning&);
        bool (*safe)(const ShopperTuning&);
        const char* logged;
    };
    // An empty span of 5 to 5 would make the interpolation divide by zero, so the upper end is
    // moved to 6. NaN needs its own row because ordered comparisons with it are false, and a plain
    // range test can let it through.
    const Case cases[] = {
        {"bill value 0", [](ShopperTuning& t) { t.moneyAmountPerObject = 0; }, [](const ShopperTuning& t) { return t.moneyAmountPerObject == 1; },
         "moneyAmountPerObject"},
        {"negative bill value", [](ShopperTuning& t) { t.moneyAmountPerObject = -5; },
         [](const ShopperTuning& t) { return t.moneyAmountPerObject == 1; }, "moneyAmountPerObject"},
        {"empty spread span", [](ShopperTuning& t) { t.moneyForMinTime = 5; t.moneyForMaxTime = 5; },
         [](const ShopperTuning& t) { return t.moneyForMaxTime == 6; }, "moneyForMaxTime"},
        {"negative take interval", [](ShopperTuning& t) { t.takeItemsCooldown = -1; }, [](const ShopperTuning& t) { return t.takeItemsCooldown == 0; },
         "takeItemsCooldown"},
        {"zero spawn rate factor", [](ShopperTuning& t) { t.spawnRateIncrease = 0; }, [](const ShopperTuning& t) { return t.spawnRateIncrease == 1; },
         "customersSpawnRateIncreaseWhenAllRacksUnlocked"},
        {"NaN wait", [](ShopperTuning& t) { t.autoCustomersWaitTime = NAN; }, [](const ShopperTuning& t) { return t.autoCustomersWaitTime == 0; },
         "autoCustomersWaitTime"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps an error logged by an earlier row from satisfying
        // this one.
        Engine::ScopedLogCapture log;
        ShopperTuning raw = Spread();
        // Starting from values that are in range leaves the spoiled field as the one reason for an
        // error.
        raw.moneyAmountPerObject = 10;
        c.spoil(raw);
        const ShopperTuning checked = ShopperTuning::Checked(raw, true);
        EXPECT_TRUE(c.safe(checked)) << c.what;
        EXPECT_TRUE(log.sink().contains(c.logged, Engine::LogLevel::Error)) << c.what;
    }
    // The opposite case: values in range must pass unchanged and without an error, or valid
    // content would fill the log.
    Engine::ScopedLogCapture quiet;
    ShopperTuning good = Spread();
    const ShopperTuning same = ShopperTuning::Checked(good, true);
    EXPECT_EQ(same.moneyForMaxTime, 10);
    EXPECT_EQ(quiet.sink().count(Engine::LogLevel::Error), 0);
}

} // namespace
} // namespace Brindlex::Gameplay
