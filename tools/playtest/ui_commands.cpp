// The driver's pointer and key commands: real events through the input layer, hit-tested by the
// canvases like a finger's.
#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/input/input_events.h"
#include "platform/scene/game_object.h"
#include "tools/playtest/driver.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;
using Args = PlaytestDriver::Args;
// The pointer id shared by all events sent here, so the down, moves and up of a gesture belong to
// one finger.
constexpr int kFinger = 0;

Result Fail(std::string what) { return Result(std::move(what)); }

InputEvents& Events() { return Application::Current().Get<InputEvents>(); }

// Only queues the event. Each caller runs a frame straight after, so the game meets the steps of a
// gesture one frame at a time.
void Send(PointerEvent::Phase phase, vec2 at) { Events().pointers.push_back({kFinger, false, phase, at}); }

// Both ends of the range count, and `out` is written only on success.
bool ReadFraction(const std::string& s, float& out) {
    double d;
    if (!ParseDouble(s, d) || d < 0 || d > 1) return false;
    out = static_cast<float>(d);
    return true;
}

// Scales by the screen size at the time of the call: on a 1280x720 screen, 0.5 and 0.25 give (640,
// 180).
vec2 ToScreen(float x, float y) { return {x * Screen::width(), y * Screen::height()}; }

std::string Where(vec2 p) { return "(" + ToText(p.x) + ", " + ToText(p.y) + ")"; }

// Down and up go into separate frames, so the game sees one frame with the finger held. A tap
// therefore moves the virtual clock on by two frames.
void Tap(PlaytestDriver& d, vec2 at) {
    Send(PointerEvent::Phase::Down, at);
    d.Frame();
    Send(PointerEvent::Phase::Up, at);
    d.Frame();
}

// Every check comes before the first event, so a failure sends no tap and runs no frame. Each one
// has its own message, which tells a missing object from an inactive, off-canvas or covered one.
Result TapObject(PlaytestDriver& d, const std::string& path) {
    GameObject* go = d.FindObject(path);
    if (!go) return Fail("no object \"" + path + "\"");
    // FindObject returns inactive objects too, so finding one is not enough.
    if (!go->activeInHierarchy()) return Fail("\"" + path + "\" is not active");
    auto* rt = dynamic_cast<RectTransform*>(&go->transform());
    if (!rt) return Fail("\"" + path + "\" is not on a canvas");
    auto& canvases = Application::Current().Get<CanvasSystem>();
    // Done before the centre is read and the ray is cast, so that both answer for the canvases as
    // they are now and not as they were at the last frame.
    canvases.UpdateCanvases();
    canvases.BuildDrawList();
    vec2 at = rt->WorldRect().center();
    UiRaycastHit hit = canvases.Raycast(at);
    if (!hit.gameObject)
        return Fail("nothing at the centre of \"" + path + "\" " + Where(at) + " takes a tap");
    // A hit on a descendant counts, such as a label lying over its button. A hit on a parent, a
    // sibling or anything else means the object is covered.
    if (hit.gameObject != go && !hit.gameObject->transform().IsChildOf(go->transform()))
        return Fail("\"" + path + "\" is covered by \"" + hit.gameObject->transform().Path() + "\" at " +
                    Where(at));
    Tap(d, at);
    return std::nullopt;
}

// Filled in while static objects are initialised, so the commands are in the table before main
// runs the script.
const bool registered = [] {
    auto& commands = PlaytestDriver::Commands();
    commands["tap"] = {1, 2, "tap OBJECT | tap X Y", [](PlaytestDriver& d, const Args& a) -> Result {
                           // One argument is an object's name or path. Two are a position, tapped
                           // without checking what lies there.
                           if (a.size() == 1) return TapObject(d, a[0]);
                           float x, y;
                           if (!ReadFraction(a[0], x) || !ReadFraction(a[1], y))
                               return Fail("X and Y are fractions of the screen, 0 to 1");
                           Tap(d, ToScreen(x, y));
                           return std::nullopt;
                       }};
    commands["drag"] = {5, 5, "drag X Y X Y SECONDS", [](PlaytestDriver& d, const Args& a) -> Result {
                            float x0, y0, x1, y1;
                            if (!ReadFraction(a[0], x0) || !ReadFraction(a[1], y0) ||
                                !ReadFraction(a[2], x1) || !ReadFraction(a[3], y1))
                                return Fail("X and Y are fractions of the screen, 0 to 1");
                            double seconds;
                            if (!ParseDouble(a[4], seconds) || seconds < 0)
                                return Fail("\"" + a[4] + "\" is not a number of seconds");
                            vec2 from = ToScreen(x0, y0), to = ToScreen(x1, y1);
                            // The driver's clock runs at 60 frames a second, so 0.5 seconds gives
                            // 30 moves. Zero seconds still gives one, so the finger reaches the
                            // end point. The down and up add a frame each, making 32 in all for
                            // that half second.
                            int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
                            Send(PointerEvent::Phase::Down, from);
                            d.Frame();
                            for (int i = 1; i <= frames; ++i) {
                                // The last step has a factor of exactly 1, so the finger is at
                                // `to` before it lifts. From x 100 to 400 in 30 frames, the first
                                // move lands on 110.
                                Send(PointerEvent::Phase::Move, from + (to - from) * (float(i) / frames));
                                d.Frame();
                            }
                            Send(PointerEvent::Phase::Up, to);
                            d.Frame();
                            return std::nullopt;
                        }};
    commands["tilt"] = {
        3, 3, "tilt X Y Z", [](PlaytestDriver& d, const Args& a) -> Result {
            // The phone held at a slant: the accelerometer's reading in g, kept until
            // the next tilt.
            double v[3];
            // All three readings are checked before any is stored, so a bad Z leaves the earlier
            // tilt as it was. Exactly 4 or -4 still passes.
            for (int i = 0; i < 3; ++i)
                if (!ParseDouble(a[static_cast<size_t>(i)], v[i]) || std::abs(v[i]) > 4)
                    return Fail("\"" + a[static_cast<size_t>(i)] + "\" is no reading in g");
            Events().tilt = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
            d.Frame();
            return std::nullopt;
        }};
    commands["key"] = {2, 2, "key NAME down|up|press", [](PlaytestDriver& d, const Args& a) -> Result {
                           if (a[1] != "down" && a[1] != "up" && a[1] != "press")
                               return Fail("a key goes down, up, or is pressed");
                           // "press" takes this branch and the next one, with a frame after each,
                           // so the key is held for one frame. "down" alone sends no release: the
                           // script has to give "up" later.
                           if (a[1] != "up") {
                               Events().keys.push_back({a[0], true});
                               d.Frame();
                           }
                           if (a[1] != "down") {
                               Events().keys.push_back({a[0], false});
                               d.Frame();
                           }
                           return std::nullopt;
                       }};
    return true;
}();

}  // namespace

}  // namespace ct
