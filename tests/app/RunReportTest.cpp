#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../support/ProgramRun.h"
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

// The headless program's report of a bot-played run: the purchase counts and the
// economy's timeline, one point per 30 game seconds in the shape the plotting
// tool reads (those keys, in that order), earned and spent never falling, and
// each point's balance the same start plus earned minus spent.
TEST(RunReport, TheBotPlayedRunReportsItsEconomyEveryThirtyGameSeconds) {
    const auto dir = std::filesystem::temp_directory_path() / ("boutique-report-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    const auto file = dir / "report.json";
    const auto run = BoutiqueTest::RunProgram("'" + std::string(BOUTIQUE_BINARY) + "' --headless --autoplay --seconds 100 --report '" + file.string() +
                                                  "' --data-dir '" + (dir / "data").string() + "'",
                                              dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(file);
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(in);
    for (const char* key : {"builds_completed", "areas_unlocked", "upgrades_bought", "assistants_hired", "money_spent", "money_earned"})
        EXPECT_TRUE(report.contains(key) && report[key].is_number_integer()) << key;
    const auto& timeline = report["timeline"];
    ASSERT_TRUE(timeline.is_array());
    ASSERT_EQ(timeline.size(), 3u) << "30, 60 and 90 s of a 100 s run";
    const std::vector<std::string> keys = {"t", "balance", "earned", "spent", "builds", "areas", "xp", "store"};
    int64_t lastEarned = 0, lastSpent = 0;
    std::optional<int64_t> start;
    for (size_t i = 0; i < timeline.size(); ++i) {
        const auto& p = timeline[i];
        std::vector<std::string> got;
        for (auto it = p.begin(); it != p.end(); ++it) got.push_back(it.key());
        EXPECT_EQ(got, keys) << i;
        EXPECT_TRUE(p["t"].is_number_float()) << "t is written as game seconds, 30.0";
        EXPECT_DOUBLE_EQ(p["t"].get<double>(), 30.0 * static_cast<double>(i + 1));
        EXPECT_EQ(p["store"], 1) << "the first store is played throughout";
        EXPECT_EQ(p["xp"], 0) << "no experience outside its cohort";
        const int64_t earned = p["earned"], spent = p["spent"], balance = p["balance"];
        EXPECT_GE(earned, lastEarned) << i;
        EXPECT_GE(spent, lastSpent) << i;
        if (!start) start = balance - earned + spent;
        EXPECT_EQ(balance - earned + spent, *start) << "point " << i << " does not add up with the first";
        lastEarned = earned;
        lastSpent = spent;
    }
    EXPECT_GT(lastEarned, 0) << "the bot served nobody in 90 s";
    EXPECT_LE(lastEarned, report["money_earned"].get<int64_t>());
    EXPECT_LE(timeline.back()["spent"].get<int64_t>(), report["money_spent"].get<int64_t>());
    // A fresh start owns the first store and enters it once, as it opens.
    EXPECT_EQ(report["stores_owned"], 1);
    EXPECT_EQ(report["current_store"], 1);
    ASSERT_TRUE(report["stores_entered"].is_array());
    ASSERT_EQ(report["stores_entered"].size(), 1u) << report["stores_entered"].dump();
    EXPECT_EQ(report["stores_entered"][0]["store"], 1);
    EXPECT_LT(report["stores_entered"][0]["t"].get<double>(), 5.0) << "the store opens within the start-up";
    // A hundred seconds are too short to finish the store: the bot neither left
    // nor bought a building, and it did not give up playing on.
    EXPECT_EQ(report["bot_stores_left"], 0);
    EXPECT_EQ(report["bot_buildings_bought"], 0);
    EXPECT_FALSE(report.contains("bot_gave_up")) << report["bot_gave_up"];
    EXPECT_FALSE(report.contains("bot_gave_up_t"));
    std::filesystem::remove_all(dir);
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
