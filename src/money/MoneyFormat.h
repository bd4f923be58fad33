#pragma once
// Amounts as the player reads them: large numbers shortened with unit
// suffixes (K, M, B, T, then aa, bb, ...), the tenth truncated, never rounded.
#include <array>
#include <cstdint>
#include <string>

namespace Brindlex::Utilites {

class MoneyFormat {
public:
    MoneyFormat() = delete;

    // Index = power of 1000 minus 1: "K" thousands, "M" millions, ..., "aa" 10^15, ..., "zz".
    static const std::array<std::string, 30>& TabUnits();

    // HUD counters, price labels, popups: plain below 10 000, "12K" below a
    // million, "1.0M" from there on.
    static std::string GetMoneyString(int64_t number);
    // Item prices on the customization screen: plain below 1000, else "1K", "1.5K".
    static std::string GetMoneyStringCharacterCustomizationShop(int64_t number);
};

} // namespace Brindlex::Utilites
