#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/RunReport.h"

TEST(RunReport, PercentilesFromTheHistogramMatchTheExactOnes) {
    std::mt19937 rng(7);
    std::lognormal_distribution<double> frameUs(std::log(900.0), 0.6);
    std::vector<double> exact;
    App::RunReport report;
    for (int i = 0; i < 200000; ++i) {
        double us = frameUs(rng);
        if (i % 5000 == 0) us *= 40;  // a few hitches
        exact.push_back(us);
        report.AddFrame(us);
    }
    std::sort(exact.begin(), exact.end());
    EXPECT_EQ(report.frames(), exact.size());
    for (double p : {0.01, 0.5, 0.9, 0.99, 0.999}) {
        const double want = exact[static_cast<size_t>(p * static_cast<double>(exact.size() - 1) + 0.5)];
        EXPECT_NEAR(report.Percentile(p), want, want * 0.012) << p;
    }
    EXPECT_DOUBLE_EQ(report.Percentile(0), exact.front());
    EXPECT_DOUBLE_EQ(report.Percentile(1), exact.back());
    App::RunReport empty;
    EXPECT_EQ(empty.Percentile(0.5), 0);
}

// The parts of a frame keep their own statistics: the whole frame stays what the
// caller measured, and the report names each part only when it was measured.
TEST(RunReport, PartsOfAFrameAreReportedApart) {
    App::RunReport report;
    std::vector<double> frames, games, bots;
    for (int i = 0; i < 1000; ++i) {
        const double game = 8 + (i % 10), bot = 30 + 3 * (i % 7);
        frames.push_back(game + bot);
        games.push_back(game);
        bots.push_back(bot);
        report.AddFrame(game + bot);
        report.AddPart(App::RunReport::Part::Game, game);
        report.AddPart(App::RunReport::Part::Bot, bot);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double frame = median(frames), game = median(games), bot = median(bots);
    EXPECT_NEAR(report.Percentile(0.5), frame, frame * 0.012);
    EXPECT_NEAR(report.PartPercentile(App::RunReport::Part::Game, 0.5), game, game * 0.012);
    EXPECT_NEAR(report.PartPercentile(App::RunReport::Part::Bot, 0.5), bot, bot * 0.012);
    EXPECT_EQ(report.PartPercentile(App::RunReport::Part::Stats, 0.5), 0);
    const auto file = std::filesystem::temp_directory_path() / ("run_report_parts_" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(report.Write(file.string(), 10, 1));
    std::ifstream in(file);
    const auto j = nlohmann::json::parse(in);
    std::filesystem::remove(file);
    EXPECT_NEAR(j.at("frame_us_median").get<double>(), frame, frame * 0.012);
    EXPECT_NEAR(j.at("frame_us_median_game").get<double>(), game, game * 0.012);
    EXPECT_NEAR(j.at("bot_us_median").get<double>(), bot, bot * 0.012);
    EXPECT_TRUE(j.contains("frame_us_p99_game"));
    EXPECT_FALSE(j.contains("stats_us_median"));
}
