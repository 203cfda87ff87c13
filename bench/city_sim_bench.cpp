// The open world's simulation with nothing drawn: the whole city, its traffic and pedestrians up to the
// path system's limits, the hero, and three enemies of a mission step fighting him (two with fists, one
// with a gun), on the virtual clock at 60 frames a second. Reported against real time.
#include <benchmark/benchmark.h>

#include "openworld/city/city_builder.h"
#include "openworld/people/enemy_creat.h"
#include "openworld/people/npc.h"
#include "openworld/traffic/detect_ball.h"
#include "openworld/traffic/path_deal.h"
#include "openworld/traffic/path_system.h"
#include "platform/core/application.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/render/components/camera.h"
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

/// One frame of the measured run, on its own so that a profiler can count it alone.
[[gnu::noinline]] void SimFrame(Application& app) { app.Frame(1.f / 60); }

void CitySim(benchmark::State& state) {
    Application app(AppOptions{.assetsDir = CROSSTOWN_ASSETS_DIR, .seed = 1, .headless = true});
    SceneManager::CreateScene("Bench");

    auto& pool = GameObject::Create("NPCPool").AddComponent<ObjectPool>();
    for (int i = 1; i <= 3; ++i)
        pool.items.push_back({"NPC" + std::to_string(i), {"People/NPC" + std::to_string(i)}});
    for (int i = 1; i <= 5; ++i)
        pool.items.push_back({"NpcCar" + std::to_string(i), {"Cars/NpcCar" + std::to_string(i)}});
    Instantiate("Pools/EffectPool");
    Instantiate("Pools/WeaponPool");
    GameObject::Create("PathSystem").AddComponent<QervPathSystem>();

    auto& builder = GameObject::Create("City").AddComponent<CityBuilder>();
    Transform* carPath = builder.transform().Find("Roads/CarPath");
    Transform* walkPath = builder.transform().Find("Roads/WalkPath");
    if (!carPath || !walkPath || carPath->childCount() == 0) {
        state.SkipWithError("the city has no roads");
        return;
    }
    carPath->gameObject().AddComponent<PathDeal>().CreatCarTrigger();
    walkPath->gameObject().AddComponent<PathDeal>().CreatTrigger();

    // The hero at the lane start nearest the city's middle, the population sensor and the camera with him.
    vec3 at = carPath->GetChild(0)->position();
    for (int i = 1; i < carPath->childCount(); ++i) {
        const vec3 p = carPath->GetChild(i)->position();
        if (p.x * p.x + p.z * p.z < at.x * at.x + at.z * at.z) at = p;
    }
    GameObject* hero = Instantiate("Player/man1", at, quat(1, 0, 0, 0));
    if (!hero) {
        state.SkipWithError("no hero");
        return;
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
    std::vector<Ref<EnemyCreat>> enemies;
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

    // Two seconds for the pool's pre-warm, the first spawns and the enemies to close in.
    for (int i = 0; i < 120; ++i) app.Frame(1.f / 60);
    QervPathSystem* system = QervPathSystem::Single();
    int frames = 0;
    for (auto _ : state) {
        SimFrame(app);
        ++frames;
    }
    state.counters["x_realtime"] = benchmark::Counter(frames / 60.0, benchmark::Counter::kIsRate);
    state.counters["cars"] = system ? static_cast<double>(system->NpcCars.size()) : 0;
    state.counters["people"] = system ? static_cast<double>(system->NpcNPCs.size()) : 0;
    // How many of the enemies are still fighting at the end (a fight that stopped measures nothing).
    int fighting = 0;
    for (const Ref<EnemyCreat>& ref : enemies) {
        EnemyCreat* enemy = ref.get();
        NPC* npc = enemy && enemy->target ? enemy->target->GetComponent<NPC>() : nullptr;
        const auto s = npc ? npc->GetCurrentState() : StateEnum::HumanState::死亡;
        if (s == StateEnum::HumanState::肉搏 || s == StateEnum::HumanState::持枪) ++fighting;
    }
    state.counters["fighting"] = fighting;
}
BENCHMARK(CitySim)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
}  // namespace ct
