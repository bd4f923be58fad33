#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
