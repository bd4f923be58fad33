#pragma once
// Measures a run (frame times, memory) and writes the JSON report of --report.
// Frame times go into a fixed histogram (logarithmic bins of about 1 % width),
// so a run of any length keeps its statistics in the same few kilobytes.
// A frame of a bot-played run is the bot's look at the store plus the game's own
// step; each part may be given on its own too (AddPart), so the report can say
// what the game costs without the player standing in for the bot.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/RunStats.h"

namespace App {

class RunReport {
public:
    // The whole frame as measured by the caller (bot and game together when there is a bot).
    void AddFrame(double microseconds);
    // Parts of a frame measured apart: the game's step, the bot's decisions, the run statistics.
    enum class Part { Game, Bot, Stats };
    void AddPart(Part part, double microseconds);
    // Game figures (shoppers served, money earned, ...) filled in at the end.
    void Set(const std::string& key, double value) { values_[key] = value; }
    // The economy over the run, written as "timeline": one object per point, keys
    // t, balance, earned, spent, builds, areas, xp, store in that order (tools read it by name).
    void SetTimeline(std::vector<RunStats::TimelinePoint> points) { timeline_ = std::move(points); }
    // The stores opened during the run, written as "stores_entered": [{"store":1,"t":0.0}, ...].
    void SetStoresEntered(std::vector<RunStats::StoreEntry> entries) { stores_ = std::move(entries); }
    // The report as written.
    std::string Text(double gameSeconds, double wallSeconds) const;
    void SetText(const std::string& key, const std::string& value) { texts_[key] = value; }
    // Of frame times, in microseconds: the middle of the bin holding that rank
    // (within about 0.6 % of the exact value; exact for the extremes).
    double Percentile(double p) const { return frames_.Percentile(p); }
    double PartPercentile(Part part, double p) const { return parts_[static_cast<size_t>(part)].Percentile(p); }
    static double PeakRssMb();
    static double CurrentRssMb();
    // Writes the report; false (logged) if the file can't be written.
    bool Write(const std::string& file, double gameSeconds, double wallSeconds) const;
    uint64_t frames() const { return frames_.count; }

private:
    static constexpr int kBinsPerDecade = 200;
    static constexpr int kDecades = 8;  // 0.1 us .. 10 s
    static constexpr double kLowestUs = 0.1;
    static constexpr int kBins = kBinsPerDecade * kDecades + 2;  // plus below and above the range
    static int binOf(double microseconds);
    static double middleOf(int bin);

    struct Histogram {
        std::array<uint64_t, kBins> bins{};
        uint64_t count = 0;
        double min = 0, max = 0;
        void Add(double microseconds);
        double Percentile(double p) const;
    };
    Histogram frames_;
    std::array<Histogram, 3> parts_;
    std::map<std::string, double> values_;
    std::vector<RunStats::TimelinePoint> timeline_;
    std::vector<RunStats::StoreEntry> stores_;
    std::map<std::string, std::string> texts_;
};

} // namespace App
