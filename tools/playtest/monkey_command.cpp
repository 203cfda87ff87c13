// The driver's monkey: random taps, drags and keys for a while, as a careless player would. A quit
// starts the game again on the same saved values. Its choices come from a generator of its own, seeded
// from the run's seed, so the game's own random numbers are not disturbed.
//
// It fails when the game is stopped with no way on: its clock has stood still for a while with no
// button on screen that a finger could reach, or a loading screen does not end.
#include <cmath>

#include "platform/canvas/canvas.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/application.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/input/input_events.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "tools/playtest/driver.h"

namespace ct {

namespace {
using Result = PlaytestDriver::Result;
using Args = PlaytestDriver::Args;

constexpr const char* kKeys[] = {"Escape", "Return", "Space", "W",  "A",    "S",    "D",     "E",
                                 "F",      "Q",      "R",     "Up", "Down", "Left", "Right", "Tab"};

InputEvents& Events() { return Application::Current().Get<InputEvents>(); }

constexpr double kStillSeconds = 10;    // a stopped clock with nothing to tap for this long is stuck
constexpr double kLoadingSeconds = 30;  // and so is a loading screen that lasts this long

/// A button that is on and interactable and that a tap at its centre reaches, if there is one. Sliders
/// and scroll bars do not count: they lead nowhere.
GameObject* ReachableButton() {
    auto& app = Application::Current();
    auto& canvases = app.Get<CanvasSystem>();
    canvases.UpdateCanvases();
    canvases.BuildDrawList();
    for (Component* c : app.world().FindObjectsOfType(TypeOf<Button>(), false)) {
        auto* button = static_cast<Button*>(c);
        auto* rt = dynamic_cast<RectTransform*>(&button->transform());
        if (!button->IsInteractable() || !rt) continue;
        const UiRaycastHit hit = canvases.Raycast(rt->WorldRect().center());
        GameObject& object = button->gameObject();
        if (hit.gameObject &&
            (hit.gameObject == &object || hit.gameObject->transform().IsChildOf(object.transform())))
            return &object;
    }
    return nullptr;
}

/// Watches for a game stopped with no way on.
struct StuckWatch {
    double stillSince = -1, loadingSince = -1;
    std::string loadingScene;

    Result Check(double now) {
        const std::string scene = SceneManager::GetActiveScene().name();
        if (scene.find("Loading") != std::string::npos) {
            if (loadingScene != scene) {
                loadingScene = scene;
                loadingSince = now;
            } else if (now - loadingSince > kLoadingSeconds) {
                return Result(
                    fmt::format("the loading screen {} has not ended in {} s", scene, kLoadingSeconds));
            }
        } else {
            loadingScene.clear();
        }
        if (Time::Scale() > 0.001f || ReachableButton()) {
            stillSince = -1;
            return std::nullopt;
        }
        if (stillSince < 0) stillSince = now;
        if (now - stillSince > kStillSeconds)
            return Result(fmt::format("the game in scene {} has stood still for {} s with no button to tap",
                                      scene, kStillSeconds));
        return std::nullopt;
    }
};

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
    StuckWatch watch;
    while (d.virtualTime() < end) {
        if (d.app().quitRequested()) {
            d.StopGame();
            if (Result r = d.StartGame()) return r;
            watch = {};
        }
        if (Result r = watch.Check(d.virtualTime())) return r;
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
