// The population spawner, its sensor, the road builder and the traffic's driving steps.
#include <set>

#include "career/garage/car_look.h"
#include "career/traffic/traffic_point_info.h"
#include "foundation/data/data_hub.h"
#include "openworld/city/city_builder.h"
#include "openworld/mission/event_trigger.h"
#include "openworld/traffic/detect_ball.h"
#include "openworld/traffic/path_deal.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/spline/spline.h"
#include "platform/tree/behavior_tree.h"
#include "tests/unit/openworld_town.h"

namespace ct {

namespace {
// These are bare objects that fill a spawner list. They carry neither an NPC nor a CARNPC, so they
// add to a count without being real people or cars.
std::vector<GameObject*> Dummies(int n) {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(&GameObject::Create("dummy"));
    return out;
}
}  // namespace

// The limits are 5 people and 7 cars. For each kind, one case starts one short of the limit and
// must gain exactly one, and the other starts full and must gain none.
TEST(PathSystem, SpawnsPeopleAndCarsUpToTheirLimits) {
    struct Case {
        const char* tag;
        int already, expected;
    };
    for (Case c :
         {Case{"NpcPoint", 4, 5}, Case{"NpcPoint", 5, 5}, Case{"CarPoint", 6, 7}, Case{"CarPoint", 7, 7}}) {
        SCOPED_TRACE(std::string(c.tag) + " with " + std::to_string(c.already));
        Town town;
        // This has to stay a reference to the system's own list: the dummies go in through it, and
        // the later size check sees what CreatNpc added.
        auto& list = std::string(c.tag) == "NpcPoint" ? town.system->NpcNPCs : town.system->NpcCars;
        for (GameObject* d : Dummies(c.already)) list.emplace_back(d);
        // Cars stand far off, so that the 2 m rule stays out of the way.
        for (auto& o : list) o->transform().SetPosition({500, 0, 0});
        // The calls use the first of three points, because a road's last point starts no car and
        // would spoil the CarPoint cases.
        QervRoad& road = town.Road(c.tag, {{0, 0, 0}, {0, 0, 8}, {0, 0, 16}});
        QervTriger& point = *road.points[0];
        // With 200 calls on one point, a call that spawns nothing does not fail the case, while a
        // limit that gives way would show up.
        for (int i = 0; i < 200; ++i) town.system->CreatNpc(town.ColliderOf(point));
        EXPECT_EQ(static_cast<int>(list.size()), c.expected);
        EXPECT_TRUE(point.isActive);
        // The road is entered once, although CreatNpc ran 200 times for the same point.
        EXPECT_EQ(town.system->activeRoad.size(), 1u);
    }
}

// The limit itself is allowed: a car at 1.99 m blocks the spawn, and a car at exactly 2 m does
// not.
TEST(PathSystem, APedestrianNeedsTwoMetresFromEveryCar) {
    for (float gap : {1.99f, 2.f}) {
        SCOPED_TRACE(gap);
        Town town;
        GameObject& car = GameObject::Create("car");
        car.transform().SetPosition({gap, 0, 0});
        town.system->NpcCars.emplace_back(&car);
        // The spawn point is the origin and the car stands on the x axis, so `gap` is exactly the
        // distance between them.
        QervRoad& road = town.Road("NpcPoint", {{0, 0, 0}, {0, 0, 8}});
        for (int i = 0; i < 50; ++i) town.system->CreatNpc(town.ColliderOf(*road.points[0]));
        // This checks both directions. At 1.99 the list must still be empty after 50 calls, and at
        // 2 somebody must have appeared.
        EXPECT_EQ(town.system->NpcNPCs.empty(), gap < 2);
    }
}

TEST(PathSystem, NoCarStartsAtARoadsLastPointButThePointIsActive) {
    Town town;
    // With two places, Road() marks points[1] as islast, which is what this case depends on.
    QervRoad& road = town.Road("CarPoint", {{0, 0, 0}, {0, 0, 8}});
    QervTriger& last = *road.points[1];
    for (int i = 0; i < 200; ++i) town.system->CreatNpc(town.ColliderOf(last));
    EXPECT_TRUE(town.system->NpcCars.empty());
    // Activation does not depend on a spawn: the point becomes active although no car came from
    // it.
    EXPECT_TRUE(last.isActive);
}

TEST(PathSystem, ArmedPedestriansLoadTwiceAndWearTheSpecialLook) {
    Town town(7);
    // The factor has to be set before the first spawn, because the hit points are scaled while a
    // person loads.
    Main::Sington().GetUserData()->EnemyPerformance = 2.f;
    QervRoad& road = town.Road("NpcPoint", {{0, 0, 0}, {0, 0, 8}});
    int armed = 0, unarmed = 0;
    // Each round makes one person and returns it to the pool. The rounds stop once both an armed
    // and an unarmed one have been seen, or after 40.
    for (int round = 0; round < 40 && (armed == 0 || unarmed == 0); ++round) {
        // The loop ends at the first person, so the size check below finds exactly one even though
        // the limit is higher.
        for (int i = 0; i < 20 && town.system->NpcNPCs.empty(); ++i)
            town.system->CreatNpc(town.ColliderOf(*road.points[0]));
        ASSERT_EQ(town.system->NpcNPCs.size(), 1u);
        NPC& npc = *town.system->NpcNPCs[0]->GetComponent<NPC>();
        const Color top = TopColour(npc);
        // Hit points are drawn from 100 to 199 and scaled by the factor 2 at each load.
        if (npc.是否有枪) {
            ++armed;
            EXPECT_TRUE(npc.死缠);
            EXPECT_FALSE(npc.是否懦弱);
            // Two loads multiply by 2 twice, so the lowest draw gives 100 * 2 * 2 = 400. One load
            // gives at most 199 * 2 = 398, so 400 separates the two kinds without knowing the
            // draw.
            EXPECT_GE(npc.生命值, 400.f);
            EXPECT_EQ(top, npc.spSkinList[2].top);
        } else {
            ++unarmed;
            EXPECT_LT(npc.生命值, 400.f);
            // This comparison holds only while entry 2 of spSkinList has a top colour that
            // ordinary people do not wear.
            EXPECT_NE(top, npc.spSkinList[2].top);
        }
        // Whichever way the person loaded, it starts with its current hit points equal to the
        // scaled value.
        EXPECT_EQ(npc.GetCurrentHp(), npc.生命值);
        // Despawning must also take the person out of NpcNPCs. If it stayed there, the next round
        // would skip its spawn loop and look at the old person again.
        town.pool->Despawn(npc.transform());
        EXPECT_TRUE(town.system->NpcNPCs.empty());
    }
    // Without these two checks the test could pass with one of the branches above never run.
    EXPECT_GT(armed, 0);
    EXPECT_GT(unarmed, 0);
}

// Every traffic car may be taken, as a look-alike that is nobody's own; the player's parked cars
// are traffic cars too and keep one zone, which still gives his own car.
TEST(TrafficCars, EachHasOneGetInZoneAndTheParkedPlayersCarsKeepTheirOwn) {
    Town town;
    // `parked` is the prefab standing in the street, `pooled` the name its zone carries in
    // nowTarget, and `drivable` the prefab that the zone puts in its place.
    struct Case {
        std::string parked, pooled, drivable;
    };
    std::vector<Case> cases;
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        // For i = 3 this gives Cars/NpcCar3, NpcCar3 and Cars/TakenCar3.
        cases.push_back({"Cars/NpcCar" + n, "NpcCar" + n, "Cars/TakenCar" + n});
    }
    // The numbers are listed one by one because they have a gap: there is no 5.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
        const std::string n = std::to_string(i);
        cases.push_back({"Cars/ParkedUserCar" + n, "UserCar" + n, "Cars/UserCar" + n});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parked);
        GameObject* parked = Instantiate(c.parked);
        ASSERT_NE(parked, nullptr);
        auto zones = parked->GetComponentsInChildren<LandTriger>(true);
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_TRUE(zones[0]->needReplance);
        EXPECT_EQ(zones[0]->nowTarget, c.pooled);
        EXPECT_EQ(zones[0]->rePlaceTarget.path, c.drivable);
        ASSERT_TRUE(zones[0]->peoplePoint);
        EXPECT_TRUE(zones[0]->peoplePoint->IsChildOf(zones[0]->transform()));
        GameObject* car = Instantiate(c.drivable);
        // The drivable path is also instantiated, so a zone that names a prefab which cannot be
        // loaded fails here.
        ASSERT_NE(car, nullptr);
        // Only the player's own cars wear a look from the garage.
        EXPECT_EQ(car->GetComponent<CarLook>() != nullptr, c.pooled.starts_with("UserCar"));
    }
}

TEST(PathSystem, ThePrewarmsEndLeavesThePlayersCarAndTheEnemies) {
    Town town;
    // Town's constructor cancelled the system's pending calls, so this test has to start the
    // pre-warm itself, 0.1 s from now.
    town.system->Invoke("LoadData", 0.1f);
    town.Run(0.3);
    // At 0.3 s the pre-warm still has its 80 objects out. The two spawned below make 82, and the
    // end of the pre-warm must bring that down to 2.
    EXPECT_EQ(town.pool->Spawned().size(), 80u);
    // The level rule's car and a mission's enemy come out of the same pool before the pre-warm ends.
    Transform* car = town.pool->Spawn("NpcCar2");
    // Clearing autoCull is what sets this car, and the enemy below, apart from the pre-warm's own
    // objects.
    car->GetComponent<CARNPC>()->autoCull = false;
    car->GetComponent<CARNPC>()->LoadData();
    Transform* enemy = town.pool->Spawn("NPC1");
    enemy->GetComponent<NPC>()->autoCull = false;
    enemy->GetComponent<NPC>()->LoadData();
    town.Run(0.5);
    EXPECT_EQ(town.pool->Spawned().size(), 2u);
    EXPECT_TRUE(town.pool->IsSpawned(*car));
    EXPECT_TRUE(town.pool->IsSpawned(*enemy));
    // The two survivors are out of the pool but not in the population lists, so they use up no
    // place under the spawn limits.
    EXPECT_TRUE(town.system->NpcCars.empty());
    EXPECT_TRUE(town.system->NpcNPCs.empty());
}

TEST(PathSystem, TheLastCarLeavingPulsesTheSensor) {
    Town town;
    GameObject& sensor = GameObject::Create("sensor");
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    sensor.AddComponent<SphereCollider>().isTrigger = true;
    // The reference is kept for the strength check at the end. At the distances tried there the
    // strength is 90 minus the distance, but not below 10: 40 m gives 50, 80 m gives 10, and 200 m
    // still gives 10.
    auto& ball = sensor.AddComponent<DetectBall>();
    town.Run(0.8);  // the first rescan is over
    EXPECT_EQ(sensor.transform().localScale(), vec3(1));
    GameObject &a = GameObject::Create("a"), &b = GameObject::Create("b");
    town.system->AddNPCCar(a);
    town.system->AddNPCCar(b);
    // Adding the same car again must not make a second entry. A duplicate of `a` would stay behind
    // when it is removed once, and the list would never become empty.
    town.system->AddNPCCar(a);
    EXPECT_EQ(town.system->NpcCars.size(), 2u);
    town.system->RemoveNPCCar(a);
    // One car is left, so there is no pulse yet. It comes when the list becomes empty, not at each
    // removal.
    EXPECT_EQ(town.game.LogCount("Freash"), 0);
    town.system->RemoveNPCCar(b);
    EXPECT_EQ(town.game.LogCount("Freash"), 1);
    // The sensor shrinks to 0.4 within the RemoveNPCCar call itself, as no frame has run since. It
    // is back at full size 0.6 s later.
    EXPECT_NEAR(sensor.transform().localScale().x, 0.4f, 1e-5f);
    town.Run(0.6);
    EXPECT_NEAR(sensor.transform().localScale().x, 1, 1e-5f);
    // The strong shake weakens with the sender's distance, from 90 degrees down to 10.
    for (auto [d, s] : {std::pair{0.f, 90.f}, {40.f, 50.f}, {80.f, 10.f}, {200.f, 10.f}})
        EXPECT_FLOAT_EQ(ball.BigShakeStrength(d), s) << d;
}

TEST(PathSystem, TheSensorSpawnsAtPointsItGrowsOverAndCullsWhatLeaves) {
    Town town(3);
    GameObject& ground = GameObject::Create("ground");
    // The box is 1 m high and centred at 9.5, so its top is at y = 10, the height of the road
    // points below.
    ground.transform().SetPosition({0, 9.5f, 0});
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    GameObject& sensor = GameObject::Create("sensor");
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    sensor.AddComponent<SphereCollider>().radius = 20;
    sensor.GetComponent<SphereCollider>()->isTrigger = true;
    sensor.AddComponent<DetectBall>();
    std::vector<QervRoad*> roads;
    // Every point lies inside the sensor's 20 m. The farthest, at (-6, 10, 13), is about 17.5 m
    // from the origin, so growing to full size passes over all twelve roads.
    for (int i = 0; i < 12; ++i)
        roads.push_back(&town.Road("NpcPoint", {{-6.f + i, 10, 3}, {-6.f + i, 10, 8}, {-6.f + i, 10, 13}}));
    town.Run(1.5);
    EXPECT_FALSE(town.system->activeRoad.empty());
    ASSERT_FALSE(town.system->NpcNPCs.empty());
    // The reference is copied out of the list before the sensor moves, since culling empties the
    // list and the pool check below still needs this person.
    Ref<GameObject> person = town.system->NpcNPCs.front();
    // The move to 300 m takes the 20 m sensor clear of all the roads at once.
    sensor.transform().SetPosition({300, 0, 0});
    town.Run(0.5);
    EXPECT_TRUE(town.system->activeRoad.empty());
    EXPECT_TRUE(town.system->NpcNPCs.empty());
    EXPECT_FALSE(town.pool->IsSpawned(person->transform()));
}

// ---- the road builder ----------------------------------------------------------------------------

namespace {
// Pass the PathDeal's transform as `parent`: the builder makes its roads from the splines below
// it.
Spline& Line(const char* name, Transform* parent, std::initializer_list<vec3> points) {
    GameObject& o = GameObject::Create(name, parent);
    auto& spline = o.AddComponent<Spline>();
    // Linear pieces make the length the plain sum of the straight distances, which the expected
    // positions and lengths in these tests rely on.
    spline.interpolation = SplineInterpolation::Linear;
    for (vec3 p : points) spline.AddControlPoint(p);
    spline.Refresh();
    return spline;
}
// Lists the z of each point in road order. That equals the distance along the road only for
// splines that start at z = 0 and run straight along z.
std::vector<float> Along(const QervRoad& road) {
    std::vector<float> z;
    for (const auto& p : road.points) z.push_back(p->transform().position().z);
    return z;
}
}  // namespace

TEST(PathDeal, BuildsRingsOfPointsAlongEachSpline) {
    struct Case {
        float length;
        std::vector<float> expected;
    };
    // Points come every 5 m and the last one stands on the spline's end. At 12 m the step at 10 is
    // dropped, being just 2 m short of the end, which leaves 0, 5, 12. At 3 m no step fits, and at
    // 10 m the second step is the end itself.
    for (const Case& c : {Case{12, {0, 5, 12}}, Case{3, {0, 3}}, Case{10, {0, 5, 10}}}) {
        SCOPED_TRACE(c.length);
        Town town;
        auto& deal = GameObject::Create("Pavements").AddComponent<PathDeal>();
        Line("walk", &deal.transform(), {{0, 0, 0}, {0, 0, c.length}});
        deal.CreatTrigger();
        ASSERT_EQ(deal.roadList.size(), 1u);
        QervRoad& road = *deal.roadList[0]->GetComponent<QervRoad>();
        EXPECT_EQ(deal.roadList[0]->name(), "NpcRoad_0");
        std::vector<float> z = Along(road);
        ASSERT_EQ(z.size(), c.expected.size());
        for (size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(z[i], c.expected[i], 1e-3f) << i;
        QervTriger &first = *road.points.front(), &last = *road.points.back();
        EXPECT_TRUE(first.isfrist && last.islast);
        // The ring is closed: the last point leads on to the first, and the first back to the
        // last.
        EXPECT_EQ(last.next, Ref<QervTriger>(&first));
        EXPECT_EQ(first.previous, Ref<QervTriger>(&last));
        for (size_t i = 0; i + 1 < road.points.size(); ++i)
            EXPECT_EQ(road.points[i + 1]->previous, road.points[i]);
        EXPECT_TRUE(first.CompareTag("NpcPoint"));
        EXPECT_EQ(first.belongRoad, Ref<QervRoad>(&road));
        // A second build replaces the first.
        deal.CreatTrigger();
        // The roads of the first build have been replaced, so `road`, `first` and `last` must not
        // be used from here on. A frame passes before the children are counted, so that the old
        // roads are gone from the hierarchy too.
        town.Run(0.05);
        EXPECT_EQ(deal.roadList.size(), 1u);
        EXPECT_EQ(deal.gameObject().GetComponentsInChildren<QervRoad>().size(), 1u);
    }
}

TEST(PathDeal, LinksCarRoadsWhereTheirMarkersLead) {
    Town town;
    auto& deal = GameObject::Create("Car Roads").AddComponent<PathDeal>();
    // Road `a` ends at z = 20, while `b` and `c` both start at z = 24, so no end touches a start.
    // The links must come from the marker on `a`.
    Spline& a = Line("a", &deal.transform(), {{0, 0, 0}, {0, 0, 20}});
    Spline& b = Line("b", &deal.transform(), {{0, 0, 24}, {-20, 0, 24}});
    Spline& c = Line("c", &deal.transform(), {{0, 0, 24}, {20, 0, 24}});
    // The marker belongs on the last visible control point of the spline that leads on, and it
    // names the first visible control points of the splines that follow.
    auto& info = a.LastVisibleControlPoint()->gameObject().AddComponent<TrafficPointInfo>();
    info.nextSegments = {b.FirstVisibleControlPoint(), c.FirstVisibleControlPoint()};
    deal.CreatCarTrigger();
    ASSERT_EQ(deal.roadList.size(), 3u);
    for (auto& r : deal.roadList) EXPECT_EQ(r->transform().parent(), &deal.transform());
    // The index is the order in which the splines were made: 0 is `a`, 1 is `b` and 2 is `c`.
    auto road = [&](int i) { return deal.roadList[i]->GetComponent<QervRoad>(); };
    EXPECT_EQ(road(0)->GetFristTriger()->tag(), "CarPoint");
    const auto& links = road(0)->GetLastTriger()->connectTrigers;
    ASSERT_EQ(links.size(), 2u);
    // The connections keep the order of nextSegments.
    EXPECT_EQ(links[0], Ref<QervTriger>(road(1)->GetFristTriger()));
    EXPECT_EQ(links[1], Ref<QervTriger>(road(2)->GetFristTriger()));
    // `b` has no marker, so its last point gets no connection.
    EXPECT_TRUE(road(1)->GetLastTriger()->connectTrigers.empty());
    deal.ClearsRoad();
    // ClearsRoad also takes away the marker that was added by hand to the control point of `a`.
    EXPECT_EQ(deal.gameObject().GetComponentsInChildren<TrafficPointInfo>(true).size(), 0u);
}

TEST(PathDeal, SnapsControlPointsOntoWhatLiesBelow) {
    Town town;
    GameObject& ground = GameObject::Create("ground");
    ground.transform().SetPosition({0, 9.5f, 0});
    // The ground reaches 50 m from the origin each way, so the points at z = 0 and z = 20 lie
    // above it and the one at z = 200 does not. Its top is at y = 10.
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    auto& deal = GameObject::Create("Roads").AddComponent<PathDeal>();
    Spline& s = Line("s", &deal.transform(), {{0, 30, 0}, {0, 14, 20}, {0, 40, 200}});
    town.Run(0.05);  // the ground is in the physics world
    deal.SnapToGround();
    auto points = s.ControlPoints();
    EXPECT_NEAR(points[0]->transform().position().y, 10, 1e-3f);
    EXPECT_NEAR(points[1]->transform().position().y, 10, 1e-3f);
    EXPECT_NEAR(points[2]->transform().position().y, 40, 1e-3f);  // nothing below: it stays
    // The length has to follow the moved points: 20 m on the ground, then 30 m up over 180 m,
    // about 202.5 m in all.
    EXPECT_NEAR(s.length(), 20 + std::hypot(30.f, 180.f), 0.01f);
}

// ---- the driving steps ---------------------------------------------------------------------------

namespace {
/// A car body on a flat floor with one driving task in its tree.
struct Drive {
    // `task` is the node's type and `extra` goes inside the same JSON node after steerSpeed, so it
    // has to begin with a comma. The numbers the tests count on are maxSpeed 10, addSpeed 10 and
    // steerSpeed 2.
    explicit Drive(const std::string& task, const std::string& extra = "")
        : assets(
              {{"resources/BT/t.json",
                R"({"variables": {"body": {"kind": "SharedGameObject"}, "target": {"kind": "SharedTransform"},
                       "now": {"kind": "SharedFloat"}, "f": {"kind": "SharedBool"}, "r": {"kind": "SharedBool"},
                       "l": {"kind": "SharedBool"}},
                      "nodes": [{"type": ")" +
                    task + R"(", "carBody": {"var": "body"}, "target": {"var": "target"},
                                "nowSpeed": {"var": "now"}, "maxSpeed": 10, "addSpeed": 10, "steerSpeed": 2)" +
                    extra + "}]}"},
               {"scenes/build.json", R"({ "scenes": [] })"}}),
          game(assets.root) {
        // No ground is made here, so gravity is off to keep the car from falling during the
        // frames.
        car.AddComponent<Rigidbody>().useGravity = false;
        car.AddComponent<BoxCollider>();
        tree = &car.AddComponent<BehaviorTree>();
        tree->SetAsset("BT/t");
        // The variables come from the asset, so `body` can be set only after SetAsset.
        tree->SetVariableValue("body", Ref<GameObject>(&car));
    }
    // K has to be the kind that the JSON above declares for the name. The result is a reference,
    // so tests both set inputs and read results through it.
    template <class K>
    typename K::ValueType& Var(const char* name) {
        return dynamic_cast<K*>(tree->GetVariable(name))->mValue;
    }
    void Frame(float dt) {
        game.virtualTime += dt;
        game.app.Frame(dt);
    }
    // The order of the members matters: `assets` writes the files, `game` opens their root, and
    // `car` is created in the running game.
    TempAssets assets;
    TestApp game;
    GameObject& car = GameObject::Create("car");
    BehaviorTree* tree = nullptr;
};

// A point made here has no road, no links and no collider. A test sets the fields that its case
// needs.
QervTriger& RoadPoint(const char* name, vec3 at) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    return o.AddComponent<QervTriger>();
}
}  // namespace

TEST(CarDrive, ReachesAPointAtFiveMetresAndTakesTheNextInTheSameTick) {
    Drive d("EasyCarMove");
    QervTriger& p = RoadPoint("p", {0, 3, 5});  // 5 m away on the level, 3 m higher
    QervTriger& q = RoadPoint("q", {0, 0, 30});
    // Distance counts on the level: in a straight line the first point is about 5.8 m away and
    // would not yet be reached. A single frame must already move the target on to the second
    // point.
    p.next = &q;
    d.Var<SharedTransform>("target") = &p.transform();
    d.Frame(0.02f);
    EXPECT_EQ(d.Var<SharedTransform>("target"), Ref<Transform>(&q.transform()));
}

TEST(CarDrive, AtARoadsEndTakesAConnectionAndAtADeadEndTurnsRound) {
    // `expected` is the name of the point that the car must be heading for at the end.
    struct Case {
        const char* what;
        bool connected, laneBack;
        const char* expected;
    };
    for (Case c :
         {Case{"connected", true, true, "next road"}, Case{"dead end, lane back", false, true, "lane back"},
          Case{"dead end, nothing near", false, false, "own start"}}) {
        SCOPED_TRACE(c.what);
        Drive d("EasyCarMove");
        auto& system = GameObject::Create("PathSystem").AddComponent<QervPathSystem>();
        system.CancelInvoke();
        auto& own = GameObject::Create("own").AddComponent<QervRoad>();
        QervTriger& start = RoadPoint("own start", {0, 0, -40});
        // The end is 4 m from the car at the origin, inside the 5 m reach, so the choice of the
        // next target is made at once.
        QervTriger& end = RoadPoint("own end", {0, 0, 4});
        start.next = &end;
        end.next = &start;  // the ring's own link
        // `next` leads back to the own start, so a car that simply followed it would fail the
        // first two cases. The flag islast marks where the other choices come in.
        end.islast = true;
        end.belongRoad = start.belongRoad = &own;
        own.points = {&start, &end};
        QervTriger& next = RoadPoint("next road", {10, 0, 20});
        if (c.connected) end.connectTrigers = {&next};
        auto& back = GameObject::Create("back").AddComponent<QervRoad>();
        QervTriger& backStart = RoadPoint("lane back", {4, 0, 4});
        back.points = {&backStart};
        // The car's own road is in the active list as well, and the search must still pick the
        // other one, whose start is 4 m to the side of the end.
        if (c.laneBack) system.activeRoad = {&back, &own};
        d.Var<SharedTransform>("target") = &end.transform();
        // The frames run on after the target has changed, so the new target must also hold and be
        // driven towards without an exception.
        EXPECT_NO_THROW(for (int i = 0; i < 20; ++i) d.Frame(0.02f));
        EXPECT_EQ(d.Var<SharedTransform>("target")->name(), c.expected);
    }
}

TEST(CarDrive, SpeedMovesTowardsItsTopWithoutOvershootAndATargetBehindTurnsRight) {
    Drive d("EasyCarMove");
    QervTriger& behind = RoadPoint("behind", {0, 0, -30});
    d.Var<SharedTransform>("target") = &behind.transform();
    d.Var<SharedFloat>("now") = 13;
    d.Frame(0.1f);
    // The step is addSpeed times the frame time, 10 * 0.1 = 1, and it also works downwards: 13
    // becomes 12.
    EXPECT_NEAR(d.Var<SharedFloat>("now"), 12, 1e-4f);
    // A target straight behind favours neither side. The car must still turn, at the full
    // steerSpeed of 2, and positive yaw is to the right.
    EXPECT_NEAR(d.car.GetComponent<Rigidbody>()->angularVelocity().y, 2, 1e-4f);
    // Two of these frames bring 12 down to 10, and the other three must leave it there.
    for (int i = 0; i < 5; ++i) d.Frame(0.1f);
    EXPECT_FLOAT_EQ(d.Var<SharedFloat>("now"), 10);
    // From below, a full step would give 10.5, so the speed has to stop at 10.
    d.Var<SharedFloat>("now") = 9.5f;
    d.Frame(0.1f);
    EXPECT_FLOAT_EQ(d.Var<SharedFloat>("now"), 10);
}

TEST(CarDrive, TheAdvancedDriveTurnsAwayFromWhatItsSensorsSee) {
    // `f`, `r` and `l` are the front, right and left sensors, and `yaw` is the expected turn,
    // negative to the left.
    struct Case {
        bool f, r, l;
        float yaw;
    };
    for (Case c : {Case{true, false, false, -2}, Case{false, true, false, -2}, Case{true, true, true, 2},
                   Case{false, false, true, 2}}) {
        Drive d("AdvancedCarMove", R"(, "fhit": {"var": "f"}, "rhit": {"var": "r"}, "lhit": {"var": "l"})");
        // The target is straight ahead and asks for no turn, so the yaw comes from the sensors
        // alone. Front or right turns the car left, but a hit on the left turns it right, even
        // when all three see something.
        d.Var<SharedTransform>("target") = &RoadPoint("ahead", {0, 0, 30}).transform();
        d.Var<SharedBool>("f") = c.f;
        d.Var<SharedBool>("r") = c.r;
        d.Var<SharedBool>("l") = c.l;
        d.Frame(0.02f);
        EXPECT_NEAR(d.car.GetComponent<Rigidbody>()->angularVelocity().y, c.yaw, 1e-4f) << c.f << c.r << c.l;
    }
}

}  // namespace ct

// ---- on the city's own road network --------------------------------------------------------------

namespace ct {

TEST(CityTraffic, TheRoadBuilderTurnsTheCitysSplinesIntoLinkedRoadsThatTrafficDrives) {
    Town town;
    GameObject& city = GameObject::Create("City");
    // The road splines are there as soon as the component is added, since Find looks for them with
    // no frame in between.
    auto& builder = city.AddComponent<CityBuilder>();
    Transform* carPath = builder.transform().Find("Roads/CarPath");
    Transform* walkPath = builder.transform().Find("Roads/WalkPath");
    ASSERT_TRUE(carPath && walkPath);
    // Counted before the builders run, because each car spline must give exactly one road.
    const int lanes = static_cast<int>(carPath->gameObject().GetComponentsInChildren<Spline>().size());
    auto& cars = carPath->gameObject().AddComponent<PathDeal>();
    auto& walks = walkPath->gameObject().AddComponent<PathDeal>();
    cars.CreatCarTrigger();
    walks.CreatTrigger();
    ASSERT_EQ(static_cast<int>(cars.roadList.size()), lanes);
    EXPECT_FALSE(walks.roadList.empty());
    // These are the first points of all car roads. Every connection must lead to one of them, so a
    // link into the middle of a road or to a removed point is caught.
    std::set<const QervTriger*> starts;
    for (auto& r : cars.roadList) starts.insert(r->GetComponent<QervRoad>()->GetFristTriger());
    for (auto& r : cars.roadList) {
        QervRoad& road = *r->GetComponent<QervRoad>();
        ASSERT_GE(road.points.size(), 2u) << r->name();
        const QervTriger& last = *road.GetLastTriger();
        EXPECT_TRUE(last.islast && last.CompareTag("CarPoint"));
        // The city has no dead ends: each car road must lead on to at least one other.
        ASSERT_FALSE(last.connectTrigers.empty()) << r->name();
        for (const auto& link : last.connectTrigers) EXPECT_TRUE(starts.count(link.get())) << r->name();
    }
    for (auto& r : walks.roadList) {
        QervRoad& road = *r->GetComponent<QervRoad>();
        // Pavements are closed rings, so walkers can go round without any connections.
        EXPECT_EQ(road.GetLastTriger()->next, Ref<QervTriger>(road.GetFristTriger()));
        EXPECT_TRUE(road.GetFristTriger()->CompareTag("NpcPoint"));
    }

    // A sensor at a junction of the city: traffic and people appear, drive and walk on.
    GameObject& sensor = GameObject::Create("sensor");
    sensor.transform().SetPosition(builder.transform().Find("Roads/CarPath")->GetChild(0)->position());
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    sensor.AddComponent<SphereCollider>().radius = 60;
    sensor.GetComponent<SphereCollider>()->isTrigger = true;
    sensor.AddComponent<DetectBall>();
    int turns = 0;
    // Up to 60 s of game time pass, one at a time, and the loop stops at the first logged turn.
    // The two population checks below therefore look at the moment when a car has just changed
    // roads.
    for (int i = 0; i < 60 && turns == 0; ++i) {
        town.Run(1);
        turns = town.game.LogCount("turns onto");
    }
    EXPECT_GT(turns, 0);
    EXPECT_FALSE(town.system->NpcCars.empty());
    EXPECT_FALSE(town.system->NpcNPCs.empty());
}

}  // namespace ct
