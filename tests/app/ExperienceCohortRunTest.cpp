// The real program, headless with the bot, in each experience cohort: with
// experience on the store's work earns points, with it off none, and the store
// itself plays the same either way until the first level-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace ExperienceCohortRun {

namespace fs = std::filesystem;

nlohmann::json RunWithCohort(const std::string& cohort, const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() / ("boutique-cohort-" + tag + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path report = dir / "report.json";
    fs::create_directories(dir);
    std::string cmd = std::string(BOUTIQUE_BINARY) + " --headless --autoplay --seconds 120 --seed 3 --data-dir " + dir.string() +
                      " --report " + report.string() + (cohort.empty() ? "" : " --cohort " + cohort) + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int code = p ? pclose(p) : -1;
    EXPECT_EQ(code, 0) << out;
    nlohmann::json r = fs::exists(report) ? nlohmann::json::parse(std::ifstream(report)) : nlohmann::json::object();
    fs::remove_all(dir);
    return r;
}

TEST(ExperienceCohorts, BothPathsRunAndOnlyTheExperienceOneEarnsPoints) {
    const auto plain = RunWithCohort("", "plain");
    const auto off = RunWithCohort("NoExperience", "off");
    const auto on = RunWithCohort("Experience", "on");
    const auto noGold = RunWithCohort("ExperienceNoGoldBars", "nogold");
    ASSERT_TRUE(plain.contains("xp") && off.contains("xp") && on.contains("xp") && noGold.contains("xp"));
    EXPECT_EQ(plain["xp"], 0);
    EXPECT_EQ(off["xp"], 0);
    EXPECT_EQ(off["xp_level"], 1);
    EXPECT_GT(on["xp"].get<double>(), 0) << "goods placed and shoppers served count";
    EXPECT_GT(noGold["xp"].get<double>(), 0);
    EXPECT_EQ(off["shoppers_served"], plain["shoppers_served"]);
    EXPECT_EQ(off["money_earned"], plain["money_earned"]);
}

} // namespace ExperienceCohortRun
