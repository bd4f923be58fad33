/*
 * Layers files over the in-memory backend. Construction takes the settings record, then the saved
 * state, then the remote configuration, so all three are in place before the first frame. After
 * that the base class makes the decisions and reaches the disk through two overrides: Save
 * rewrites the whole state file, and RecordEvent adds a line to the analytics log. An unreadable
 * state or overlay file is logged and the defaults are used in its place.
 */
#include "platform/sdk/DesktopPelmoraBackend.h"

#include <fstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/sdk/PelmoraSettings.h"
#include "platform/sdk/RemoteConfigDocument.h"

namespace Engine {

namespace fs = std::filesystem;

DesktopPelmoraBackend::DesktopPelmoraBackend(Options o)
    : stateFile_(o.dataFolder / "pelmora.json"), analyticsFile_(o.dataFolder / "analytics.jsonl") {
    auto settings = Resources::LoadRecord<PelmoraSettings>("Settings/PelmoraSettings");
    PelmoraSettings s = settings ? *settings : PelmoraSettings{};
    initDelay = s.initDelay;
    interstitialSeconds = s.interstitialSeconds;
    rewardedSeconds = s.rewardedSeconds;
    chinaApp = s.chinaApp;
    // The option wins over the settings. When both are empty, cohort stays unset rather than
    // becoming an empty string, so callers can tell that there is none.
    std::string c = o.cohort.empty() ? s.cohort : o.cohort;
    if (!c.empty()) cohort = c;
    loadState();
    loadRemoteConfig(o.remoteConfigFile.empty() ? o.dataFolder / "remote_config.json" : o.remoteConfigFile);
}

// A missing file is a normal first run and leaves the members at their defaults.
void DesktopPelmoraBackend::loadState() {
    std::error_code ec;
    if (!fs::exists(stateFile_, ec)) return;
    std::string error;
    auto text = AtomicFile::Read(stateFile_, &error);
    Json doc;
    bool ok = false;
    if (text) {
        auto parsed = BoundedJson::Parse(*text, stateFile_.string());
        ok = parsed && parsed.doc->is_object();
        if (ok) doc = std::move(*parsed.doc);
        else error = parsed ? stateFile_.string() + ": not an object" : parsed.error;
    }
    if (!ok) {
        // Moving the bad file away keeps its contents from being overwritten by the next Save.
        auto moved = AtomicFile::MoveAside(stateFile_);
        Log::warn("SDK state unreadable ({}); moved aside to {} and starting fresh", error,
                  moved ? moved->string() : std::string("(failed)"));
        return;
    }
    // Each key is checked by itself, so one of the wrong type keeps its default while the others
    // still load.
    if (doc.contains("gameCount") && doc["gameCount"].is_number_integer()) gameCount_ = doc["gameCount"].get<int>();
    // Set directly and not through setPremium, whose Save would write the file before the rater
    // flag and purchases below were read.
    if (doc.contains("premium") && doc["premium"].is_boolean()) premium_ = doc["premium"].get<bool>();
    if (doc.contains("raterShown") && doc["raterShown"].is_boolean()) raterShown_ = doc["raterShown"].get<bool>();
    if (doc.contains("purchases") && doc["purchases"].is_array())
        for (auto& p : doc["purchases"])
            if (p.is_string()) purchases_.push_back(p.get<std::string>());
}

void DesktopPelmoraBackend::Save() {
    Json doc{{"gameCount", gameCount_}, {"premium", premium_}, {"raterShown", raterShown_}, {"purchases", purchases_}};
    AtomicFile::Write(stateFile_, doc.dump(2));
}

void DesktopPelmoraBackend::loadRemoteConfig(const fs::path& overlayFile) {
    Json base = Json::object();
    std::string file;
    if (auto text = Resources::ReadText("remote_config.json", &file)) base = RemoteConfigDocument::Parse(*text, file);
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "no overlay" instead of throwing.
    if (!overlayFile.empty() && fs::exists(overlayFile, ec)) {
        std::string error;
        if (auto text = AtomicFile::Read(overlayFile, &error)) {
            Json overlay = RemoteConfigDocument::Parse(*text, overlayFile.string());
            remoteConfig = RemoteConfigDocument::Merge(base, overlay);
            // A refused overlay was reported by Parse; only a used one is announced.
            if (!overlay.empty()) Log::info("Remote config: {} over the shipped defaults", overlayFile.string());
            return;
        }
        Log::warn("Remote config {}; using the shipped defaults", error);
    }
    remoteConfig = base;
}

void DesktopPelmoraBackend::RecordEvent(const std::string& name, const Json& properties,
                                        const std::vector<AnalyticsProvider>& providers) {
    // The base goes first, so the event is in memory even when the log cannot be opened.
    PelmoraBackend::RecordEvent(name, properties, providers);
    // The time is the backend's own unscaled clock, which starts at zero in each run, so it orders
    // events within a run only.
    Json line{{"t", elapsed_}, {"event", name}, {"data", properties}};
    if (!providers.empty()) {
        Json list = Json::array();
        for (auto p : providers) list.push_back(analyticsProviderName(p));
        line["providers"] = list;
    }
    // Opened for each event and closed on return, which flushes the line instead of leaving it
    // buffered until exit.
    std::ofstream out(analyticsFile_, std::ios::app);
    if (!out) {
        Log::warn("Analytics log {} cannot be opened; event '{}' kept in memory only", analyticsFile_.string(), name);
        return;
    }
    out << line.dump() << '\n';
}

} // namespace Engine
