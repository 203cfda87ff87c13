/*
 * Fills the surroundings of the player with people and cars and empties them again. A path point
 * entering the sensor becomes active, puts its road on activeRoad and may spawn someone from the
 * pool; a point leaving is deactivated, and a person or car leaving goes back to the pool if its
 * culling is on. The lists of cars and people limit further spawning, and when the last car is
 * removed a notification asks the sensor for a rescan. At the start the pool is warmed by taking
 * out a stock of objects and returning them half a second later.
 */
#include "openworld/traffic/path_system.h"

#include <algorithm>
#include <string>

#include "foundation/notification/notification_center.h"
#include "openworld/people/npc.h"
#include "openworld/traffic/car_npc.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/render/gizmos.h"
#include "platform/scene/world.h"

namespace ct {

CT_COMPONENT(QervTriger);
CT_COMPONENT(QervRoad);
CT_COMPONENT(QervPathSystem);

namespace {
/// The path system of the running level, kept by the run.
struct PathSystemState {
    // A Ref, so that a destroyed system reads as null and Single searches again.
    Ref<QervPathSystem> single;
};
PathSystemState& State() { return Application::Current().Get<PathSystemState>(); }

constexpr const char* kNpcPool = "NPCPool";

// Drops references whose object is gone. Run it before taking a list's size as the population or
// following its entries unchecked.
void Prune(std::vector<Ref<GameObject>>& list) {
    std::erase_if(list, [](const Ref<GameObject>& o) { return !o; });
}

void Stop(Transform& t) {
    // A body from the pool may still carry the motion of its last use, so both spawners call this
    // before placing it.
    if (auto* rb = t.GetComponent<Rigidbody>()) {
        rb->SetVelocity(vec3(0));
        rb->SetAngularVelocity(vec3(0));
    }
}

/// How many of the objects move faster than `speed` (metres per second) on the level: a readout for
/// the development scenes.
int MovingCount(const std::vector<Ref<GameObject>>& list, float speed) {
    int n = 0;
    for (const Ref<GameObject>& o : list)
        if (auto* rb = o ? o->GetComponent<Rigidbody>() : nullptr) {
            // Height is left out, so an object that only falls does not count as moving.
            const vec3 v = rb->velocity();
            if (glm::length(vec2(v.x, v.z)) > speed) ++n;
        }
    return n;
}

/// Turns `t` about the vertical to face `point`; nothing when the point is straight above or below.
void Face(Transform& t, vec3 point) {
    vec3 d = point - t.position();
    d.y = 0;
    // Below 0.1 mm of horizontal distance (1e-8 is the square) there is no usable direction, and
    // normalizing a zero vector would give NaN.
    if (glm::dot(d, d) > 1e-8f) t.SetRotation(LookRotation(glm::normalize(d)));
}
}  // namespace

// ---- QervTriger ------------------------------------------------------------------------------------

void QervTriger::SetActive(bool active) {
    // Set before the road is told, because FreashActivePoints reads it to choose between adding
    // and removing.
    isActive = active;
    if (QervRoad* road = belongRoad.get()) road->FreashActivePoints(*this);
    if (!active) isCanuse = false;
}

QervTriger* QervTriger::GetConnnect() const {
    if (connectTrigers.empty()) return nullptr;
    // The upper bound is exclusive, so three links give an index from 0 to 2. The chosen link may
    // itself be null; NextPoint then turns the car round as it does when there are no links.
    return connectTrigers[Random::Range(0, static_cast<int>(connectTrigers.size()))].get();
}

void QervTriger::Describe(Type<QervTriger>& type) {
    type.Field("next", &QervTriger::next)
        .Field("previous", &QervTriger::previous)
        .Field("isfrist", &QervTriger::isfrist)
        .Field("islast", &QervTriger::islast)
        .Field("isActive", &QervTriger::isActive)
        .Field("isCanuse", &QervTriger::isCanuse)
        .Field("belongRoad", &QervTriger::belongRoad)
        .Field("connectTrigers", &QervTriger::connectTrigers)
        .Method("SetActive", &QervTriger::SetActive)
        .Method("IsInCamera", &QervTriger::IsInCamera);
}

// ---- QervRoad --------------------------------------------------------------------------------------

QervTriger* QervRoad::GetFristTriger() const { return points.empty() ? nullptr : points.front().get(); }
QervTriger* QervRoad::GetLastTriger() const { return points.empty() ? nullptr : points.back().get(); }

void QervRoad::FreashActivePoints(QervTriger& point) {
    // There is no test for duplicates: a point activated twice is listed twice and takes two
    // deactivations to go. Calls therefore have to come in pairs, as the sensor's enter and exit
    // do.
    if (point.isActive) {
        activePoints.emplace_back(&point);
    } else {
        auto it = std::find(activePoints.begin(), activePoints.end(), Ref<QervTriger>(&point));
        if (it != activePoints.end()) activePoints.erase(it);
    }
    // Comes after the list has changed, since FreashRoad decides by whether activePoints is empty.
    if (QervPathSystem* system = QervPathSystem::Single()) system->FreashRoad(*this);
}

QervTriger* QervRoad::GetNestTriger(vec3 position) const {
    // A linear search in which the first live point is taken whatever its distance; of two equally
    // near points the earlier one stays. Null when the road has no live point.
    QervTriger* best = nullptr;
    float bestDistance = 0;
    for (const Ref<QervTriger>& p : points) {
        QervTriger* point = p.get();
        if (!point) continue;
        float d = glm::distance(point->transform().position(), position);
        if (!best || d < bestDistance) {
            best = point;
            bestDistance = d;
        }
    }
    return best;
}

void QervRoad::Describe(Type<QervRoad>& type) {
    type.Field("points", &QervRoad::points)
        .Field("activePoints", &QervRoad::activePoints)
        .Method("OnDrawGizmos", [](QervRoad& road) {
            // The editor's marks: each point, and the way to the next one.
            Gizmos::color = Color(0.2f, 0.9f, 1, 1);
            for (auto& p : road.points) {
                QervTriger* point = p.get();
                if (!point) continue;
                Gizmos::DrawWireSphere(point->transform().position(), 0.5f);
                // The ring's closing link from the last point back to the first is left out.
                if (QervTriger* next = point->next.get(); next && !point->islast)
                    Gizmos::DrawLine(point->transform().position(), next->transform().position());
            }
        });
}

// ---- QervPathSystem --------------------------------------------------------------------------------

QervPathSystem* QervPathSystem::Single() {
    // The first call without a stored system searches the world and keeps what it finds. A failed
    // search is repeated on the next call, and callers have to expect null.
    auto& state = State();
    if (!state.single) {
        auto* found = static_cast<QervPathSystem*>(
            Application::Current().world().FindObjectOfType(TypeOf<QervPathSystem>(), false));
        state.single = found;
    }
    return state.single.get();
}

void QervPathSystem::OnCreate() {
    // A newly created system takes over from any earlier one.
    State().single = this;
    Invoke("LoadData", 0.1f);
}

void QervPathSystem::OnDestroy() {
    auto& state = State();
    // Resets only its own entry, so that the end of an old system does not remove a newer one that
    // has already taken over.
    if (state.single == this) state.single.Reset();
}

void QervPathSystem::DeswpeAll() {
    // Pools first, lists second: a car's OnDisable still calls RemoveNPCCar, and the clearing then
    // drops whatever is left.
    for (const char* name : {"EffectPool", "WeaponPool", kNpcPool})
        if (ObjectPool* pool = ObjectPool::Find(name)) pool->DespawnAll();
    NpcCars.clear();
    NpcNPCs.clear();
}

void QervPathSystem::AddNPCCar(GameObject& car) {
    // A car registers on creation and again when SpawnCar calls LoadData, so without this search
    // it would count twice towards the limit.
    if (std::find(NpcCars.begin(), NpcCars.end(), Ref<GameObject>(&car)) == NpcCars.end())
        NpcCars.emplace_back(&car);
}

void QervPathSystem::AddNPCPeople(GameObject& person) {
    if (std::find(NpcNPCs.begin(), NpcNPCs.end(), Ref<GameObject>(&person)) == NpcNPCs.end())
        NpcNPCs.emplace_back(&person);
}

void QervPathSystem::RemoveNPCCar(GameObject& car) {
    std::erase(NpcCars, Ref<GameObject>(&car));
    // Dead entries go too, as they would keep the list from ever looking empty and hold back the
    // rescan.
    Prune(NpcCars);
    if (!NpcCars.empty()) return;
    // The sensor answers by shrinking and growing back, which lets path points enter again and
    // draw new chances. This is also posted when the list was empty before the call.
    NotificationCenter::DefaultCenter().PostNotification(this, "FreashNewNPC");
    Log::Info("Freash");
}

// People leaving do not ask for a rescan; only an empty car list does.
void QervPathSystem::RemoveNPCPeople(GameObject& person) { std::erase(NpcNPCs, Ref<GameObject>(&person)); }

void QervPathSystem::FreashRoad(QervRoad& road) {
    Ref<QervRoad> ref(&road);
    auto it = std::find(activeRoad.begin(), activeRoad.end(), ref);
    // Keeps each road listed exactly while it has an active point. TurnRound picks its way back
    // from this list, so a road without active points is no candidate.
    if (road.activePoints.empty()) {
        if (it != activeRoad.end()) activeRoad.erase(it);
    } else if (it == activeRoad.end()) {
        activeRoad.push_back(ref);
    }
}

void QervPathSystem::CreatNpc(Collider& collider) {
    GameObject& object = collider.gameObject();
    const bool person = object.CompareTag("NpcPoint"), car = object.CompareTag("CarPoint");
    if (!person && !car) return;
    QervTriger* point = object.GetComponent<QervTriger>();
    if (!point) return;
    // The point becomes active whether or not anyone is spawned; the chances and limits below
    // decide only about the person or car.
    point->SetActive(true);
    if (person)
        SpawnPerson(*point);
    else
        SpawnCar(*point);
}

void QervPathSystem::SpawnPerson(QervTriger& point) {
    // The draw runs from 0 to 99 and 0 to 60 pass, so 61 points in 100 go on.
    if (Random::Range(0, 100) > 60) return;
    Prune(NpcNPCs);
    if (static_cast<int>(NpcNPCs.size()) > kMaxPeople) return;
    const vec3 at = point.transform().position();
    // The loop below follows each entry without testing it, so dead ones have to go first. A car
    // within 2 m of the point then prevents the spawn, which keeps people from appearing inside
    // it.
    Prune(NpcCars);
    for (const Ref<GameObject>& c : NpcCars)
        if (glm::distance(c->transform().position(), at) < 2) return;
    ObjectPool* pool = ObjectPool::Find(kNpcPool);
    Transform* spawned = pool ? pool->Spawn("NPC" + std::to_string(Random::Range(1, 4))) : nullptr;
    if (!spawned) return;
    Stop(*spawned);
    spawned->SetPosition(at);
    NPC* npc = spawned->GetComponent<NPC>();
    if (!npc) {
        Log::Error("{}: a pedestrian template without an NPC binder", spawned->name());
        return;
    }
    // Each of these fields is written on every spawn because a pooled person keeps its earlier
    // values; one that was armed last time would otherwise return with its gun.
    npc->目标路径点 = &point.transform();
    npc->是否警戒 = false;
    npc->autoCull = true;
    npc->简单巡逻 = false;
    npc->生命值 = static_cast<float>(Random::Range(100, 200));
    npc->行走速度 = Random::Range(1.f, 2.f);
    npc->是否懦弱 = Random::Range(0, 100) > 60;
    npc->是否有枪 = false;
    npc->死缠 = false;
    // An even chance of either way along the road, with the person turned to match. As the road is
    // a ring, the point before the first one is the last.
    if (Random::Value() >= 0.5f) {
        npc->运动方向 = true;
        if (point.next) Face(*spawned, point.next->transform().position());
    } else {
        npc->运动方向 = false;
        if (point.previous) Face(*spawned, point.previous->transform().position());
    }
    // Runs after the fields are set so that it loads the new values.
    npc->LoadData();
    // Draws of 71 to 99 pass, so 29 in 100 people become armed. Together with the first draw that
    // is about 18 in 100 points, limits aside. The fields change after the first load, hence the
    // second one.
    if (Random::Range(0, 100) > 70) {
        npc->是否懦弱 = false;
        npc->是否有枪 = true;
        npc->死缠 = true;
        npc->枪ID = "gun1";
        npc->LoadData();
        npc->LoadSpeSkin(2);
    }
}

void QervPathSystem::SpawnCar(QervTriger& point) {
    Prune(NpcCars);
    if (static_cast<int>(NpcCars.size()) > kMaxCars) return;
    // Draws of 0 to 10 pass, so 11 points in 100 go on to a car.
    if (Random::Range(0, 100) > 10) return;
    // The last point's next is the road's first point, so a car placed here would be turned back
    // towards the start.
    if (point.islast) return;
    ObjectPool* pool = ObjectPool::Find(kNpcPool);
    Transform* spawned = pool ? pool->Spawn("NpcCar" + std::to_string(Random::Range(1, 6))) : nullptr;
    if (!spawned) return;
    Stop(*spawned);
    spawned->SetPosition(point.transform().position());
    CARNPC* car = spawned->GetComponent<CARNPC>();
    if (!car) {
        Log::Error("{}: a traffic-car template without a CARNPC binder", spawned->name());
        return;
    }
    // The car stands on its own target, which is within reach, so NextPoint hands it on to the
    // following point on the first step.
    car->target = &point.transform();
    car->noDriver = false;
    // Must follow the two assignments, as it copies them into the tree; it also puts the car on
    // the list.
    car->LoadData();
    // The drive moves the car along its forward direction, so it has to face down the road from
    // the start.
    if (point.next) Face(*spawned, point.next->transform().position());
}

void QervPathSystem::DespawnOut(Collider& collider) {
    GameObject& object = collider.gameObject();
    if (object.CompareTag("NpcPoint") || object.CompareTag("CarPoint")) {
        if (QervTriger* point = object.GetComponent<QervTriger>()) point->SetActive(false);
        return;
    }
    // Stays false for anything that is neither person nor car, lacks its binder or has culling
    // switched off; such objects remain in the level.
    bool cull = false;
    if (object.CompareTag("People")) {
        NPC* npc = object.GetComponent<NPC>();
        cull = npc && npc->autoCull;
    } else if (object.CompareTag("Car")) {
        CARNPC* car = object.GetComponent<CARNPC>();
        cull = car && car->autoCull;
    }
    if (!cull) return;
    if (ObjectPool* pool = ObjectPool::Find(kNpcPool)) pool->Despawn(object.transform());
}

void QervPathSystem::LoadData() {
    ObjectPool* pool = ObjectPool::Find(kNpcPool);
    if (!pool) {
        Log::Error("{}: no pool \"{}\" to pre-warm", name(), kNpcPool);
        return;
    }
    prewarmed_.clear();
    const quat none(1, 0, 0, 0);
    // Ten rounds of three people and five cars take out 80 objects, 30 people and 50 cars. None
    // goes back in between, so the pool has to supply them all at once and later spawns can reuse
    // them. The numbers match the names the two spawners draw.
    for (int round = 0; round < 10; ++round) {
        for (int i = 1; i <= 3; ++i)
            if (Transform* t = pool->Spawn("NPC" + std::to_string(i), vec3(0), none))
                prewarmed_.emplace_back(t);
        for (int i = 1; i <= 5; ++i)
            if (Transform* t = pool->Spawn("NpcCar" + std::to_string(i), vec3(1000), none))
                prewarmed_.emplace_back(t);
    }
    Invoke("DesposeAllNpc", 0.5f);
}

void QervPathSystem::DesposeAllNpc() {
    // Only what the pre-warm took out goes back. The player's car and a mission's enemies come from
    // the same pool at about the same time, and must stay in the level; so must anything that has
    // been taken out again by someone who switched its culling off.
    ObjectPool* pool = ObjectPool::Find(kNpcPool);
    if (!pool) return;
    for (const Ref<Transform>& ref : prewarmed_) {
        Transform* t = ref.get();
        // Skips what is gone or already back in the pool, for example after DeswpeAll.
        if (!t || !pool->IsSpawned(*t)) continue;
        if (auto* npc = t->GetComponent<NPC>(); npc && !npc->autoCull) continue;
        if (auto* car = t->GetComponent<CARNPC>(); car && !car->autoCull) continue;
        pool->Despawn(*t);
    }
    // Each pre-warmed object is handled once; a second call finds nothing to return.
    prewarmed_.clear();
}

void QervPathSystem::Describe(Type<QervPathSystem>& type) {
    // The counts registered below are plain list sizes, so they include dead entries until the
    // next Prune. Driving means more than 1 m/s, walking more than 0.3 m/s.
    type.Field("activeRoad", &QervPathSystem::activeRoad)
        .Field("NpcCars", &QervPathSystem::NpcCars)
        .Field("NpcNPCs", &QervPathSystem::NpcNPCs)
        .Method("DeswpeAll", &QervPathSystem::DeswpeAll)
        .Method("LoadData", &QervPathSystem::LoadData)
        .Method("DesposeAllNpc", &QervPathSystem::DesposeAllNpc)
        .Method("CarCount", [](QervPathSystem& s) { return static_cast<int>(s.NpcCars.size()); })
        .Method("PeopleCount", [](QervPathSystem& s) { return static_cast<int>(s.NpcNPCs.size()); })
        .Method("DrivingCount", [](QervPathSystem& s) { return MovingCount(s.NpcCars, 1); })
        .Method("WalkingCount", [](QervPathSystem& s) { return MovingCount(s.NpcNPCs, 0.3f); });
}

}  // namespace ct
