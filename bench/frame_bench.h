#pragma once
// What the frame benchmarks share: drawing at 1280×720 with no display, each measured frame read back
// (reading back makes the frame finish, so the time is the whole frame's), and what the last frame drew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/render/render_backend.h"
#include "backend/text/freetype_fonts.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"

namespace ct::bench {

/// Installs the drawing backend and the fonts, as the game does, with a 1280×720 screen.
inline void DrawAt720p(Application& app) {
    InstallRenderBackend(app);
    InstallFreeTypeFonts();
    Screen::SetSize(1280, 720);
}

/// Draws the scene as it stands once per iteration and reads the frame back. A first frame that cannot
/// be drawn skips the benchmark with its reason. The counters "draws" and "triangles" tell what the last
/// frame drew. With CROSSTOWN_BENCH_PICTURES set to a folder, the first frame is written there as
/// `picture`.png, to look at what is measured.
inline bool MeasureFrames(benchmark::State& state, const std::string& picture = {}) {
    std::string error;
    TexturePtr first = RenderSystem::Get().Capture(&error);
    if (!first) {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (const char* folder = std::getenv("CROSSTOWN_BENCH_PICTURES"); folder && !picture.empty()) {
        std::filesystem::create_directories(folder);
        ImageIo::Save(*first, std::filesystem::path(folder) / (picture + ".png"));
    }
    for (auto _ : state) benchmark::DoNotOptimize(RenderSystem::Get().Capture());
    const RenderStats& stats = RenderSystem::Get().stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    return true;
}

}  // namespace ct::bench
