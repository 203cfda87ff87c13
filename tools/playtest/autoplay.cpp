/*
 * Provides the autoplay command, which gives the running level to a registered test player and
 * returns that player's outcome. An empty Result means success; one with text gives the reason for
 * a failure. After a loss with plays left, it taps Retry, waits for the reload and chooses a
 * player afresh. Players share the list and the picture name through the two accessors.
 */
#include "tools/playtest/autoplay.h"

#include <cstdio>

#include "platform/core/text.h"
#include "platform/scene/game_object.h"

namespace ct {

// Built on the first call, so players registering from other files' static initialisers find a
// constructed list whatever the order of those files.
std::vector<Autoplayer>& Autoplayers() {
    static std::vector<Autoplayer> players;
    return players;
}

std::string& AutoplayPictures() {
    static std::string pictures;
    return pictures;
}

namespace {

using Result = PlaytestDriver::Result;

// Retrying depends on this opening: "the level was lost (12.0 s left, health 0)" matches, while
// running out of time does not.
constexpr std::string_view kLost = "the level was lost";

/// After a loss, the fail panel's Retry button tapped as a player taps it, and the level loaded again.
Result TapRetry(PlaytestDriver& d) {
    auto& commands = PlaytestDriver::Commands();
    // The fail panel opens a moment after the loss.
    for (int frame = 0; frame < 5 * 60; ++frame, d.Frame()) {
        for (const char* retry : {"OpenWorld/Hud/Fail/Retry", "Parking/Hud/Fail/Retry", "Hud/Fail/Retry"}) {
            GameObject* button = d.FindObject(retry);
            if (!button || !button->activeInHierarchy()) continue;
            const std::string shown = std::string("shown:") + retry;
            if (Result r = commands.at("until").run(d, {shown, "==", "True", "5"})) return r;
            d.RunFor(0.5);
            if (Result r = commands.at("tap").run(d, {retry})) return r;
            // Loading must be seen to begin first: just after the tap the old scene is still up,
            // so the next wait would pass at once.
            if (Result r = commands.at("until").run(d, {"scene", "==", "Loading", "5"})) return r;
            if (Result r = commands.at("until").run(d, {"scene", "!=", "Loading", "15"})) return r;
            d.RunFor(1);
            return std::nullopt;
        }
    }
    return Result("the level was lost and its fail panel shows no Retry button");
}

Result Autoplay(PlaytestDriver& d, const PlaytestDriver::Args& a) {
    double seconds = 300;
    std::vector<std::string> rest(a.begin(), a.end());
    // "tries=N": a player who loses taps Retry and plays the level again, N plays in all.
    int tries = 1;
    if (!rest.empty() && rest.back().starts_with("tries=")) {
        double n = 0;
        if (!ParseDouble(rest.back().substr(6), n) || n < 1 || n > 10)
            return Result("\"" + rest.back() + "\" is not a number of tries from 1 to 10");
        tries = static_cast<int>(n);
        rest.pop_back();
    }
    if (!rest.empty() && (!ParseDouble(rest[0], seconds) || seconds <= 0))
        return Result("\"" + rest[0] + "\" is not a number of seconds");
    // Players insert a number before the last four characters: run.png becomes run_1.png.
    if (rest.size() > 1 && !rest[1].ends_with(".png"))
        return Result("\"" + rest[1] + "\" is not the name of a .png picture");
    AutoplayPictures() = rest.size() > 1 ? rest[1] : std::string();
    for (int play = 1;; ++play) {
        Autoplayer* chosen = nullptr;
        for (auto& player : Autoplayers())
            if (player.accepts(d)) {
                chosen = &player;
                break;
            }
        if (!chosen) break;
        Result outcome = chosen->play(d, seconds);
        // With tries=3, a loss in play 1 or 2 is retried and one in play 3 is returned. Each play
        // gets the full seconds again.
        if (!outcome || play >= tries || !outcome->starts_with(kLost)) return outcome;
        std::printf("autoplay: %s; Retry, play %d of %d\n", outcome->c_str(), play + 1, tries);
        if (Result r = TapRetry(d)) return r;
    }
    std::string known;
    for (auto& player : Autoplayers()) known += (known.empty() ? "" : ", ") + player.name;
    return PlaytestDriver::Result("no test player knows the running scene (players: " +
                                  (known.empty() ? std::string("none") : known) + ")");
}

const bool registered = [] {
    PlaytestDriver::Commands()["autoplay"] = {0, 3, "autoplay [SECONDS] [PICTURE.png] [tries=N]", Autoplay};
    return true;
}();

}  // namespace

}  // namespace ct
