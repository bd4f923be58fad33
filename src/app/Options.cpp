/*
 * Binds command-line flags to the fields of Options and lets CLI11 fill them in during parse. A
 * flag that isn't given leaves its field at the default from the struct. Checks attached to single
 * options turn bad values away while parsing, and the caller gets back either nothing, to carry
 * on, or the code to exit with.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace App {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Boutique: run a little clothing store."};
    app.add_flag("--headless", o.headless, "Run without a window or sound, with a fixed time step, as fast as possible");
    // Zero is accepted and is not the same as leaving the flag out, which keeps the optional
    // empty.
    app.add_option("--seconds", o.seconds, "Stop after this many game seconds (headless or in the window)")->check(CLI::NonNegativeNumber);
    app.add_flag("--autoplay", o.autoplay, "Let a bot play through the joystick input");
    app.add_flag("--bot-takes-vip-offer", o.botTakesVipOffer, "The bot watches the video of the VIP visitor's offer instead of declining it");
    app.add_option("--seed", o.seed, "Seed of the random source");
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and preferences (default: $XDG_DATA_HOME/boutique)");
    app.add_option("--content-dir", o.contentDir, "Folder with the game content (default: content/ beside the program)");
    app.add_option("--cohort", o.cohort, "A/B cohort name reported by the local publisher SDK");
    app.add_option("--remote-config", o.remoteConfig, "JSON file overlaying content/remote_config.json");
    app.add_option("--screenshot", o.screenshot, "Render --frames frames in the window, save a PNG here and exit");
    app.add_option("--frames", o.frames, "Frames to render before --screenshot is taken")->check(CLI::PositiveNumber);
    app.add_option("--scene", o.scene, "Load this content scene (content/scenes/NAME.json) at start");
    app.add_flag("--demo-store", o.demoStore, "Play the small store built in code (for the bot and measurements) instead of the content scenes");
    app.add_option("--show-ad", o.showAd, "Open this ad's overlay at start, to look at it or try it (rewarded or interstitial)")
        ->check(CLI::IsMember({"rewarded", "interstitial"}));
    app.add_option("--report", o.report, "Write a JSON report of the run to this file");
    app.add_option("--record", o.record, "Write the session's input (and its seed and start) to this file, to play it again with --replay");
    // excludes looks --record up by name, so that option has to be added before this one. Giving
    // both flags is a parse error.
    app.add_option("--replay", o.replay, "Play a --record file headless in a fresh data folder and check it ends in the recorded state")
        ->excludes("--record");
    app.add_option("--startup-report", o.startupReport,
                   "Window: write the times (ms from the start) of the first frame, the SDK's readiness and the first store frame "
                   "to this JSON file, and end after that frame");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives here as an exception too. exit prints the help or the error and returns 0
        // for help, nonzero for a bad flag, so a caller must test whether the optional is set, not
        // the number in it.
        return app.exit(e);
    }
    return std::nullopt;
}

} // namespace App
