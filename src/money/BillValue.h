#pragma once
// The money one bill object stands for (Level.moneyAmountPerObject). Bill counts
// divide money by it, so a value of 0 or less is logged and 1 is used instead.
#include <cstdint>

namespace Brindlex::Gameplay {

class BillValue {
public:
    static constexpr int64_t kFallback = 1;
    // The current store's value, or the fallback (logged once per bad value).
    static int64_t Current();
    static int64_t Checked(int64_t value, const char* where);
};

} // namespace Brindlex::Gameplay
