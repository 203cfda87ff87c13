// The driver's monkey: random taps, drags and keys for a while, as a careless player would. A quit
// starts the game again on the same saved values. Its choices come from a generator of its own, seeded
// from the run's seed, so the game's own random numbers are not disturbed.
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/input/input_events.h"
#include "tools/playtest/driver.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;
using Args = PlaytestDriver::Args;

constexpr const char* kKeys[] = {"Escape", "Return", "Space", "W",  "A",    "S",    "D",     "E",
                                 "F",      "Q",      "R",     "Up", "Down", "Left", "Right", "Tab"};

InputEvents& Events() { return Application::Current().Get<InputEvents>(); }

vec2 Anywhere(RandomGenerator& g) {
    return {static_cast<float>(g.NextDouble() * Screen::width()),
            static_cast<float>(g.NextDouble() * Screen::height())};
}

Result Monkey(PlaytestDriver& d, const Args& a) {
    double seconds;
    if (!ParseDouble(a[0], seconds) || seconds < 0)
        return Result("\"" + a[0] + "\" is not a number of seconds");
    RandomGenerator g(d.options().seed.value_or(1) * 7919 + 17);
    const double end = d.virtualTime() + seconds;
    while (d.virtualTime() < end) {
        if (d.app().quitRequested()) {
            d.StopGame();
            if (Result r = d.StartGame()) return r;
        }
        const double pick = g.NextDouble();
        if (pick < 0.6) {
            vec2 at = Anywhere(g);
            Events().pointers.push_back({0, false, PointerEvent::Phase::Down, at});
            d.Frame();
            Events().pointers.push_back({0, false, PointerEvent::Phase::Up, at});
        } else if (pick < 0.85) {
            vec2 from = Anywhere(g), to = Anywhere(g);
            const int frames = 2 + static_cast<int>(g.Next() % 20);
            Events().pointers.push_back({0, false, PointerEvent::Phase::Down, from});
            for (int i = 1; i <= frames; ++i) {
                d.Frame();
                Events().pointers.push_back(
                    {0, false, PointerEvent::Phase::Move, from + (to - from) * (float(i) / frames)});
            }
            Events().pointers.push_back({0, false, PointerEvent::Phase::Up, to});
        } else {
            const char* key = kKeys[g.Next() % std::size(kKeys)];
            Events().keys.push_back({key, true});
            if (std::string_view(key) == "Escape") Events().back = true;
            d.Frame();
            Events().keys.push_back({key, false});
        }
        // A short pause between actions, as a hand takes.
        for (int i = 0, n = 1 + static_cast<int>(g.Next() % 20); i < n; ++i) d.Frame();
    }
    return std::nullopt;
}

const bool registered = [] {
    PlaytestDriver::Commands()["monkey"] = {1, 1, "monkey SECONDS", Monkey};
    return true;
}();

}  // namespace

}  // namespace ct
