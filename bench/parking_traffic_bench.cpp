// The spline traffic of a bus level: a frame with a fixed circuit of cars and people round the bus (one
// centre) and far ones (ghosts) on 20 circuits of their own (a second centre), laid every 20 m for N or
// every 2 m for 10×N, so the cost of the far ones shows on its own. Compare the two runs' times: ten
// times as many far cars and people should cost at most 1.5 times as much for each frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "career/traffic/traffic_ctrl_center.h"
#include "career/traffic/traffic_point_info.h"
#include "platform/core/application.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

/// A square of four linked lanes (cars drive round) and a pavement loop inside it, centred at `c`.
void Circuit(Transform& carPath, Transform& walkPath, vec3 c) {
    const float h = 40;
    const vec3 corners[] = {c + vec3(-h, 0, -h), c + vec3(h, 0, -h), c + vec3(h, 0, h), c + vec3(-h, 0, h)};
    std::vector<Spline*> lanes;
    for (int k = 0; k < 4; ++k) {
        GameObject& go = GameObject::Create("Lane", &carPath);
        auto& s = go.AddComponent<Spline>();
        s.interpolation = SplineInterpolation::Linear;
        const vec3 a = corners[k], b = corners[(k + 1) % 4];
        s.AppendControlPoints({a, (a + b) * 0.5f, b});
        lanes.push_back(&s);
    }
    for (int k = 0; k < 4; ++k)
        lanes[k]
            ->LastVisibleControlPoint()
            ->gameObject()
            .AddComponent<TrafficPointInfo>()
            .nextSegments.emplace_back(lanes[(k + 1) % 4]->FirstVisibleControlPoint());
    GameObject& go = GameObject::Create("Walk", &walkPath);
    auto& w = go.AddComponent<Spline>();
    w.interpolation = SplineInterpolation::Linear;
    w.closed = true;
    const float p = 30;
    w.AppendControlPoints(
        {c + vec3(-p, 0.2f, -p), c + vec3(p, 0.2f, -p), c + vec3(p, 0.2f, p), c + vec3(-p, 0.2f, p)});
}

/// A traffic centre on its own object with its own circuits, measuring from `bus`.
TrafficCtrlCenter& Centre(const char* name, const std::vector<vec3>& circuits, float spacing,
                          Transform& bus) {
    GameObject& root = GameObject::Create(name);
    Transform& carPath = GameObject::Create("CarPath", &root.transform()).transform();
    Transform& walkPath = GameObject::Create("WalkPath", &root.transform()).transform();
    for (vec3 c : circuits) Circuit(carPath, walkPath, c);
    auto& centre = root.AddComponent<TrafficCtrlCenter>();
    centre.carPrefab = {{"Traffic/CarHatchback"},
                        {"Traffic/CarSaloon"},
                        {"Traffic/CarTaxi"},
                        {"Traffic/CarVan"},
                        {"Traffic/CarPickup"}};
    centre.peoplePrefab = {{"Traffic/Walker"}};
    centre.creatCarDistance = spacing;
    centre.creatPeopleDistance = spacing;
    centre.playerTarget = bus;
    return centre;
}

void ParkingTraffic(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    SceneManager::CreateScene("Bench");
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, 9.5f, 0});
    ground.AddComponent<BoxCollider>().size = {2000, 1, 2000};
    GameObject& bus = GameObject::Create("Bus");
    bus.transform().SetPosition({0, 11, 0});
    std::vector<vec3> far;
    for (int k = 0; k < 20; ++k) {
        const float a = k * 0.31415927f;
        far.push_back({std::cos(a) * 600, 10, std::sin(a) * 600});
    }
    TrafficCtrlCenter& nearCentre = Centre("Near", {{0, 10, 0}}, 20, bus.transform());
    TrafficCtrlCenter& farCentre =
        Centre("Far", far, 20.f / static_cast<float>(state.range(0)), bus.transform());
    app.Frame(1.f / 60);
    // One whole visit cycle in a frame, so that every far one is a ghost; then the usual 5 a frame.
    farCentre.detectTimes = static_cast<int>(std::max(farCentre.cars.size(), farCentre.peoples.size()));
    app.Frame(1.f / 60);
    farCentre.detectTimes = 5;
    for (int f = 0; f < 60; ++f) app.Frame(1.f / 60);
    for (auto _ : state) app.Frame(1.f / 60);
    auto ghosts = [](const auto& list) {
        int n = 0;
        for (const auto& e : list) n += e->isGhost;
        return n;
    };
    state.counters["nearCars"] = static_cast<double>(nearCentre.cars.size() - ghosts(nearCentre.cars));
    state.counters["nearPeople"] =
        static_cast<double>(nearCentre.peoples.size() - ghosts(nearCentre.peoples));
    state.counters["farCars"] = ghosts(farCentre.cars);
    state.counters["farPeople"] = ghosts(farCentre.peoples);
}
BENCHMARK(ParkingTraffic)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct
