// Feeds arbitrary bytes to the input-recording reader. Anything it accepts
// must write back to a file that reads as the same recording.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::setMinimumLevel(Engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto rec = Engine::InputRecording::FromText(text, "fuzz.rec", error);
    if (!rec) {
        if (error.rfind("fuzz.rec: ", 0) != 0) std::abort();  // every refusal names the file
        return 0;
    }
    uint64_t last = 0;
    for (const auto& e : rec->events) {
        if (e.step < last || e.step >= rec->steps) std::abort();
        last = e.step;
    }
    auto again = Engine::InputRecording::FromText(rec->ToJson().dump(), "fuzz.rec", error);
    if (!again || again->events.size() != rec->events.size() || again->steps != rec->steps || again->seed != rec->seed ||
        again->ToJson() != rec->ToJson())
        std::abort();
    return 0;
}
