// The open world as it is played: the whole city, its traffic and pedestrians up to the path system's
// limits, the hero, and three enemies of a mission step fighting him (two with fists, one with a gun).
// CitySim runs its frames on the virtual clock at 60 a second with nothing drawn, against real time,
// while the hero walks to and fro on a pavement by the player's controls with the enemies after him: the
// population's sensor keeps meeting new road points, so people and cars keep coming as they do round a
// player on the move (round one who stands still they walk off and the streets empty);
// CityFrame draws one frame of it at 1280×720 in the level scene's light and air with the game camera's
// reach, from behind the hero (0), a street corner (1), along a downtown avenue (2) and over the docks
// from above (3), each read back so that the time is the whole frame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

#include "frame_bench.h"
#include "openworld/city/city_builder.h"
#include "openworld/hero/player_ex_bt.h"
#include "openworld/people/enemy_creat.h"
#include "openworld/people/npc.h"
#include "openworld/traffic/detect_ball.h"
#include "openworld/traffic/path_system.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/math.h"
#include "platform/input/controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/render_system.h"
#include "platform/scene/codec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/storage/prefs.h"

namespace ct {
namespace {

struct Fight {
    const char* name;
    vec3 offset;
    int build;
    bool gun;
};

/// The player's controls walking the hero to and fro along a stretch of pavement, turned towards its
/// far end each time: the population's sensor sweeps over new road points while the enemies keep up.
struct ToAndFro {
    Transform* hero = nullptr;
    vec3 ends[2]{};
    int next = 1;

    /// The pavement loop nearest to a place: from its nearest corner to the first corner `length` on.
    bool Choose(const Transform& city, vec3 near, float length) {
        const Transform* walks = city.Find("Roads/WalkPath");
        float best = std::numeric_limits<float>::max();
        const Transform* loop = nullptr;
        int from = 0;
        for (int w = 0; walks && w < walks->childCount(); ++w) {
            const Transform* walk = walks->GetChild(w);
            for (int i = 0; i < walk->childCount(); ++i) {
                const float d = glm::distance(walk->GetChild(i)->position(), near);
                if (d < best) best = d, loop = walk, from = i;
            }
        }
        if (!loop) return false;
        ends[0] = loop->GetChild(from)->position();
        for (int k = 1; k < loop->childCount(); ++k) {
            ends[1] = loop->GetChild((from + k) % loop->childCount())->position();
            if (glm::distance(ends[0], ends[1]) >= length) return true;
        }
        return false;
    }

    void Steer() {
        vec3 to = ends[next] - hero->position();
        if (glm::length(vec2(to.x, to.z)) < 1.5f) {
            next = 1 - next;
            to = ends[next] - hero->position();
        }
        const float turn = Bearing(hero->forward(), to);
        VirtualInput::SetAxis("Horizontal", std::clamp(turn / 20.f, -1.f, 1.f));
        VirtualInput::SetAxis("Vertical", std::abs(turn) > 60 ? 0.2f : 1.f);
    }
};

/// One frame of the measured run, on its own so that a profiler can count it alone.
[[gnu::noinline]] void SimFrame(Application& app) { app.Frame(1.f / 60); }

/// The city with its population and the fight, two seconds on: the pool's pre-warm, the first spawns and
/// the enemies closing in. Skips the benchmark and returns false when something is missing.
/// With a stretch to walk, the hero walks it from the first frame.
bool OpenFight(Application& app, benchmark::State& state, std::vector<Ref<EnemyCreat>>& enemies,
               ToAndFro* walk = nullptr) {
    SceneManager::CreateScene("Bench");

    auto& pool = GameObject::Create("NPCPool").AddComponent<ObjectPool>();
    for (int i = 1; i <= 3; ++i)
        pool.items.push_back({"NPC" + std::to_string(i), {"People/NPC" + std::to_string(i)}});
    for (int i = 1; i <= 5; ++i)
        pool.items.push_back({"NpcCar" + std::to_string(i), {"Cars/NpcCar" + std::to_string(i)}});
    Instantiate("Pools/EffectPool");
    Instantiate("Pools/WeaponPool");
    GameObject::Create("PathSystem").AddComponent<QervPathSystem>();

    // Built as the level scene builds it, road points and all.
    auto& builder = GameObject::Create("City").AddComponent<CityBuilder>();
    builder.roadPoints = true;
    builder.Build();
    Transform* carPath = builder.transform().Find("Roads/CarPath");
    if (!carPath || carPath->childCount() == 0) {
        state.SkipWithError("the city has no roads");
        return false;
    }

    // The hero at the lane start nearest the city's middle, the population sensor and the camera with him.
    vec3 at = carPath->GetChild(0)->position();
    for (int i = 1; i < carPath->childCount(); ++i) {
        const vec3 p = carPath->GetChild(i)->position();
        if (p.x * p.x + p.z * p.z < at.x * at.x + at.z * at.z) at = p;
    }
    // A walking hero starts on the pavement nearest to there.
    if (walk) {
        if (!walk->Choose(builder.transform(), at, 30)) {
            state.SkipWithError("the city has no pavements");
            return false;
        }
        at = walk->ends[0];
    }
    GameObject* hero = Instantiate("Player/man1", at, quat(1, 0, 0, 0));
    if (!hero) {
        state.SkipWithError("no hero");
        return false;
    }
    if (walk) walk->hero = &hero->transform();
    // He takes the blows and shots but does not fall, as the enemies do not.
    if (auto* binder = hero->GetComponent<Player_ExBt>()) {
        binder->生命值 = binder->最大生命值 = 1e6f;
        binder->LoadData();
    }
    GameObject& sensor = GameObject::Create("Sensor", &hero->transform());
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    sensor.GetComponent<Rigidbody>()->useGravity = false;
    auto& sphere = sensor.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 40;
    sensor.AddComponent<DetectBall>();
    GameObject& cam = GameObject::Create("Main Camera", &hero->transform());
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 3, -6});
    cam.transform().SetLocalEulerAngles({15, 0, 0});
    cam.AddComponent<Camera>().farClipPlane = 320;

    const Fight fights[] = {
        {"Enemy Fists 1", {2, 0, 3}, 1, false},
        {"Enemy Fists 2", {-2, 0, 3}, 2, false},
        {"Enemy Gun", {0, 0, 8}, 3, true},
    };
    for (const Fight& f : fights) {
        GameObject& go = GameObject::Create(f.name);
        go.transform().SetPosition(at + f.offset);
        go.transform().SetRotation(LookRotation(-f.offset));
        auto& enemy = go.AddComponent<EnemyCreat>();
        enemies.emplace_back(&enemy);
        enemy.体格 = f.build;
        enemy.是否有枪 = f.gun;
        enemy.死缠 = true;
        enemy.简单巡逻 = false;
        enemy.生命值 = 1e6f;
        enemy.拳头攻击力 = 0.01f;
        enemy.出手时间 = 1;
        enemy.射击频率 = 1;
        enemy.当前的状态 = f.gun ? StateEnum::HumanState::持枪 : StateEnum::HumanState::肉搏;
    }

    for (int i = 0; i < 120; ++i) {
        if (walk) walk->Steer();
        app.Frame(1.f / 60);
    }
    return true;
}

/// What the population is at the end, and how many of the enemies are still fighting (a fight that
/// stopped measures nothing).
void FightCounters(benchmark::State& state, const std::vector<Ref<EnemyCreat>>& enemies) {
    QervPathSystem* system = QervPathSystem::Single();
    state.counters["cars"] = system ? static_cast<double>(system->NpcCars.size()) : 0;
    state.counters["people"] = system ? static_cast<double>(system->NpcNPCs.size()) : 0;
    int fighting = 0;
    for (const Ref<EnemyCreat>& ref : enemies) {
        EnemyCreat* enemy = ref.get();
        NPC* npc = enemy && enemy->target ? enemy->target->GetComponent<NPC>() : nullptr;
        const auto s = npc ? npc->GetCurrentState() : StateEnum::HumanState::死亡;
        if (s == StateEnum::HumanState::肉搏 || s == StateEnum::HumanState::持枪) ++fighting;
    }
    state.counters["fighting"] = fighting;
}

void CitySim(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    std::vector<Ref<EnemyCreat>> enemies;
    ToAndFro walk;
    if (!OpenFight(app, state, enemies, &walk)) return;
    QervPathSystem* system = QervPathSystem::Single();
    if (!system) {
        state.SkipWithError("no path system");
        return;
    }
    int frames = 0;
    double cars = 0, people = 0;
    for (auto _ : state) {
        walk.Steer();
        SimFrame(app);
        ++frames;
        cars += static_cast<double>(system->NpcCars.size());
        people += static_cast<double>(system->NpcNPCs.size());
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    FightCounters(state, enemies);
    // The population over the measured frames, not only at their end.
    state.counters["cars"] = cars / std::max(frames, 1);
    state.counters["people"] = people / std::max(frames, 1);
}
// Three game minutes, the same frames whatever the build's speed: run for a time, a faster build
// would play on into a thinner crowd and be measured on other frames.
BENCHMARK(CitySim)->Unit(benchmark::kMillisecond)->Iterations(10'800);

void CityFrame(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    bench::DrawAt720p(app);
    std::vector<Ref<EnemyCreat>> enemies;
    if (!OpenFight(app, state, enemies)) return;
    // The level scene's light and air, and its sun.
    if (const Json* game = app.assets().LoadJson("scenes/Game.json"); game && game->contains("settings")) {
        ReadContext ctx;
        Codec<RenderSettings>::Read((*game)["settings"], RenderSystem::Get().settings, ctx);
    }
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.lightType = LightType::Directional;
    light.color = Color(1, 0.945f, 0.863f);
    light.intensity = 0.85f;
    // The game camera's reach: its far plane, the city's distance and the props' nearer one.
    Camera* camera = Camera::main();
    if (!camera) {
        state.SkipWithError("no camera");
        return;
    }
    camera->fieldOfView = 60;
    camera->nearClipPlane = 0.2f;
    camera->farClipPlane = 700;
    camera->layerCullDistances.assign(32, 0);
    camera->layerCullDistances[0] = 720;
    camera->layerCullDistances[9] = 150;
    struct View {
        vec3 at, euler;
    };
    const View views[] = {
        {{-246, 12, -140}, {6, 40, 0}}, {{6, 11.8f, -180}, {4, 0, 0}}, {{250, 120, -420}, {38, 20, 0}}};
    if (state.range(0) > 0) {
        const View& v = views[state.range(0) - 1];
        camera->transform().SetParent(nullptr);
        camera->transform().SetPosition(v.at);
        camera->transform().SetEulerAngles(v.euler);
        // The props wake round the new place, as they would round the hero there.
        app.Frame(1.f / 60);
    }
    if (!bench::MeasureFrames(state, "CityFrame_" + std::to_string(state.range(0)))) return;
    FightCounters(state, enemies);
}
BENCHMARK(CityFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ct
