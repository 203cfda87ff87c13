// Sound: one block of the mix with many sources playing, and building the title music from its recipe.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/assets/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_recipe.h"
#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

std::unique_ptr<Application> MakeGame() {
    auto app = std::make_unique<Application>(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .headless = true},
                                             std::make_unique<MemoryPrefsBackend>());
    SceneManager::CreateScene("Bench");
    return app;
}

/// 512 frames (10.7 ms of sound) with `range(0)` looping sources, half of them in 3D and pitched.
void MixBlock(benchmark::State& state) {
    auto app = MakeGame();
    GameObject::Create("Ears").AddComponent<AudioListener>();
    ClipRef clip = LoadClip("ui_whoosh");
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = GameObject::Create("S").AddComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        if (i % 2) {
            s.spatialBlend = 1;
            s.pitch = 1.1f;
            s.transform().SetPosition({float(i), 0, 3});
        }
        s.Play();
    }
    auto& mixer = app->Get<AudioMixer>();
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixBlock)->Arg(8)->Arg(32);

void BuildTitleMusic(benchmark::State& state) {
    auto app = MakeGame();
    const Json* recipe = app->assets().LoadJson("sounds/title_loop.json");
    for (auto _ : state) {
        ReadContext ctx;
        benchmark::DoNotOptimize(BuildSound(*recipe, "title_loop", ctx));
    }
}
BENCHMARK(BuildTitleMusic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct
