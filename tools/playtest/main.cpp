/*
 * Turns the command line into launch options, reads the script, and hands both to one driver whose
 * result becomes the exit code. A malformed size or an unreadable script ends the program with 2
 * before a driver is made.
 */
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/common/read_script.h"
#include "tools/playtest/driver.h"

int main(int argc, char** argv) {
    CLI::App cli{"Plays a script against the whole game on a virtual clock, with no window."};
    ct::LaunchOptions options;
    std::string dataDir, script, size = "1280x720";
    uint64_t seed = 1;
    bool echo = false, frameTimes = false;
    cli.add_option("--data-dir", dataDir, "Keep saves, screenshots and caches under this folder");
    cli.add_option("--seed", seed, "Seed of the game's random numbers")->capture_default_str();
    cli.add_option("--date", options.date, "Start the calendar at 'YYYY-MM-DD HH:MM:SS'");
    cli.add_option("--size", size, "Screen size, WxH")->capture_default_str();
    cli.add_option("--ads", options.ads, "Ads: off or sandbox")->check(CLI::IsMember({"off", "sandbox"}));
    cli.add_flag("--echo", echo, "Print the game's log as it comes, not only on a failure");
    cli.add_flag("--frame-times", frameTimes,
                 "Draw every frame as with a window and report the longest frames in real time");
    cli.add_option("SCRIPT", script, "The script, or - for standard input")->required();
    // The macro returns from main itself on --help or a bad argument, so what follows runs only
    // after a successful parse.
    CLI11_PARSE(cli, argc, argv);
    options.dataDir = dataDir;
    options.seed = seed;
    // Both numbers must be read and be above zero: "1280" fills only the width, and "0x720" gives
    // a width of 0, so both are refused.
    if (std::sscanf(size.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
        options.height <= 0) {
        std::fprintf(stderr, "--size wants WxH, such as 1280x720\n");
        return 2;
    }
    const auto text = ct::ReadScript(script);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", script.c_str());
        return 2;
    }
    ct::PlaytestDriver driver(options, echo);
    // Set before Run, which plays the whole script in one call.
    driver.TimeFrames(frameTimes);
    return driver.Run(*text, script);
}
