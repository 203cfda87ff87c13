#include "tools/playtest/autoplay.h"

#include "platform/core/text.h"

namespace ct {

std::vector<Autoplayer>& Autoplayers() {
    static std::vector<Autoplayer> players;
    return players;
}

std::string& AutoplayPictures() {
    static std::string pictures;
    return pictures;
}

namespace {

PlaytestDriver::Result Autoplay(PlaytestDriver& d, const PlaytestDriver::Args& a) {
    double seconds = 300;
    if (!a.empty() && (!ParseDouble(a[0], seconds) || seconds <= 0))
        return PlaytestDriver::Result("\"" + a[0] + "\" is not a number of seconds");
    if (a.size() > 1 && !a[1].ends_with(".png"))
        return PlaytestDriver::Result("\"" + a[1] + "\" is not the name of a .png picture");
    AutoplayPictures() = a.size() > 1 ? a[1] : std::string();
    for (auto& player : Autoplayers())
        if (player.accepts(d)) return player.play(d, seconds);
    std::string known;
    for (auto& player : Autoplayers()) known += (known.empty() ? "" : ", ") + player.name;
    return PlaytestDriver::Result("no test player knows the running scene (players: " +
                                  (known.empty() ? std::string("none") : known) + ")");
}

const bool registered = [] {
    PlaytestDriver::Commands()["autoplay"] = {0, 2, "autoplay [SECONDS] [PICTURE.png]", Autoplay};
    return true;
}();

}  // namespace

}  // namespace ct
