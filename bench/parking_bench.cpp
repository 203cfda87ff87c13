// A bus level as it is played: the development scene of the bus levels with the course of level 10 in
// the city, the player's bus at its start, the spline traffic and the HUD. ParkingSim runs its frames
// on the virtual clock with nothing drawn, against real time, while the bus is driven along the course
// by the player's controls with the level's clock held off: the traffic round the bus changes as it
// does for a player on the way (round a bus that stands still the pedestrians walk off, and a level
// whose time has run out stands still); ParkingFrame draws one frame at 1280×720 behind the bus and
// reads it back, so the time is the whole frame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "career/parking/car_park_game_rule.h"
#include "career/traffic/traffic_ctrl_center.h"
#include "foundation/data/data_hub.h"
#include "frame_bench.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/input/controls.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/codec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

template <class T>
T* Find() {
    return static_cast<T*>(Application::Current().world().FindObjectOfType(TypeOf<T>(), false));
}

/// The player's controls driving the bus along the course's guide line ("Route") at a town pace, past
/// the stops, and from its start again once at its end.
struct AlongTheRoute {
    static constexpr float kPace = 7;        ///< metres per second
    static constexpr float kLookAhead = 12;  ///< metres along the line to steer for
    VehicleController* bus = nullptr;
    std::vector<vec3> points;
    size_t segment = 0;

    bool Read(VehicleController& car) {
        bus = &car;
        points.clear();
        if (GameObject* route = GameObject::Find("Route"))
            for (const Transform* p : route->transform().children()) points.push_back(p->position());
        return points.size() >= 2;
    }

    void Drive() {
        Transform& t = bus->transform();
        const vec3 at = t.position();
        // The nearest point on the next few segments, then the point a little further on.
        float best = std::numeric_limits<float>::max(), along = 0;
        for (size_t i = segment; i + 1 < points.size() && i < segment + 4; ++i) {
            const vec3 a = points[i], ab = points[i + 1] - a;
            const float len2 = glm::dot(ab, ab);
            const float u = len2 > 0 ? std::clamp(glm::dot(at - a, ab) / len2, 0.f, 1.f) : 0.f;
            const float d = glm::distance(at, a + ab * u);
            if (d < best) best = d, segment = i, along = u * std::sqrt(len2);
        }
        float ahead = along + kLookAhead;
        size_t i = segment;
        while (i + 1 < points.size() && ahead > glm::distance(points[i], points[i + 1]))
            ahead -= glm::distance(points[i], points[i + 1]), ++i;
        if (i + 1 >= points.size()) {
            // The end of the course: the bus is set down at its start again.
            segment = 0;
            t.SetPosition(points[0]);
            t.SetRotation(LookRotation(points[1] - points[0]));
            if (auto* body = bus->GetComponent<Rigidbody>()) {
                body->SetVelocity(vec3(0));
                body->SetAngularVelocity(vec3(0));
            }
            return;
        }
        const vec3 target =
            glm::mix(points[i], points[i + 1], ahead / glm::distance(points[i], points[i + 1]));
        const float turn = Bearing(t.forward(), target - at);
        const auto* body = bus->GetComponent<Rigidbody>();
        const float speed = body ? glm::dot(body->velocity(), t.forward()) : 0;
        VirtualInput::SetAxis(bus->SteeringAxisName, std::clamp(turn / 25.f, -1.f, 1.f));
        VirtualInput::SetAxis(bus->ThrottleAxisName, speed < kPace ? 1.f : 0.f);
    }
};

/// Opens the course of `level` and lets the traffic settle round the bus for two seconds.
bool OpenLevel(Application& app, benchmark::State& state, int level) {
    Main::Sington().GetUserData()->nowlevel = level;
    if (!SceneManager::LoadSceneNow("ParkingLab")) {
        state.SkipWithError("no scene ParkingLab");
        return false;
    }
    for (int i = 0; i < 120; ++i) app.Frame(1.f / 60);
    const CarParkGameRule* rule = Find<CarParkGameRule>();
    if (!rule || !rule->userCar) {
        state.SkipWithError("the level has no bus");
        return false;
    }
    return true;
}

/// The cars and people round the bus that are more than ghosts.
std::pair<int, int> Near(const TrafficCtrlCenter& traffic) {
    int cars = 0, people = 0;
    for (const Ref<AICar>& car : traffic.cars) cars += car && !car->isGhost;
    for (const Ref<RoadNPCAI>& person : traffic.peoples) people += person && !person->isGhost;
    return {cars, people};
}

void TrafficCounters(benchmark::State& state) {
    const TrafficCtrlCenter* traffic = Find<TrafficCtrlCenter>();
    if (!traffic) return;
    const auto [cars, people] = Near(*traffic);
    state.counters["nearCars"] = cars;
    state.counters["nearPeople"] = people;
    state.counters["allCars"] = static_cast<double>(traffic->cars.size());
    state.counters["allPeople"] = static_cast<double>(traffic->peoples.size());
}

/// One frame of the measured run, on its own so that a profiler can count it alone.
[[gnu::noinline]] void SimFrame(Application& app) { app.Frame(1.f / 60); }

void ParkingSim(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    if (!OpenLevel(app, state, 10)) return;
    CarParkGameRule* rule = Find<CarParkGameRule>();
    AlongTheRoute route;
    if (!route.Read(*rule->userCar)) {
        state.SkipWithError("the course has no guide line");
        return;
    }
    const TrafficCtrlCenter* traffic = Find<TrafficCtrlCenter>();
    if (!traffic) {
        state.SkipWithError("the level has no traffic");
        return;
    }
    rule->time = 1e6f;
    int frames = 0;
    double cars = 0, people = 0;
    for (auto _ : state) {
        route.Drive();
        SimFrame(app);
        ++frames;
        const auto [c, p] = Near(*traffic);
        cars += c;
        people += p;
    }
    if (rule->isFail || rule->isWin) state.SkipWithError("the level ended");
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    TrafficCounters(state);
    // Round the bus over the measured frames, not only at their end.
    state.counters["nearCars"] = cars / std::max(frames, 1);
    state.counters["nearPeople"] = people / std::max(frames, 1);
}
// Three game minutes, the same frames whatever the build's speed: run for a time, a faster build
// would play on into a thinner crowd and be measured on other frames.
BENCHMARK(ParkingSim)->Unit(benchmark::kMillisecond)->Iterations(10'800);

void ParkingFrame(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    bench::DrawAt720p(app);
    if (!OpenLevel(app, state, 10)) return;
    if (!bench::MeasureFrames(state, "ParkingFrame")) return;
    TrafficCounters(state);
}
BENCHMARK(ParkingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct
