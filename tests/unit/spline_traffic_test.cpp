// The spline traffic of the bus levels: cars and people laid along their splines, the far/near visits
// spread over frames, ghosts advanced by real time, knocked cars, and the ends of roads and pavements.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "career/traffic/traffic_ctrl_center.h"
#include "career/traffic/traffic_point_info.h"
#include "foundation/time/time_manager.h"
#include "platform/canvas/gui.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/components/camera.h"
#include "platform/scene/codec.h"
#include "platform/scene/prefab.h"
#include "platform/scene/type.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Drives the spline traffic of a whole centre in a small test scene and checks where cars and
// people are placed, when they are visited, and how they move as ghosts or in full. The templates
// here are written to a temporary folder from which the app loads them. The fixture builds the
// folders for roads and pavements, and each test lays its splines there before starting the
// centre, which fills them on its first frame. The distance of the bus then decides whether
// traffic becomes ghosts or drives in full. The derived fixtures add many far roads for the visit
// tests and a physical ground and bus for the collision tests.
const std::map<std::string, std::string> kFiles{
    {"resources/PhysicsSettings.json", R"({ "layers": { "8": "Vehicle" } })"},
    {"resources/Car.json", R"({ "name": "Car",
        "components": [
          { "type": "Rigidbody", "mass": 1000, "constraints": 80 },
          { "type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.8, 1.5, 4] },
          { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.95, 3.3], "size": [1.3, 0.8, 2.2] },
          { "type": "AICar", "carModel": "Model", "wheels": ["Model/Wheel"] } ],
        "children": [ { "name": "Model", "children": [ { "name": "Wheel" } ] } ] })"},
    {"resources/Walker.json",
     R"({ "name": "Walker", "components": [ { "type": "RoadNPCAI", "peopleModel": "Model" } ],
        "children": [ { "name": "Model" } ] })"},
    {"resources/MarkedWalker.json",
     R"({ "name": "Walker", "components": [ { "type": "RoadNPCAI", "peopleModel": "Model", "debug": true } ],
        "children": [ { "name": "Model" } ] })"},
};

/// A traffic centre with its two spline folders, the test's templates and a bus to measure from.
struct SplineTraffic : ::testing::Test {
    TempAssets files{kFiles};
    // Members are built in the order they are declared: the files first, then the app that reads
    // them, and then the objects, which need a running app.
    TestApp t{files.root};
    GameObject& root = GameObject::Create("Traffic");
    Transform& carPath = GameObject::Create("CarPath", &root.transform()).transform();
    Transform& walkPath = GameObject::Create("WalkPath", &root.transform()).transform();
    GameObject& bus = GameObject::Create("Bus");
    TrafficCtrlCenter* centre = nullptr;

    // The folder decides what the spline carries: cars under CarPath, people under WalkPath.
    Spline& Line(Transform& folder, std::vector<vec3> points, bool closed = false) {
        GameObject& go = GameObject::Create("Spline", &folder);
        auto& s = go.AddComponent<Spline>();
        s.interpolation = SplineInterpolation::Linear;
        s.closed = closed;
        s.AppendControlPoints(points);
        return s;
    }
    // The middle point gives the road two segments without changing its shape or length.
    Spline& Road(vec3 from, vec3 to) { return Line(carPath, {from, (from + to) * 0.5f, to}); }
    // Links go from the last point of one road to the first point of the next. Each call adds an
    // information component of its own, so a road is linked once here.
    static void Link(Spline& from, Spline& to) {
        from.LastVisibleControlPoint()
            ->gameObject()
            .AddComponent<TrafficPointInfo>()
            .nextSegments.emplace_back(to.FirstVisibleControlPoint());
    }
    /// Starts the centre (its start runs with the next frame) with the bus at `busAt`.
    void Start(vec3 busAt, float carSpacing = 10, float peopleSpacing = 10) {
        bus.transform().SetPosition(busAt);
        centre = &root.AddComponent<TrafficCtrlCenter>();
        centre->carPrefab = {{"Car"}};
        centre->peoplePrefab = {{"Walker"}};
        centre->creatCarDistance = carSpacing;
        centre->creatPeopleDistance = peopleSpacing;
        centre->playerTarget = bus.transform();
        // Every field has to be set by now, since this frame runs the start that creates the cars
        // and people from them.
        t.Frame();
    }
    AICar& Car(size_t i) { return *centre->cars.at(i); }
    RoadNPCAI& Person(size_t i) { return *centre->peoples.at(i); }
    /// A main camera looking down the roads from above, so that the centre's marks are drawn.
    static void LookDownTheRoads() {
        GameObject& eye = GameObject::Create("Eye");
        eye.SetTag("MainCamera");
        eye.transform().SetPosition({0, 40, -60});
        eye.transform().LookAt(vec3(0, 0, 30));
        eye.AddComponent<Camera>();
    }
    /// The vertices of the centre's marks; what one frame's hooks draw is shown from the next on.
    size_t MarksDrawn() {
        t.Frame();
        t.Frame();
        UiBatch batch;
        Application::Current().Get<GuiSystem>().FillUi(batch);
        return batch.vertices.size();
    }
    // Far enough from the roads near the origin that all the traffic there becomes ghosts.
    static constexpr vec3 kFar{5000, 0, 5000};
};

TEST_F(SplineTraffic, SplinesAreFilledAtTheirSpacingByRepeatedSteps) {
    struct Case {
        float length;
        std::vector<float> at;
    };
    // With a spacing of 10, a length of 25 takes traffic at 10 and 20 (0.4 and 0.8), a length of
    // 20 takes it at 10 and at its very end, and a length of 9 takes none.
    const Case cases[] = {{25, {0.4f, 0.8f}}, {20, {0.5f, 1.0f}}, {9, {}}};
    std::vector<Spline*> roads, walks;
    float z = 0;
    for (const Case& c : cases) {
        roads.push_back(&Road({0, 0, z}, {c.length, 0, z}));
        walks.push_back(&Line(walkPath, {{0, 0, z + 3}, {c.length / 2, 0, z + 3}, {c.length, 0, z + 3}}));
        // Rows 50 apart keep the cars of one case out of the way of the next.
        z += 50;
    }
    Start({0, 0, 0});
    size_t car = 0, person = 0;
    for (size_t k = 0; k < std::size(cases); ++k)
        for (float at : cases[k].at) {
            ASSERT_LT(car, centre->cars.size());
            // The lists are filled spline by spline in the order the splines were made, so one
            // running index can follow them.
            AICar& c = Car(car++);
            EXPECT_EQ(c.path.get(), roads[k]);
            // A car stands 0.01 further along (looping: the one at the very end starts over), and has
            // driven one frame since.
            float placed = at + 0.01f;
            // For the car at the very end, 1.01 becomes 0.01, the start of the road.
            placed -= std::floor(placed);
            EXPECT_NEAR(c.transform().position().x, roads[k]->GetPosition(placed).x, 0.1f) << cases[k].length;
            RoadNPCAI& p = Person(person++);
            EXPECT_EQ(p.path.get(), walks[k]);
            EXPECT_NEAR(p.totleDistance * at, roads[k]->length() * at, 1e-3f);
        }
    EXPECT_EQ(centre->cars.size(), car);
    EXPECT_EQ(centre->peoples.size(), person);
    EXPECT_EQ(car, 4u);
}

TEST_F(SplineTraffic, ACentreOnAnObjectOfItsOwnDrivesTheLanesOfTheObjectItNames) {
    Line(carPath, {{0, 0, 0}, {0, 0, 25}});
    Line(walkPath, {{10, 0, 0}, {10, 0, 20}});
    auto& own = GameObject::Create("Parking").AddComponent<TrafficCtrlCenter>();
    // The component is on an object without any lanes, so cars and people can only come from the
    // folders under the named root.
    own.roads = root.transform();
    own.carPrefab = {{"Car"}};
    own.peoplePrefab = {{"Walker"}};
    own.playerTarget = bus.transform();
    t.Frame();
    EXPECT_EQ(own.cars.size(), 2u);
    EXPECT_EQ(own.peoples.size(), 2u);
}

TEST_F(SplineTraffic, ABadSpacingOrNoTemplatesMakeNothingAndSayWhy) {
    Road({0, 0, 0}, {30, 0, 0});
    Line(walkPath, {{0, 0, 3}, {30, 0, 3}});
    Start({0, 0, 0}, 0, -1);
    EXPECT_TRUE(centre->cars.empty());
    EXPECT_TRUE(centre->peoples.empty());
    // One message for the cars and one for the people: zero and a negative spacing are both
    // refused.
    EXPECT_EQ(t.LogCount("must be above 0"), 2);
    centre->carPrefab.clear();
    centre->creatCarDistance = 10;
    // Called directly because the centre's start has already run. The spacing is valid again, so
    // the missing templates are the only reason left for making no cars.
    centre->CreatCars();
    EXPECT_TRUE(centre->cars.empty());
    EXPECT_EQ(t.LogCount("no templates for cars"), 1);
}

/// 30 cars and 12 people, each on a spline of its own, far from the bus.
struct SplineTrafficVisits : SplineTraffic {
    void SetUp() override {
        for (int k = 0; k < 30; ++k) {
            // A length of 10 at a spacing of 10 gives each road exactly one car.
            Spline& r = Road({0, 0, 20.f * k}, {10, 0, 20.f * k});
            // Each road leads on to itself, so that the ghosts drive round for ever.
            Link(r, r);
        }
        for (int k = 0; k < 12; ++k) {
            const float z = 20.f * k + 5;
            // A closed square with sides of 3.75 is 15 around, which holds one person at 10 and
            // has no room for a second at 20.
            Line(walkPath, {{0, 0, z}, {3.75f, 0, z}, {3.75f, 0, z + 3.75f}, {0, 0, z + 3.75f}}, true);
        }
        Start(kFar);
        ASSERT_EQ(centre->cars.size(), 30u);
        ASSERT_EQ(centre->peoples.size(), 12u);
    }
};

TEST_F(SplineTrafficVisits, FiveIndicesAFrameVisitEveryCarAndPersonOnceInSixFrames) {
    // Thirty cars at five indices a frame take six frames, and the twelve people are covered
    // within the same cycle.
    for (int f = 0; f < 6; ++f) t.Frame();
    int ghosts = 0;
    for (auto& c : centre->cars) ghosts += c->isGhost;
    for (auto& p : centre->peoples) ghosts += p->isGhost;
    ASSERT_EQ(ghosts, 42) << "all far away, all ghosts within one cycle";
    std::vector<std::vector<int>> carSeen(30), personSeen(12);
    std::vector<double> carLast(30), personLast(12);
    // A visit to a ghost renews its last time, so a changed value on a later frame marks a visit
    // without any hook in the centre.
    for (size_t i = 0; i < 30; ++i) carLast[i] = Car(i).lastTime;
    for (size_t i = 0; i < 12; ++i) personLast[i] = Person(i).lastTime;
    // Twelve frames are two full cycles, so each one must be seen exactly twice, six frames apart.
    for (int f = 0; f < 12; ++f) {
        t.Frame();
        for (size_t i = 0; i < 30; ++i)
            if (Car(i).lastTime != carLast[i]) carSeen[i].push_back(f), carLast[i] = Car(i).lastTime;
        for (size_t i = 0; i < 12; ++i)
            if (Person(i).lastTime != personLast[i])
                personSeen[i].push_back(f), personLast[i] = Person(i).lastTime;
    }
    for (size_t i = 0; i < 30; ++i) {
        ASSERT_EQ(carSeen[i].size(), 2u) << "car " << i;
        EXPECT_EQ(carSeen[i][1] - carSeen[i][0], 6) << "car " << i;
    }
    for (size_t i = 0; i < 12; ++i) {
        ASSERT_EQ(personSeen[i].size(), 2u) << "person " << i;
        EXPECT_EQ(personSeen[i][1] - personSeen[i][0], 6) << "person " << i;
        // One cursor serves both lists, so person 3 is visited in the same frame as car 3.
        EXPECT_EQ(personSeen[i][0], carSeen[i][0]) << "a person and a car share an index";
    }
}

TEST_F(SplineTrafficVisits, NothingIsVisitedWhilePausedAndTheFirstGhostStepCoversThePause) {
    t.Run(0.2);
    AICar& car = Car(7);
    ASSERT_TRUE(car.isGhost);
    // The cursor and the car's last time are noted before the pause: if either changed during it,
    // a visit took place.
    const int cursor = centre->nowdetect;
    const double last = car.lastTime;
    const float distance = car.nowDistance;
    const std::string road = car.path->name();
    TimeManager::SetScale(0);
    t.Run(2);
    EXPECT_EQ(centre->nowdetect, cursor);
    EXPECT_EQ(car.lastTime, last);
    TimeManager::SetScale(1);
    // The cursor may be anywhere in its cycle, so the car's turn comes within six frames at the
    // latest.
    for (int f = 0; f < 6 && car.lastTime == last; ++f) t.Frame();
    ASSERT_NE(car.lastTime, last);
    const float covered = static_cast<float>(car.lastTime - last);
    // Ghosts measure real time, which ran on through the two seconds at scale 0, so the first step
    // is longer than the pause.
    EXPECT_GT(covered, 2.f);
    // Walking pace may pass the 10 m road's end; the road leads back to its own start and the excess is
    // dropped.
    if (distance + car.speed * covered > car.totleDistance)
        EXPECT_EQ(car.nowDistance, 0);
    else
        EXPECT_NEAR(car.nowDistance, distance + car.speed * covered, 1e-3f);
}

TEST_F(SplineTraffic, AGhostPassingItsRoadsEndStartsTheNextRoadAtItsBeginning) {
    Spline& a = Road({0, 0, 0}, {20, 0, 0});
    Spline& b = Road({24, 0, 0}, {24, 0, 60});
    Spline& c = Road({24, 0, 70}, {0, 0, 70});
    Link(a, b);
    Link(b, c);
    Link(c, a);
    // A spacing of 15 puts one car on the first road, whose length is 20.
    Start(kFar, 15);
    AICar* onA = nullptr;
    for (auto& car : centre->cars)
        if (car->path.get() == &a) onA = car.get();
    ASSERT_NE(onA, nullptr);
    t.Run(0.1);
    ASSERT_TRUE(onA->isGhost);
    // Position and time are set by hand so that a single direct move crosses the end: 18 + 3 = 21
    // on a road of 20.
    onA->nowDistance = 18;
    onA->lastTime = Time::RealSinceStartup() - 1;  // 3 m since the last visit: past the end of the 20 m road
    onA->GhostMove();
    EXPECT_EQ(onA->path.get(), &b);
    // The 1 m past the end is not carried over to the next road.
    EXPECT_EQ(onA->nowDistance, 0);
    EXPECT_NEAR(onA->nowTF, 0.01f, 1e-6f);
    // The length must change along with the path, or the next moves would be measured against the
    // old 20 instead of 60.
    EXPECT_EQ(onA->totleDistance, b.length());
}

TEST_F(SplineTraffic, ACarAtADeadEndTurnsIntoTheLaneBesideItOrStops) {
    // The first road ends beside the start of the way back; the second ends alone.
    Spline& out = Road({0, 0, 0}, {40, 0, 0});
    Spline& back = Road({40, 0, 5}, {0, 0, 5});
    Link(back, out);
    Spline& lone = Road({0, 0, 200}, {30, 0, 200});
    // At a spacing of 20 the first road gets cars at 20 and 40, and the lone one gets a single car
    // at 20.
    Start({20, 0, 0}, 20);
    AICar* onOut = nullptr;
    AICar* onLone = nullptr;
    for (auto& car : centre->cars) {
        // Two cars share this road, and the first one listed is enough.
        if (car->path.get() == &out && !onOut) onOut = car.get();
        if (car->path.get() == &lone) onLone = car.get();
    }
    ASSERT_TRUE(onOut && onLone);
    // This road has no link, so the way back is found by where it starts, 5 m from this road's
    // end.
    onOut->GetNextPath();
    EXPECT_EQ(onOut->path.get(), &back);
    // Places the car at the end of its road, so that asking for the next target has to look for
    // another road.
    onLone->nowTF = 1;
    onLone->GetNextTarget();
    EXPECT_EQ(onLone->path.get(), &lone);
    EXPECT_FALSE(onLone->isRun);
    EXPECT_EQ(t.LogCount("leads nowhere"), 1);
    // As a ghost it waits at the end too.
    onLone->SetGhost(true);
    // Ten seconds are added to the time since the last visit, so that the move would run past the
    // end if nothing held it there.
    onLone->lastTime -= 10;
    onLone->GhostMove();
    EXPECT_EQ(onLone->path.get(), &lone);
    EXPECT_EQ(onLone->nowDistance, onLone->totleDistance);
}

TEST_F(SplineTraffic, APedestrianAtTheEndOfAnOpenPavementTurnsBack) {
    Spline& walk = Line(walkPath, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    Start({0, 0, 0}, 10, 8);
    // At a spacing of 8 a pavement of 10 holds one person, since a second would need 16.
    ASSERT_EQ(centre->peoples.size(), 1u);
    RoadNPCAI& p = Person(0);
    p.dir = 1;
    p.speed = 2;
    // Direction and speed are fixed first, and the target is then chosen again to match the new
    // direction.
    p.FindNextTarget();
    float furthest = 0;
    for (int f = 0; f < 300; ++f) {
        t.Frame();
        // Tracked on every frame, because by the end of the loop the person is already on the way
        // back.
        furthest = std::max(furthest, p.nowPosition.x);
    }
    // The last point is at 10, and the turn comes half a metre before it.
    EXPECT_NEAR(furthest, 9.5f, 0.05f) << "within reach of the last point it turns";
    EXPECT_EQ(p.dir, -1);
    EXPECT_LT(p.nowPosition.x, 9.f) << "walking back";
    EXPECT_EQ(p.path.get(), &walk);
    // The object shown has to follow the position that the walk computes.
    EXPECT_NEAR(p.transform().position().x, p.nowPosition.x, 1e-4f);
}

TEST_F(SplineTraffic, TwoGhostsInOnePlaceAreShownOneAtATime) {
    Road({0, 0, 0}, {200, 0, 0});
    // A spacing of 100 on a road of 200 makes exactly two cars.
    Start(kFar, 100);
    ASSERT_EQ(centre->cars.size(), 2u);
    t.Run(0.5);
    ASSERT_TRUE(Car(0).isGhost);
    ASSERT_TRUE(Car(1).isGhost);
    // Ghosts pass through each other: the second has caught up with the first.
    Car(1).nowDistance = Car(0).nowDistance = 60;
    // Brings the bus within 20 m of both ghosts at once, so both are due to be shown at the same
    // spot.
    bus.transform().SetPosition({60, 0, 20});
    t.Run(0.5);
    ASSERT_NE(Car(0).isGhost, Car(1).isGhost) << "one is shown, the other waits";
    // Which of the two appears first is left open, so the roles are read from the result.
    AICar& shown = Car(0).isGhost ? Car(1) : Car(0);
    AICar& waiting = Car(0).isGhost ? Car(0) : Car(1);
    // The shown one is held up; the ghost goes on and comes back once clear of it.
    shown.isRun = false;
    t.Run(3);
    EXPECT_FALSE(waiting.isGhost);
    const vec3 a = shown.transform().position(), b = waiting.transform().position();
    // Measured on the ground plane. The body box of a car is 4 m long, so more than 5 m between
    // centres means that the two do not overlap.
    EXPECT_GT(glm::distance(vec2(a.x, a.z), vec2(b.x, b.z)), 5.f);
}

TEST_F(SplineTraffic, TheMarksOfARoadsLinksFollowItsLastPointAsItChanges) {
    // The centre keeps what it found at each road's end; every change there must show in the marks.
    LookDownTheRoads();
    struct Case {
        const char* what;
        std::function<void(Spline& road, TrafficPointInfo& info)> change;
        bool marked;
    };
    const Case cases[] = {
        {"as it was", [](Spline&, TrafficPointInfo&) {}, true},
        {"its links' information destroyed",
         [](Spline&, TrafficPointInfo& info) { Object::DestroyImmediate(&info); }, false},
        {"its links turned off", [](Spline&, TrafficPointInfo& info) { info.SetDebug(false); }, false},
        {"a point without links added after it",
         [](Spline& road, TrafficPointInfo&) {
             // The new point becomes the last one, which leaves the links on a point inside the
             // road, where they no longer count.
             road.AppendControlPoints({{0, 0, 25}});
         },
         false},
        {"its last point destroyed",
         [](Spline&, TrafficPointInfo& info) { Object::DestroyImmediate(&info.gameObject()); }, false},
        {"its last point moved to another object",
         [](Spline&, TrafficPointInfo& info) { info.transform().SetParent(nullptr); }, false},
        {"its information replaced by one without links",
         [](Spline&, TrafficPointInfo& info) {
             GameObject& point = info.gameObject();
             Object::DestroyImmediate(&info);
             // The debug flag is on here, so only the lack of links can make the marks disappear.
             point.AddComponent<TrafficPointInfo>().SetDebug(true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spline& road = Road({0, 0, 0}, {0, 0, 20});
        Spline& next = Road({0, 0, 30}, {0, 0, 50});
        Link(road, next);
        auto* info = road.LastVisibleControlPoint()->GetComponent<TrafficPointInfo>();
        info->SetDebug(true);
        // One centre serves all the cases. With a spacing of 1000 these roads of 20 get no cars or
        // people, so every vertex counted comes from the links.
        if (!centre) Start(kFar, 1000, 1000);
        // The roads of later cases are made after the centre's start, so they are handed to it
        // directly.
        centre->roadList = {road, next};
        // Drawn once before the change, so that the centre has already looked at this road's end
        // and anything it kept can go stale.
        ASSERT_GT(MarksDrawn(), 0u) << "the link is marked";
        c.change(road, *info);
        EXPECT_EQ(MarksDrawn() > 0, c.marked);
        // Each case leaves without its roads, so that their marks cannot count towards the next
        // one.
        Object::DestroyImmediate(&road.gameObject());
        Object::DestroyImmediate(&next.gameObject());
    }
}

TEST_F(SplineTraffic, EveryWayACarOrAPersonComesToBeMarkedShows) {
    // While none is marked the centre asks none of them; each way one of its cars or people comes to be
    // marked must still show, and the marks go again with the flags.
    LookDownTheRoads();
    Road({0, 0, 0}, {0, 0, 20});
    Line(walkPath, {{3, 0, 0}, {3, 0, 10}, {3, 0, 20}});
    Start(kFar, 10, 10);
    ASSERT_FALSE(centre->cars.empty());
    ASSERT_FALSE(centre->peoples.empty());
    // Copies of both lists, so that each case can be undone by putting them back.
    const auto cars = centre->cars;
    const auto peoples = centre->peoples;
    struct Case {
        const char* what;
        std::function<void(SplineTraffic&)> change;
    };
    const Case cases[] = {
        {"a car's flag set", [](SplineTraffic& f) { f.Car(0).SetDebug(true); }},
        {"a person's flag set through its description",
         [](SplineTraffic& f) {
             // As scene data and the playtest driver write it.
             const TypeInfo& type = TypeOf<RoadNPCAI>();
             ReadContext ctx;
             // Writes the flag through the field's reader from JSON, a different way in from the
             // setter used by the other cases.
             type.FindField("debug")->read(type.Cast(&f.Person(0)), Json(true), ctx);
             ASSERT_TRUE(ctx.errors.empty());
         }},
        {"a marked person made from a template and listed",
         [](SplineTraffic& f) {
             f.centre->peoples.emplace_back(Instantiate("MarkedWalker")->GetComponent<RoadNPCAI>());
         }},
        {"a marked person destroyed while another is marked",
         [](SplineTraffic& f) {
             GameObject* other = Instantiate("MarkedWalker");
             f.centre->peoples.emplace_back(other->GetComponent<RoadNPCAI>());
             f.Person(0).SetDebug(true);
             // One marked person goes while another stays marked, so the marks must remain. The
             // destroyed person's entry is still in the list, now referring to nothing.
             Object::DestroyImmediate(other);
         }},
        {"a person marked while out of the list, then listed again",
         [](SplineTraffic& f) {
             // Keeps hold of the person while the list no longer does, so that the flag can be set
             // in between.
             Ref<RoadNPCAI> first = f.centre->peoples.front();
             f.centre->peoples.erase(f.centre->peoples.begin());
             ASSERT_EQ(f.MarksDrawn(), 0u) << "a marked person out of the list is not marked";
             first->SetDebug(true);
             // The flag alone is not enough: marks are drawn only for people in the centre's list.
             ASSERT_EQ(f.MarksDrawn(), 0u);
             f.centre->peoples.insert(f.centre->peoples.begin(), first);
         }},
    };
    ASSERT_EQ(MarksDrawn(), 0u) << "none is marked";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed assertion inside a change leaves only that function, so the clean-up below
        // still runs.
        c.change(*this);
        EXPECT_GT(MarksDrawn(), 0u);
        // Destroys the people that a case added, told apart by not being in the saved list. The
        // test for null skips one that the case has already destroyed.
        for (const Ref<RoadNPCAI>& p : centre->peoples)
            if (p && std::find(peoples.begin(), peoples.end(), p) == peoples.end())
                Object::DestroyImmediate(&p->gameObject());
        centre->cars = cars;
        centre->peoples = peoples;
        // Putting the lists back does not reset the flags, which belong to the cars and people
        // themselves.
        for (const Ref<AICar>& car : cars) car->SetDebug(false);
        for (const Ref<RoadNPCAI>& person : peoples) person->SetDebug(false);
        EXPECT_EQ(MarksDrawn(), 0u) << "the marks go with the flags";
    }
}

/// A car on a long straight road over the ground, the bus a kinematic box on the layer "Vehicle".
struct SplineTrafficKnock : SplineTraffic {
    // Kept as a member because the ramming test turns it off to leave the car without ground.
    GameObject& ground = GameObject::Create("Ground");
    void SetUp() override {
        // A ground of modest size: short casts miss the top of very large boxes.
        ground.transform().SetPosition({60, -0.5f, 0});
        // The box is 1 high and centred at -0.5, so its top is at height 0. It covers x from 40 to
        // 80 and z from -20 to 20.
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};
        // A length of 200 with a spacing of 150 gives one car, at parameter 0.75 plus the 0.01
        // offset. That is x = 52, over the ground.
        Road({-100, 0, 0}, {100, 0, 0});
        bus.SetLayer(LayerMask::NameToLayer("Vehicle"));
        auto& body = bus.AddComponent<Rigidbody>();
        // The test moves the bus itself, and a kinematic body is not pushed back by what it hits.
        body.isKinematic = true;
        bus.AddComponent<BoxCollider>().size = {2.5f, 3, 11};
        // The bus is near enough for the car to drive in full, yet 30 m to the side of its lane.
        // Its box is 3 high, so at 1.5 it just reaches down to the ground.
        Start({0, 1.5f, 30}, 150);
        ASSERT_EQ(centre->cars.size(), 1u);
        t.Run(0.5);
        ASSERT_FALSE(Car(0).isGhost);
        ASSERT_TRUE(Car(0).isRun);
    }
};

TEST_F(SplineTrafficKnock, ACarDrivesItsLaneAndTurnsItsWheels) {
    AICar& car = Car(0);
    const vec3 from = car.transform().position();
    const quat wheel = car.wheels[0]->localRotation();
    t.Run(1);
    const vec3 to = car.transform().position();
    // The road runs along x, so one second of driving shows there as the speed, while z stays on
    // the lane.
    EXPECT_NEAR(to.x - from.x, car.speed, 0.3f);
    EXPECT_NEAR(to.z, 0, 0.05f);
    EXPECT_NEAR(to.y, 0, 0.1f) << "on the ground";
    EXPECT_NE(car.wheels[0]->localRotation(), wheel);
}

TEST_F(SplineTrafficKnock, ARammedCarDriftsOnAndDrivesAgainFourSecondsLaterOnlyOnGround) {
    // The round with ground comes first, because the one without leaves the car stopped and ends
    // the test.
    for (bool groundStays : {true, false}) {
        SCOPED_TRACE(groundStays);
        AICar& car = Car(0);
        car.isRun = true;
        // A restart still pending from an earlier knock could set the car driving in the middle of
        // this round.
        car.CancelInvoke();
        Rigidbody& body = *bus.GetComponent<Rigidbody>();
        // The bus comes from the side into the car.
        const vec3 at = car.transform().position();
        // The bus reaches 5.5 m along z and the car, facing along x, 0.9 m, so 8 m between centres
        // leaves a gap of 1.6 m.
        bus.transform().SetPosition(at + vec3(0, 1.5f, 8));
        t.Frame();
        // At 0.1 m a frame the gap closes in about 16 frames. The limit of 120 ends the loop if no
        // knock ever comes.
        for (int f = 0; f < 120 && car.isRun; ++f) {
            body.MovePosition(bus.transform().position() + vec3(0, 0, -0.1f));
            t.Frame();
        }
        ASSERT_FALSE(car.isRun) << "knocked";
        // Takes the bus out of reach, so that any further movement is the car's own drift.
        bus.transform().SetPosition(at + vec3(0, 1.5f, 40));
        const vec3 hit = car.transform().position();
        // Turned off only after the knock, so that the car has no ground by the time it would
        // drive again.
        if (!groundStays) ground.SetActive(false);
        t.Run(1);
        EXPECT_FALSE(car.isRun);
        const vec3 drift = car.transform().position() - hit;
        // Height is left out, since falling without ground would otherwise count as drift.
        EXPECT_GT(glm::length(vec2(drift.x, drift.z)), 0.3f) << "it drifts on, pushed, not held";
        // Together with the second above this makes 4.2 s, just past the four seconds after which
        // a car on ground drives again.
        t.Run(3.2);
        EXPECT_EQ(car.isRun, groundStays);
        if (!groundStays) {
            ground.SetActive(true);
            return;
        }
        // Back on its road from where it stands.
        car.transform().SetPositionAndRotation({at.x, 0.05f, 0}, EulerToQuat({0, 90, 0}));
        t.Run(0.5);
    }
}

}  // namespace
}  // namespace ct
