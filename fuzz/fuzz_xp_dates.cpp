// Feeds arbitrary text to the reader of the 2x multiplier's stored dates (they
// come from the preference file, which anyone can edit). A date that reads must
// write back as the same text's value, and whatever the text, the dates read
// back never lie further ahead of now than the multiplier and its wait allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progression/XPMultiplierDates.h"

using Brindlex::System::Progression::XPMultiplierDates;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64_t now = 1798200000;
    if (auto v = XPMultiplierDates::Parse(text)) {
        if (XPMultiplierDates::Parse(XPMultiplierDates::Format(*v)) != v) std::abort();
    }
    const size_t half = size / 2;
    const auto d = XPMultiplierDates::Read(text.substr(0, half), text.substr(half), now);
    if (d.endLocal > now + XPMultiplierDates::kDurationSeconds) std::abort();
    if (d.availableLocal > now + XPMultiplierDates::kDurationSeconds + XPMultiplierDates::kCooldownSeconds) std::abort();
    (void)XPMultiplierDates::TimerText(d.endLocal - now, size % 2 == 0);
    return 0;
}
