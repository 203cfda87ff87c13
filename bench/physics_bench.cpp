// The cost of a physics step in a busy street: bodies at rest and tumbling, cars driving, and casts.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/application.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_vehicle.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

// Throttle and steer are set once and nothing here changes them later, so the car keeps turning by
// itself. The centre of mass lies 0.4 m below the middle of the box (-0.2 against 0.2), which
// helps it stay upright.
void MakeCar(vec3 position, float steer) {
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition(position);
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {1.8f, 0.6f, 4};
    box.center = {0, 0.2f, 0};
    auto& body = car.AddComponent<Rigidbody>();
    body.mass = 1200;
    body.SetCenterOfMass({0, -0.2f, 0});
    body.interpolation = RigidbodyInterpolation::Interpolate;
    auto& vehicle = car.AddComponent<WheelVehicle>();
    vehicle.control = VehicleControl::AI;
    vehicle.topSpeed = 60;
    vehicle.throttleInput = 1;
    vehicle.steerInput = steer;
    Ref<WheelCollider>* slots[] = {&vehicle.frontLeftWheel, &vehicle.frontRightWheel, &vehicle.rearLeftWheel,
                                   &vehicle.rearRightWheel};
    // The order must match slots: i % 2 picks the side, i < 2 the axle. For i = 2 the wheel lands
    // at (-0.8, 0, -1.3) and goes into rearLeftWheel.
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create("Wheel", &car.transform());
        w.transform().SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.3f : -1.3f});
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.35f;
        *slots[i] = &wheel;
    }
}

/// 200 bodies dropped in piles, 20 cars circling, on a 400 m square of ground with a few walls.
std::unique_ptr<Application> MakeStreet(int bodies, int cars) {
    auto app = std::make_unique<Application>(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                                             std::make_unique<MemoryPrefsBackend>());
    SceneManager::CreateScene("Bench");
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    for (int i = 0; i < 8; ++i) {
        GameObject& wall = GameObject::Create("Wall");
        wall.transform().SetPosition({-150.f + i * 40, 2, 120});
        wall.AddComponent<BoxCollider>().size = {10, 4, 1};
    }
    for (int i = 0; i < bodies; ++i) {
        GameObject& o = GameObject::Create("Crate");
        // Ten columns, five layers, then a new group 3 m further along z for every 50. Crate 137
        // starts at (-49.5, 3.9, 6). As i % 10 keeps the parity of i, a stack is all boxes or all
        // spheres.
        o.transform().SetPosition({(i % 10) * 1.5f - 60, 0.6f + (i / 10 % 5) * 1.1f, (i / 50) * 3.f});
        if (i % 2)
            o.AddComponent<BoxCollider>();
        else
            o.AddComponent<SphereCollider>();
        o.AddComponent<Rigidbody>().mass = 20;
    }
    // Rows of five, neighbours steering opposite ways: car 7 starts at (24, 0.6, -65) with steer
    // 0.5. Cars start at x = 0 or more, clear of the crates at negative x.
    for (int i = 0; i < cars; ++i) MakeCar({(i % 5) * 12.f, 0.6f, (i / 5) * 15.f - 80}, i % 2 ? 0.5f : -0.5f);
    for (int i = 0; i < 50; ++i) app->Frame(0.02f);  // settled, cars under way
    return app;
}

/// One frame of 0.02 s holds exactly one physics step.
void StepStreet(benchmark::State& state) {
    auto app = MakeStreet(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) app->Frame(0.02f);
    int sleeping = 0;
    // Cars have a Rigidbody too, so they are counted along with the crates.
    for (Component* c : app->world().FindObjectsOfType(TypeOf<Rigidbody>(), false))
        sleeping += static_cast<Rigidbody*>(c)->IsSleeping() ? 1 : 0;
    state.counters["sleeping"] = sleeping;
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Mixed, crates alone and cars alone, so that the share of each can be told apart.
BENCHMARK(StepStreet)->Args({200, 20})->Args({200, 0})->Args({0, 20})->Unit(benchmark::kMicrosecond);

/// 100 rays down onto the street, as traffic and pedestrians cast them.
void RaysOnStreet(benchmark::State& state) {
    // No frame runs inside the loop, so the rays meet the same scene in every iteration.
    auto app = MakeStreet(200, 20);
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) {
            RaycastHit hit;
            // Each ray starts at y = 5 and reaches 10 m, past the ground's top at 0. x runs from
            // -100 to 98, well inside the ground.
            benchmark::DoNotOptimize(
                Physics::Raycast({i * 2.f - 100, 5, static_cast<float>(i % 7)}, {0, -1, 0}, hit, 10));
        }
}
BENCHMARK(RaysOnStreet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ct
