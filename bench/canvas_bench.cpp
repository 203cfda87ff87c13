// The canvas's costs: a frame's layout, hit-tests and drawing of a screen of buttons with labels.
#include <benchmark/benchmark.h>

#include <memory>

#include "backend/text/freetype_fonts.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/layout/layout.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

// The application comes first because the scene calls after it take no application argument. The
// caller owns the result and must keep it for as long as it uses the canvas.
std::unique_ptr<Application> MakeScreen(int buttons) {
    auto app = std::make_unique<Application>(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                                             std::make_unique<MemoryPrefsBackend>());
    InstallFreeTypeFonts();
    Screen::SetSize(1280, 720);
    SceneManager::CreateScene("Bench");
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    auto& grid = root.AddComponent<GridLayoutGroup>();
    // Ten columns need 10 × 120 + 9 × 8 = 1272 units and twelve rows 12 × 48 + 11 × 8 = 664, so
    // even 120 buttons have room within 1280×720.
    grid.cellSize = {120, 48};
    grid.spacing = {8, 8};
    for (int i = 0; i < buttons; ++i) {
        GameObject& b = GameObject::Create("Button", &root.transform());
        b.AddComponent<RectTransform>();
        b.AddComponent<Image>().sprite = Sprites::Load("builtin/rounded");
        b.AddComponent<Button>();
        GameObject& label = GameObject::Create("Label", &b.transform());
        auto& rt = label.AddComponent<RectTransform>();
        // Anchors at opposite corners with no size delta stretch the label over its button, so it
        // takes whatever size the grid gives the cell.
        rt.SetAnchorMin(vec2(0));
        rt.SetAnchorMax(vec2(1));
        rt.SetSizeDelta(vec2(0));
        auto& t = label.AddComponent<Text>();
        t.text = "Item " + std::to_string(i);
        t.fontSize = 20;
        t.alignment = TextAnchor::MiddleCenter;
    }
    // Runs one frame here so that the first one stays out of the measured loop.
    app->Frame(1.f / 60);
    return app;
}

void BM_CanvasFrameAndDraw(benchmark::State& state) {
    auto app = MakeScreen(static_cast<int>(state.range(0)));
    // Kept outside the loop so that one batch serves all iterations, and its last contents can
    // still be counted afterwards.
    UiBatch batch;
    auto& canvases = app->Get<CanvasSystem>();
    for (auto _ : state) {
        app->Frame(1.f / 60);
        // Without this the batch would carry over earlier frames' vertices, and the counters would
        // no longer describe a single frame.
        batch.Clear(1280, 720);
        canvases.FillUi(batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    state.counters["calls"] = static_cast<double>(batch.calls.size());
    // Three vertices make a triangle, so 600 vertices count as 200.
    state.counters["triangles"] = static_cast<double>(batch.vertices.size() / 3);
}
BENCHMARK(BM_CanvasFrameAndDraw)->Arg(20)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ct
