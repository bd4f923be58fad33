/*
 * Shortens amounts by splitting off the leading group of up to three digits, the digit after it
 * and the matching unit, which the two public formatters then join by their own rules.
 */
#include "money/MoneyFormat.h"

namespace Brindlex::Utilites {

namespace {

struct Split {
    int64_t group;     // the leading group, 1..999
    int tenth;         // the digit after it, truncated
    const std::string* unit;
};

// Only for n >= 1000.
Split split(int64_t n) {
    int u = 0;
    int64_t scale = 1000;  // 1000^(u+1)
    // The largest int64 stops at a scale of 10^18 with u = 5, so neither the scale nor the table
    // index runs over.
    while (n / scale >= 1000) {
        scale *= 1000;
        ++u;
    }
    // 12345678 gives group 12, tenth 3 and "M".
    return {n / scale, static_cast<int>((n / (scale / 10)) % 10), &MoneyFormat::TabUnits()[static_cast<size_t>(u)]};
}

} // namespace

const std::array<std::string, 30>& MoneyFormat::TabUnits() {
    static const std::array<std::string, 30> units = [] {
        std::array<std::string, 30> a{"K", "M", "B", "T"};
        for (int i = 0; i < 26; ++i) a[static_cast<size_t>(4 + i)] = std::string(2, static_cast<char>('a' + i));
        return a;
    }();
    return units;
}

std::string MoneyFormat::GetMoneyString(int64_t number) {
    // Negative amounts also leave here, unshortened.
    if (number < 10000) return std::to_string(number);
    Split s = split(number);
    if (number < 1000000) return std::to_string(s.group) + *s.unit;
    return std::to_string(s.group) + "." + std::to_string(s.tenth) + *s.unit;
}

std::string MoneyFormat::GetMoneyStringCharacterCustomizationShop(int64_t number) {
    if (number < 1000) return std::to_string(number);
    Split s = split(number);
    // 1050 reads "1K" and 1999 reads "1.9K".
    if (s.tenth == 0) return std::to_string(s.group) + *s.unit;
    return std::to_string(s.group) + "." + std::to_string(s.tenth) + *s.unit;
}

} // namespace Brindlex::Utilites
