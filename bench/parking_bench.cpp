// A bus level as it is played: the development scene of the bus levels with the course of level 10 in
// the city, the player's bus at its start, the spline traffic and the HUD. ParkingSim runs its frames
// on the virtual clock with nothing drawn, against real time; ParkingFrame draws one frame at 1280×720
// behind the bus and reads it back, so the time is the whole frame's.
#include <benchmark/benchmark.h>

#include "career/parking/car_park_game_rule.h"
#include "career/traffic/traffic_ctrl_center.h"
#include "foundation/data/data_hub.h"
#include "frame_bench.h"
#include "openworld/vehicle/vehicle_controller.h"
#include "platform/core/application.h"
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

void TrafficCounters(benchmark::State& state) {
    const TrafficCtrlCenter* traffic = Find<TrafficCtrlCenter>();
    if (!traffic) return;
    int cars = 0, people = 0;
    for (const Ref<AICar>& car : traffic->cars) cars += car && !car->isGhost;
    for (const Ref<RoadNPCAI>& person : traffic->peoples) people += person && !person->isGhost;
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
    int frames = 0;
    for (auto _ : state) {
        SimFrame(app);
        ++frames;
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    TrafficCounters(state);
}
BENCHMARK(ParkingSim)->Unit(benchmark::kMillisecond)->MinTime(3);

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
