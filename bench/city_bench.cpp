// The city: building it from its recipe (what a level's load pays), drawing its map picture, and
// drawing a frame of it from street level at 1280×720 (read back, so the time is the whole frame's).
#include <benchmark/benchmark.h>

#include "backend/render/render_backend.h"
#include "openworld/city/city_builder.h"
#include "openworld/city/city_map_picture.h"
#include "openworld/props/camera_setters.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/render_system.h"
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

/// A frame from a street corner (0), along a downtown avenue (1) and over the docks from above (2).
void DrawCity(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    InstallRenderBackend(app);
    Screen::SetSize(1280, 720);
    SceneManager::CreateScene("Bench");
    RenderSystem::Get().settings.fog = true;
    RenderSystem::Get().settings.fogStart = 120;
    RenderSystem::Get().settings.fogEnd = 420;
    GameObject::Create("City").AddComponent<CityBuilder>();
    GameObject& cam = GameObject::Create("Camera");
    struct View {
        vec3 at, euler;
    };
    const View views[] = {
        {{-246, 12, -140}, {6, 40, 0}}, {{6, 11.8f, -180}, {4, 0, 0}}, {{250, 120, -420}, {38, 20, 0}}};
    const View& v = views[state.range(0)];
    cam.transform().SetPosition(v.at);
    cam.transform().SetEulerAngles(v.euler);
    auto& camera = cam.AddComponent<Camera>();
    camera.farClipPlane = 1400;
    auto& cull = cam.AddComponent<CameraCullByDistanceWithLayer>();
    cull.cullDistance[0] = 440;
    cull.cullDistance[9] = 150;
    camera.layerCullDistances = cull.cullDistance;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    sun.AddComponent<Light>().lightType = LightType::Directional;
    std::string error;
    if (!RenderSystem::Get().Capture(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(RenderSystem::Get().Capture());
    state.counters["triangles"] = RenderSystem::Get().stats().triangles;
    state.counters["draws"] = RenderSystem::Get().stats().drawCalls;
}
BENCHMARK(DrawCity)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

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
