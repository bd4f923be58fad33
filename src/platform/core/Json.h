#pragma once
// The JSON value type by name only: a header that passes values along (a
// parameter, a return type) includes this; the file that reads or builds them
// includes <nlohmann/json.hpp> (or platform/core/Registry.h) as well.
#include <nlohmann/json_fwd.hpp>

namespace Engine {

using Json = nlohmann::ordered_json;

} // namespace Engine
