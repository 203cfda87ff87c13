// The city: building it from its recipe (what a level's load pays) and drawing its map picture. Its
// frames are drawn, with the population and a fight in it, by CityFrame.
#include <benchmark/benchmark.h>

#include "openworld/city/city_builder.h"
#include "openworld/city/city_map_picture.h"
#include "platform/core/application.h"
#include "platform/render/components/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

void BuildCity(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    SceneManager::CreateScene("Bench");
    GameObject& go = GameObject::Create("City");
    go.SetActive(false);
    auto& builder = go.AddComponent<CityBuilder>();
    for (auto _ : state) benchmark::DoNotOptimize(builder.Build());
    state.counters["cells"] = builder.cells() + builder.detailCells();
    state.counters["triangles"] = builder.triangles();
    state.counters["pieces"] = builder.pieces();
    state.counters["roads"] = builder.carRoads() + builder.walks();
}
BENCHMARK(BuildCity)->Unit(benchmark::kMillisecond);

void CityMap(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    CityRecipe recipe;
    if (!CityRecipe::Load("City/City", recipe)) {
        state.SkipWithError("no city recipe");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CityMapPicture::Draw(recipe, 512, 1000));
}
BENCHMARK(CityMap)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct

namespace ct {
namespace {

/// Frames of game time with the whole city standing, seen from a street corner, and nothing else: what
/// the city costs a level's simulation (its colliders, the props awake near the camera, the splines),
/// reported against real time.
void CityIdle(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    SceneManager::CreateScene("Bench");
    GameObject::Create("City").AddComponent<CityBuilder>();
    GameObject& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({-113, 12.4f, -113});
    cam.AddComponent<Camera>();
    app.Frame(1.f / 60);
    int frames = 0;
    for (auto _ : state) {
        app.Frame(1.f / 60);
        ++frames;
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(CityIdle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct
