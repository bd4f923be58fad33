/*
 * Sorts frame times into fixed histograms and turns them, with the figures the caller sets, into
 * one JSON text. AddFrame and AddPart feed separate histograms, so a part never counts as a frame.
 * Percentile walks the bins up to a rank, and Text calls it while putting together the report that
 * Write saves.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"

namespace App {

int RunReport::binOf(double us) {
    // Written as a negation so that NaN also lands in bin 0 and never reaches the logarithm.
    if (!(us >= kLowestUs)) return 0;
    const double position = std::log10(us / kLowestUs) * kBinsPerDecade;
    // Has to come before the cast: an infinite position does not fit an int. In range, 1 us gives
    // log10(10) * 200 = 200, so bin 201, whose middle is about 1.006 us.
    if (position >= kBinsPerDecade * kDecades) return kBins - 1;
    return 1 + static_cast<int>(position);
}

double RunReport::middleOf(int bin) { return kLowestUs * std::pow(10.0, (bin - 1 + 0.5) / kBinsPerDecade); }

void RunReport::Histogram::Add(double us) {
    // The count is still the old one here, so the first sample replaces the initial zeros; it must
    // be raised last.
    if (count == 0 || us < min) min = us;
    if (count == 0 || us > max) max = us;
    ++bins[static_cast<size_t>(binOf(us))];
    ++count;
}

void RunReport::AddFrame(double us) { frames_.Add(us); }

void RunReport::AddPart(Part part, double us) { parts_[static_cast<size_t>(part)].Add(us); }

double RunReport::Histogram::Percentile(double p) const {
    if (count == 0) return 0;
    // Zero-based rank, rounded to the nearest: with 100 samples, p = 0.99 gives 98.51, cut to 98.
    const uint64_t k = static_cast<uint64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(count - 1) + 0.5);
    if (k == 0) return min;
    if (k == count - 1) return max;
    uint64_t seen = 0;
    for (int b = 0; b < kBins; ++b) {
        seen += bins[static_cast<size_t>(b)];
        if (seen > k) {
            // The two outer bins are open-ended and have no middle, so the measured extreme stands
            // in.
            if (b == 0) return min;
            if (b == kBins - 1) return max;
            // A bin's middle can lie outside what was measured, for instance when all samples
            // share one bin.
            return std::clamp(middleOf(b), min, max);
        }
    }
    return max;
}

namespace {
double statusMb(const char* field) {
    // Linux only: where this file can't be opened the loop never runs and the result is 0.
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = field;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            std::istringstream ss(line.substr(key.size()));
            double kb = 0;
            ss >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}
} // namespace

double RunReport::PeakRssMb() { return statusMb("VmHWM:"); }
double RunReport::CurrentRssMb() { return statusMb("VmRSS:"); }

std::string RunReport::Text(double gameSeconds, double wallSeconds) const {
    nlohmann::ordered_json j;
    j["game_seconds"] = gameSeconds;
    j["wall_seconds"] = wallSeconds;
    j["frames"] = frames_.count;
    j["frame_us_median"] = Percentile(0.5);
    j["frame_us_p99"] = Percentile(0.99);
    // The parts measured apart, when they were: the game alone, the bot's decisions, the tally.
    static constexpr std::array<std::array<const char*, 2>, 3> kPartKeys{{{"frame_us_median_game", "frame_us_p99_game"},
                                                                          {"bot_us_median", "bot_us_p99"},
                                                                          {"stats_us_median", "stats_us_p99"}}};
    for (size_t i = 0; i < parts_.size(); ++i) {
        // A part that was never measured leaves its keys out instead of reporting 0.
        if (parts_[i].count == 0) continue;
        j[kPartKeys[i][0]] = parts_[i].Percentile(0.5);
        j[kPartKeys[i][1]] = parts_[i].Percentile(0.99);
    }
    j["speedup_vs_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
    for (auto& [k, v] : values_) {
        // Whole numbers are written without a decimal point. The bound lies just under 2^53, up to
        // which a double holds each integer exactly.
        if (std::floor(v) == v && std::fabs(v) < 9e15) j[k] = static_cast<int64_t>(v);
        else j[k] = v;
    }
    for (auto& [k, v] : texts_) j[k] = v;
    j["peak_rss_mb"] = std::round(PeakRssMb() * 10) / 10;
    j["rss_mb"] = std::round(CurrentRssMb() * 10) / 10;
    auto& stores = j["stores_entered"] = nlohmann::ordered_json::array();
    for (const auto& e : stores_) stores.push_back(nlohmann::ordered_json{{"store", e.store}, {"t", e.t}});
    auto& timeline = j["timeline"] = nlohmann::ordered_json::array();
    for (const auto& p : timeline_) {
        nlohmann::ordered_json point;
        point["t"] = p.t;
        point["balance"] = p.balance;
        point["earned"] = p.earned;
        point["spent"] = p.spent;
        point["builds"] = p.builds;
        point["areas"] = p.areas;
        point["xp"] = p.xp;
        point["store"] = p.store;
        timeline.push_back(std::move(point));
    }
    return j.dump(2) + "\n";
}

bool RunReport::Write(const std::string& file, double gameSeconds, double wallSeconds) const {
    return Engine::AtomicFile::Write(file, Text(gameSeconds, wallSeconds));
}

} // namespace App
