// Feeds arbitrary text to the remote-config reader: parse, overlay on the
// shipped shape, and fill every remote item. Nothing may crash or throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/RemoteConfigDocument.h"
#include "services/AdsSettingsConfig.h"
#include "services/PlaneModeConfig.h"
#include "services/RemoteSettingsConfig.h"

namespace {
// Drops every message, as bad input may be logged on each of a great many runs.
struct QuietLog : Engine::LogSink {
    void write(Engine::LogLevel, const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initialiser runs on the first input only; the sink then stays for the whole process.
    static bool once = [] { Engine::Log::setSink(std::make_shared<QuietLog>()); return true; }();
    (void)once;
    // Built with the size because the bytes have no terminating zero and may hold zeros inside.
    std::string text(reinterpret_cast<const char*>(data), size);
    // No try block surrounds this or the calls below, so an exception ends the run as a failure.
    Engine::Json overlay = Engine::RemoteConfigDocument::Parse(text, "fuzz");
    static const Engine::Json base = Engine::Json::parse(
        R"({"RemoteSettingsConfig": {"robber": true}, "AdsSettingsConfig": {"timeBetweenInterstitials": 90}})");
    Engine::Json merged = Engine::RemoteConfigDocument::Merge(base, overlay);
    // The overlay alone may lack whole sections; the merged one starts from the two in base.
    for (const Engine::Json* doc : {&overlay, &merged}) {
        auto remote = Engine::RemoteConfigDocument::Fill<Quillo::Configs::RemoteSettingsConfig>(*doc);
        auto ads = Engine::RemoteConfigDocument::Fill<Quillo::Configs::AdsSettingsConfig>(*doc);
        auto plane = Engine::RemoteConfigDocument::Fill<Quillo::Distribution::PlaneModeConfig>(*doc);
        (void)remote;
        (void)ads;
        (void)plane;
    }
    return 0;
}
