// The runtime's own costs: a frame with many idle objects, and searches by name in a large scene.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

/// Turns its object a little each frame: the one busy component of the scene.
class Spinner : public Component {
public:
    static void Describe(Type<Spinner>&) {}

private:
    void OnFrame() override { transform().Rotate({0, 1, 0}); }
};
CT_COMPONENT(Spinner);

/// Has fields but no recurring hook.
class Marker : public Component {
public:
    int value = 0;
    static void Describe(Type<Marker>& t) { t.Field("value", &Marker::value); }
};
CT_COMPONENT(Marker);

std::unique_ptr<Application> MakeGame(int idleObjects) {
    auto app = std::make_unique<Application>(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                                             std::make_unique<MemoryPrefsBackend>());
    SceneManager::CreateScene("Bench");
    for (int i = 0; i < 100; ++i) GameObject::Create("busy").AddComponent<Spinner>();
    for (int i = 0; i < idleObjects; ++i)
        GameObject::Create("idle " + std::to_string(i)).AddComponent<Marker>();
    app->Frame(1.f / 60);  // the first frame learns which types have hooks
    return app;
}

/// 100 busy objects plus N idle ones: the frame should cost the same for any N.
void FrameWithIdleObjects(benchmark::State& state) {
    auto app = MakeGame(static_cast<int>(state.range(0)));
    for (auto _ : state) app->Frame(1.f / 60);
    state.counters["objects"] = static_cast<double>(app->world().objectCount());
}
BENCHMARK(FrameWithIdleObjects)->Arg(0)->Arg(10'000)->Unit(benchmark::kMicrosecond);

/// A search by name should not grow with the scene.
void FindByName(benchmark::State& state) {
    auto app = MakeGame(static_cast<int>(state.range(0)));
    GameObject::Create("Needle");
    for (auto _ : state) benchmark::DoNotOptimize(GameObject::Find("Needle"));
}
BENCHMARK(FindByName)->Arg(100)->Arg(10'000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace ct

BENCHMARK_MAIN();
