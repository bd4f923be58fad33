#pragma once
// The analytics back ends an event can be sent to.
#include <cstdint>

namespace Engine {

enum class AnalyticsProvider : int32_t { QuilloAnalytics = 0, GameAnalytics = 1, Mixpanel = 2 };

const char* analyticsProviderName(AnalyticsProvider p);

} // namespace Engine
