#pragma once
// Command-line options of the boutique program.
#include <cstdint>
#include <optional>
#include <string>

namespace App {

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // stop after this many game seconds
    bool autoplay = false;
    bool botTakesVipOffer = false;
    uint64_t seed = 20261222;
    std::string dataDir;
    std::string contentDir;
    std::string cohort;
    std::string remoteConfig;
    std::string screenshot;
    int frames = 60;
    std::string report;
    std::string scene;  // content scene loaded at start
    bool demoStore = false;  // play the store built in code instead of the content scenes
    std::string showAd;      // "rewarded" or "interstitial": that ad's overlay opens at start
    std::string record;      // write the session's input here at the end
    std::string replay;      // play this recording headless and check its end state
    std::string startupReport;  // window: write the start-up's times here after the first store frame, then end
};

// Parses argv; returns an exit code when the program should stop at once (--help, bad flags).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

} // namespace App
