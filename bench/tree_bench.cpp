// Behaviour trees: 300 trees of about 40 tasks ticking, with conditions watched for aborts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/storage/prefs.h"
#include "platform/tree/behavior_tree.h"

namespace ct {
namespace {

/// A selector of eight guarded branches: each a condition on "hp", two writes and a wait; the last
/// one always runs, so the seven before it are tested again every frame.
std::string BenchTree() {
    Json branches = Json::array();
    for (int i = 0; i < 8; ++i) {
        Json guard = {{"type", "FloatComparison"},
                      {"operation", i == 7 ? "GreaterThanOrEqualTo" : "LessThan"},
                      {"value1", {{"var", "hp"}}},
                      {"value2", i == 7 ? 0 : 10 * i}};
        branches.push_back(
            {{"type", "Sequence"},
             {"abortType", "LowerPriority"},
             {"children",
              {guard,
               {{"type", "RandomFloat"}, {"min", 0}, {"max", 1}, {"storeResult", {{"var", "roll"}}}},
               {{"type", "SetFloat"}, {"value", {{"var", "roll"}}}, {"storeResult", {{"var", "out"}}}},
               {{"type", "Wait"}, {"waitTime", 0.5}}}}});
    }
    Json tree = {{"variables",
                  {{"hp", {{"kind", "SharedFloat"}, {"value", 100}}},
                   {"roll", {{"kind", "SharedFloat"}}},
                   {"out", {{"kind", "SharedFloat"}}}}},
                 {"nodes",
                  {{{"type", "Repeater"},
                    {"repeatForever", true},
                    {"children", {{{"type", "Selector"}, {"children", branches}}}}}}}};
    return tree.dump(2);
}

/// An assets folder holding the bench tree, removed with the object.
struct BenchAssets {
    BenchAssets() {
        std::filesystem::create_directories(root / "resources/BT");
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "resources/BT/bench.json") << BenchTree();
        std::ofstream(root / "scenes/build.json") << "[]";
    }
    ~BenchAssets() { std::filesystem::remove_all(root); }
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("crosstown-tree-bench-" + std::to_string(::getpid()));
};

void TreesTicking(benchmark::State& state) {
    BenchAssets assets;
    const auto& root = assets.root;
    {
        Application app(AppOptions{.assetsDir = root, .headless = true},
                        std::make_unique<MemoryPrefsBackend>());
        SceneManager::CreateScene("Bench");
        const int trees = static_cast<int>(state.range(0));
        for (int i = 0; i < trees; ++i)
            GameObject::Create("npc").AddComponent<BehaviorTree>().SetAsset("BT/bench");
        app.Frame(1.f / 60);
        size_t tasks = 0;
        for (auto* bt : app.world().FindObjectsOfType(TypeOf<BehaviorTree>(), false))
            tasks += static_cast<BehaviorTree*>(bt)->instance()->tasks().size();
        for (auto _ : state) app.Frame(1.f / 60);
        state.counters["tasks"] = static_cast<double>(tasks);
    }
}
BENCHMARK(TreesTicking)->Arg(300)->Unit(benchmark::kMicrosecond);

/// Giving an object its tree: what a spawn costs (the asset is read once and kept). Not started: with
/// no frame to sweep them out, the tree phase would keep a place for every start.
void TreeLoading(benchmark::State& state) {
    BenchAssets assets;
    Application app(AppOptions{.assetsDir = assets.root, .headless = true},
                    std::make_unique<MemoryPrefsBackend>());
    SceneManager::CreateScene("Bench");
    auto& bt = GameObject::Create("npc").AddComponent<BehaviorTree>();
    bt.startWhenEnabled = false;
    for (auto _ : state) benchmark::DoNotOptimize(bt.SetAsset("BT/bench"));
}
BENCHMARK(TreeLoading)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ct
