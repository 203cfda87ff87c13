/*
 * Measures the cost of one application frame under a heavy tween load, on a clock the benchmark
 * moves by hand.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/application.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tween.h"

namespace {

// One frame of 10,000 running float tweens (endless, so none ends while it is measured).
void TenThousandFloatTweens(benchmark::State& state) {
    ct::Application app(ct::AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true});
    double clock = 0;
    app.SetRealClock([&clock] { return clock; });
    // Each tween holds a reference to its element, so the vector gets its full size here and must
    // not grow later.
    std::vector<float> values(10000);
    for (float& v : values)
        ct::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f)
            .SetLoops(-1, ct::LoopType::Yoyo);
    for (auto _ : state) {
        // Clock and frame delta advance together.
        clock += 1.0 / 60;
        app.Frame(1.f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(TenThousandFloatTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
