/*
 * Reads the started-games count from the installed backend, or zero without one.
 */
#include "platform/sdk/AnalyticsStorageHelper.h"

#include "platform/sdk/Pelmora.h"

namespace Engine {

int AnalyticsStorageHelper::GetGameCount() { return Pelmora::backend() ? Pelmora::backend()->gameCount() : 0; }

} // namespace Engine
