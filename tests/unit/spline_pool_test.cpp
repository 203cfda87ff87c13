// Splines (distances, moves, editing) and named object pools.
#include <gtest/gtest.h>

#include "career/traffic/traffic_point_info.h"
#include "platform/pool/object_pool.h"
#include "platform/spline/spline.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Builds small splines in code and checks their measures, moves and edits, then the choice of a
// following road and the limits of an object pool. The helper makes a new object for each spline
// and returns a reference into the scene, so a running test app must exist before it is called.
// Parameters run from 0 to 1 over the whole spline, while distances are in world units, and
// several tests convert between the two. The pool test writes its own template files and starts
// the app on them.
Spline& MakeSpline(std::vector<vec3> points, SplineInterpolation kind = SplineInterpolation::Linear,
                   bool closed = false) {
    auto& spline = GameObject::Create("Road").AddComponent<Spline>();
    spline.interpolation = kind;
    spline.closed = closed;
    spline.AppendControlPoints(points);
    return spline;
}

TEST(Spline, DistancesParametersAndMoves) {
    TestApp t;
    // Two legs of 10 units with a corner between them, so a quarter of the parameter is 5 units
    // and every expected value can be worked out by hand.
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    EXPECT_FLOAT_EQ(s.length(), 20);
    EXPECT_FLOAT_EQ(s.ParameterToDistance(0.25f), 5);
    EXPECT_FLOAT_EQ(s.DistanceToParameter(15), 0.75f);
    // 0.75 of 20 is 15 units: 10 up to the corner and 5 along x, where the tangent already points
    // along the second leg.
    EXPECT_NEAR(glm::distance(s.GetPosition(0.75f), vec3(5, 0, 10)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(s.GetTangent(0.75f), vec3(1, 0, 0)), 0, 1e-4f);
    auto points = s.ControlPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1]->distance(), 10);
    EXPECT_EQ(points[1]->NextSegment(), points[2]);
    EXPECT_EQ(points[2]->NextSegment(), nullptr) << "an open spline ends";
    EXPECT_EQ(points[0]->spline(), &s);

    float param = 0.9f;
    // 0.9 is 18 units, and 4 more make 22. Clamping stops at 20, parameter 1, while looping below
    // keeps the 2 units over, parameter 0.1.
    s.MoveByDistance(param, 4, +1, SplineEnd::Clamp);
    EXPECT_FLOAT_EQ(param, 1);
    param = 0.9f;
    s.MoveByDistance(param, 4, +1, SplineEnd::Loop);
    EXPECT_NEAR(param, 0.1f, 1e-5f);
    param = 0.1f;
    // 0.1 is 2 units, so moving back by 2 ends exactly at the start.
    vec3 p = s.MoveByDistance(param, 2, -1, SplineEnd::Clamp);
    EXPECT_FLOAT_EQ(param, 0);
    EXPECT_EQ(p, vec3(0, 0, 0));
}

TEST(Spline, CurvesPassThroughTheirPointsAndClosedOnesWrap) {
    TestApp t;
    Spline& s =
        MakeSpline({{0, 0, 0}, {10, 0, 5}, {20, 0, 0}, {10, 0, -5}}, SplineInterpolation::CatmullRom, true);
    for (auto* cp : s.ControlPoints()) {
        vec3 at = s.GetPosition(s.DistanceToParameter(cp->distance()));
        EXPECT_NEAR(glm::distance(at, cp->transform().position()), 0, 0.05f);
    }
    EXPECT_NEAR(glm::distance(s.GetPosition(1), s.GetPosition(0)), 0, 1e-3f) << "a closed spline comes back";
    EXPECT_EQ(s.ControlPoints().back()->NextSegment(), s.ControlPoints().front());
    // The four straight sides measure about 11.18 each, 44.7 together, and a curve through the
    // same points cannot be shorter. The bound leaves room for measuring the curve in steps.
    EXPECT_GT(s.length(), 40);
}

TEST(Spline, EditingControlPoints) {
    TestApp t;
    Spline& s = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    auto& mid = s.InsertControlPointAfter(*s.ControlPoints()[0]);
    EXPECT_NEAR(glm::distance(mid.transform().position(), vec3(0, 0, 5)), 0, 1e-4f)
        << "halfway along its segment";
    EXPECT_EQ(s.ControlPoints()[1], &mid);
    // With no point to insert before, the new one goes to the front of the spline.
    auto& first = s.InsertControlPointBefore(nullptr);
    EXPECT_EQ(s.ControlPoints()[0], &first);
    EXPECT_EQ(s.controlPointCount(), 4);
    s.DeleteControlPoint(mid);
    EXPECT_EQ(s.controlPointCount(), 3);
    // Moving a point reshapes the spline by the next frame.
    s.ControlPoints().back()->transform().SetPosition({0, 0, 20});
    t.Frame();
    // The last point is now 20 from the old first one, so the total is 20 only if the point added
    // in front lies on that old first point and adds no length.
    EXPECT_FLOAT_EQ(s.length(), 20);
}

TEST(Spline, DegenerateSplinesDoNotFail) {
    TestApp t;
    Spline& none = MakeSpline({});
    EXPECT_EQ(none.length(), 0);
    float param = 0.5f;
    // Looping on a spline of no length has nothing to wrap around, and the call must still return.
    none.MoveByDistance(param, 3, 1, SplineEnd::Loop);
    EXPECT_EQ(none.LastVisibleControlPoint(), nullptr);
    Spline& one = MakeSpline({{1, 2, 3}});
    // A single point answers for every parameter.
    EXPECT_EQ(one.GetPosition(0.7f), vec3(1, 2, 3));
}

TEST(TrafficPointInfo, PicksOneOfTheFollowingRoadsOrNone) {
    TestApp t;
    Spline& road = MakeSpline({{0, 0, 0}, {0, 0, 10}});
    Spline& left = MakeSpline({{0, 0, 10}, {-10, 0, 10}});
    Spline& right = MakeSpline({{0, 0, 10}, {10, 0, 10}});
    auto& info = road.LastVisibleControlPoint()->gameObject().AddComponent<TrafficPointInfo>();
    EXPECT_EQ(info.GetNextPath(), nullptr) << "a road with no successor leads nowhere";
    info.nextSegments = {left.ControlPoints()[0], right.ControlPoints()[0]};
    bool sawLeft = false, sawRight = false;
    // With an even pick between two roads, 64 draws miss one of them with a chance of about 1 in
    // 2^63, so the test does not fail by luck.
    for (int i = 0; i < 64; ++i) {
        Spline* next = info.GetNextPath();
        ASSERT_TRUE(next == &left || next == &right);
        (next == &left ? sawLeft : sawRight) = true;
    }
    EXPECT_TRUE(sawLeft && sawRight);
    // The list still has its two entries after this, but the points they refer to are gone, so the
    // pick must look past dead entries and not just at the size of the list.
    Object::DestroyImmediate(&left.gameObject());
    Object::DestroyImmediate(&right.gameObject());
    EXPECT_EQ(info.GetNextPath(), nullptr) << "a following road that is gone is no way on";
}

TEST(ObjectPool, SpawnsReusesLimitsAndReturns) {
    TempAssets assets({{"resources/People/NPC1.json", R"({ "name": "NPC1", "tag": "People" })"},
                       {"resources/People/readme.txt", "pool templates"}});
    // The app reads its files from this folder, so the templates are written before it starts and
    // outlive it.
    TestApp t(assets.root);
    auto& go = GameObject::Create("NPCPool");
    // The pool is filled in while its object is inactive, so that its start on activation already
    // finds the item and can preload it.
    go.SetActive(false);
    auto& pool = go.AddComponent<ObjectPool>();
    // Two copies are made ahead and three may be in use at once. Spawning goes by the bare name
    // NPC1, without the folder.
    pool.items.push_back({"", {"People/NPC1"}, 2, 3});
    go.SetActive(true);
    ASSERT_EQ(ObjectPool::Find("NPCPool"), &pool);
    EXPECT_FALSE(ObjectPool::Exists("WeaponPool"));
    EXPECT_EQ(go.transform().childCount(), 2) << "preloaded, inactive";

    Transform* a = pool.Spawn("NPC1", {1, 0, 0}, quat(1, 0, 0, 0));
    Transform* b = pool.Spawn("NPC1", {2, 0, 0}, quat(1, 0, 0, 0));
    Transform* c = pool.Spawn("NPC1", {3, 0, 0}, quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(pool.Spawn("NPC1"), nullptr) << "the limit holds";
    // The third spawn found no spare copy and made one, while the refused fourth left nothing
    // behind.
    EXPECT_EQ(go.transform().childCount(), 3);
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_EQ(a->position(), vec3(1, 0, 0));
    EXPECT_EQ(a->gameObject().tag(), "People");

    EXPECT_TRUE(pool.Despawn(*b));
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(pool.IsSpawned(*b));
    // Two copies are out and the limit is three, so a new object would also be allowed. The same
    // pointer shows that the returned copy is preferred.
    EXPECT_EQ(pool.Spawn("NPC1", {5, 0, 0}, quat(1, 0, 0, 0)), b) << "a returned object is used again";
    pool.DespawnAll();
    EXPECT_TRUE(pool.Spawned().empty());
    EXPECT_EQ(pool.Spawn("Nobody"), nullptr);
    auto& stranger = GameObject::Create("Stranger");
    // An object that the pool did not make is refused.
    EXPECT_FALSE(pool.Despawn(stranger.transform()));
}

}  // namespace
}  // namespace ct
