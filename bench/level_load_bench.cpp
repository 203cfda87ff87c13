// Loading a level, as the level selection asks for it: the scene "Game" with the chosen level's course
// in the city, up to its first frame drawn at 1280×720 (the fixed fades of the loading screen aside).
// LevelLoad measures one load with every frame drawn, as in a window, and counts the scene's load
// alone apart (loadMs: the scene is drawn ahead in it); LevelReloads loads the levels over and over and
// reports how much the process and its live heap grew between the tenth and the last load, and prints
// both after every load on standard error, so that a slow growth shows as a curve.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "backend/ads/sandbox_ad_network.h"
#include "backend/render/render_backend.h"
#include "foundation/data/data_hub.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

/// The resident size of the process now, in megabytes (0 where it cannot be read).
double ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0) : 0;
}

/// The heap's bytes in use now (the allocator's own count), in megabytes.
double LiveHeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// What the game installs before its first scene that a level needs: drawing at 720p, and the ad network
/// as the game starts with ads off (a level's rule asks it for a banner as it is made).
void InstallGame(Application& app) {
    InstallRenderBackend(app);
    Screen::SetSize(1280, 720);
    Ads::SetNetwork(std::make_unique<SandboxAdNetwork>(false));
}

/// Loads the level and draws its first frame; false (and the benchmark skipped) when it cannot. The
/// scene's load alone, in milliseconds, is added to `loadMs` when given.
bool LoadLevel(benchmark::State& state, Application& app, int level, double* loadMs = nullptr) {
    Main::Sington().GetUserData()->nowlevel = level;
    const auto start = std::chrono::steady_clock::now();
    if (!SceneManager::LoadSceneNow("Game")) {
        state.SkipWithError("no scene Game");
        return false;
    }
    if (loadMs)
        *loadMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    app.Frame(1.f / 60);
    std::string error;
    if (!RenderSystem::Get().Capture(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

/// Between loads: an empty scene, so that each load builds the level and the city afresh.
bool Leave(benchmark::State& state, Application& app) {
    if (!SceneManager::LoadSceneNow("Loading")) {
        state.SkipWithError("no scene Loading");
        return false;
    }
    app.Frame(1.f / 60);
    return true;
}

void LevelLoad(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    InstallGame(app);
    RenderSystem::Get().drawWithoutDisplay = true;
    const int level = static_cast<int>(state.range(0));
    // The first load also builds what every later one shares (shaders, models, sounds).
    if (!LoadLevel(state, app, level) || !Leave(state, app)) return;
    double loadMs = 0;
    for (auto _ : state) {
        if (!LoadLevel(state, app, level, &loadMs)) return;
        state.PauseTiming();
        const bool left = Leave(state, app);
        state.ResumeTiming();
        if (!left) return;
    }
    state.counters["loadMs"] = loadMs / static_cast<double>(state.iterations());
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(LevelLoad)->Arg(1)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);

void LevelReloads(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    InstallGame(app);
    const int loads = static_cast<int>(state.range(0));
    const int levels[] = {1, 2, 3, 4, 5, 10};
    double afterTen = 0, heapAfterTen = 0;
    for (auto _ : state) {
        for (int i = 0; i < loads; ++i) {
            if (!LoadLevel(state, app, levels[i % 6])) return;
            for (int f = 0; f < 30; ++f) app.Frame(1.f / 60);
            if (!Leave(state, app)) return;
            std::fprintf(stderr, "load %d level %d: resident %.1f MB, live heap %.1f MB\n", i + 1,
                         levels[i % 6], ResidentMegabytes(), LiveHeapMegabytes());
            if (i == 9) {
                afterTen = ResidentMegabytes();
                heapAfterTen = LiveHeapMegabytes();
            }
        }
    }
    state.counters["growthMB"] = ResidentMegabytes() - afterTen;
    state.counters["heapGrowthMB"] = LiveHeapMegabytes() - heapAfterTen;
    state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(LevelReloads)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace ct
