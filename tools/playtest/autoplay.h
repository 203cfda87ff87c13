#pragma once
// The driver's test player. `autoplay [SECONDS]` plays the running level to its end through the
// player's own controls (the on-screen controls, keys and pointer), reading the scene only to find
// the next goal: it never moves the player, changes health or time, or posts a notification.
// Each kind of level brings its own player and registers it here.
#include <functional>
#include <string>
#include <vector>

#include "tools/playtest/driver.h"

namespace ct {

struct Autoplayer {
    std::string name;
    /// True when this player knows the level that is running.
    std::function<bool(PlaytestDriver&)> accepts;
    /// Plays until the level is won or `seconds` of game time have passed; a failure says what
    /// stopped it (the level lost, no way to the goal, out of time).
    std::function<PlaytestDriver::Result(PlaytestDriver&, double seconds)> play;
};

/// The registered players; the first that accepts the running level plays it.
std::vector<Autoplayer>& Autoplayers();

/// The picture name given to `autoplay SECONDS PICTURE.png`, empty when none: a player that knows
/// goals takes a picture into the data folder a little after each new goal, as PICTURE_1.png and
/// so on, so that a run shows every part of the level it went through.
std::string& AutoplayPictures();

}  // namespace ct
