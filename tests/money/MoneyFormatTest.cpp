/*
 * Checks how money amounts are shortened for the HUD and for the shop. Both cut extra digits
 * instead of rounding, and print negative amounts in full.
 */
#include <gtest/gtest.h>

#include <limits>

#include "money/MoneyFormat.h"

using Brindlex::Utilites::MoneyFormat;

TEST(MoneyFormat, BothFormatsFollowTheTable) {
    struct Case { int64_t n; const char* hud; const char* shop; };
    // The HUD keeps full digits up to 9999 and whole thousands below a million; the shop shortens
    // from 1000 and drops a zero decimal.
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1K"},
        {1500, "1500", "1.5K"},
        {9999, "9999", "9.9K"},
        {10000, "10K", "10K"},
        {12345, "12K", "12.3K"},
        {999999, "999K", "999.9K"},
        {1000000, "1.0M", "1M"},
        {1234567, "1.2M", "1.2M"},
        {12345678, "12.3M", "12.3M"},
        {123456789, "123.4M", "123.4M"},
        {1999999999, "1.9B", "1.9B"},
        {1000000000000, "1.0T", "1T"},
        {1000000000000000, "1.0aa", "1aa"},
        {999999999999999999, "999.9aa", "999.9aa"},
        {1000000000000000000, "1.0bb", "1bb"},
        {std::numeric_limits<int64_t>::max(), "9.2bb", "9.2bb"},
        {-5, "-5", "-5"},
        {-123456, "-123456", "-123456"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808", "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoneyFormat::GetMoneyString(c.n), c.hud) << c.n;
        EXPECT_EQ(MoneyFormat::GetMoneyStringCharacterCustomizationShop(c.n), c.shop) << c.n;
    }
}

TEST(MoneyFormat, UnitTable) {
    // Entry i stands for 1000 to the power i + 1, so int64 reaches no further than "bb" at index
    // 5.
    const auto& u = MoneyFormat::TabUnits();
    EXPECT_EQ(u[0], "K");
    EXPECT_EQ(u[3], "T");
    EXPECT_EQ(u[4], "aa");
    EXPECT_EQ(u[5], "bb");
    EXPECT_EQ(u[29], "zz");
}
