// The open world's movement and transform actions.
#include "openworld/tree/shared_kinds.h"
#include "platform/physics/rigidbody.h"
#include "platform/tree/shared_tween.h"
#include "tests/unit/openworld_tasks.h"

namespace ct {

namespace {
// Runs the movement actions inside small behaviour trees and checks the transforms, bodies and
// variables they leave behind. A test hands TaskGame a task as JSON with a set of variables, fills
// the variables with scene objects, calls Tick and reads the result. Where an action starts a
// tween, Tick already answers Success and later calls of Frame carry the motion to its end. These
// variables are shared by several tests, and one that a test leaves unset serves as a missing
// input.
const char* kVars = R"({
    "aim": {"kind": "SharedTransform"}, "target": {"kind": "SharedTransform"},
    "other": {"kind": "SharedTransform"}, "body": {"kind": "SharedGameObject"},
    "list": {"kind": "SharedTransformList"}, "copy": {"kind": "SharedGameObject"},
    "tween": {"kind": "SharedTween"}, "a": {"kind": "SharedVector3"}, "b": {"kind": "SharedVector3"} })";

// Makes a new object on each call, even for a name already in use; the nearest-angle test places
// several called "p".
Transform& Place(const char* name, vec3 at) {
    Transform& t = GameObject::Create(name).transform();
    t.SetPosition(at);
    return t;
}
}  // namespace

TEST(MovementActions, ATaskThatLacksWhatItNeedsAnswersFailure) {
    // Each node lacks something different: a variable nobody fills, a null parent or list, or an
    // object without the component that the task works on.
    const char* nodes[] = {
        R"({"type": "AimToTarget", "aim": {"var": "aim"}, "target": {"var": "target"}})",
        R"({"type": "AimToTarget", "aim": {"var": "aim"}, "target": {"var": "other"}})",  // the tree itself
        R"({"type": "SetParentToself", "target": {"var": "body"}, "parent": null})",
        R"({"type": "SetPositionFromOther", "targetTransFrom": {"var": "aim"}, "other": {"var": "target"}})",
        R"({"type": "SetEasyPatrol", "body": {"var": "copy"}})",
        R"({"type": "SpeedToZero", "body": {"var": "body"}})",
        R"({"type": "BD_GetNestAngleFromTansfroms", "list": {"var": "list"}, "target": {"var": "target"}})",
        R"({"type": "BD_GetNestAngleFromTansfroms", "list": null})",
        R"({"type": "BD_MoveAndLookAtTarget", "target": {"var": "target"}})",
        R"({"type": "GetNextCPoint", "target": {"var": "aim"}, "dir": true, "storetransfrom": {"var": "target"}})",
        R"({"type": "InstanceToTarget", "targetGameObject": {"var": "copy"}})",
    };
    for (const char* node : nodes) {
        SCOPED_TRACE(node);
        TaskGame g(node, kVars);
        g.Var<SharedTransform>("aim") = &Place("aim", {0, 0, 0});
        // Points at the tree's own object, so the second node has both its inputs and must still
        // fail.
        g.Var<SharedTransform>("other") = &g.npc.transform();
        // A bare object without a Rigidbody: SpeedToZero finds its body but has no velocity to
        // change.
        g.Var<SharedGameObject>("body") = &GameObject::Create("body");
        EXPECT_EQ(g.Tick(), TaskStatus::Failure);
    }
}

TEST(MovementActions, AimToTargetMovesByAClampedShareOfTheWay) {
    struct Case {
        float frame;
        vec3 expected;
    };
    // The share of the way is speed times frame time. At 0.2 s it is 10 * 0.2 = 2, cut to 1, so
    // the aim lands on the target plus the offset; at 0.05 s it is 0.5, which is half of (0, 1,
    // 10).
    for (Case c : {Case{0.2f, {0, 1, 10}}, Case{0.05f, {0, 0.5f, 5}}}) {
        TaskGame g(R"({"type": "AimToTarget", "aim": {"var": "aim"}, "target": {"var": "target"},
                       "offset": [0, 1, 0], "speed": 10})",
                   kVars);
        Transform& aim = Place("aim", {0, 0, 0});
        g.Var<SharedTransform>("aim") = &aim;
        g.Var<SharedTransform>("target") = &Place("target", {0, 0, 10});
        EXPECT_EQ(g.Tick(c.frame), TaskStatus::Success);
        EXPECT_NEAR(glm::distance(aim.position(), c.expected), 0, 1e-4f) << c.frame;
    }
}

TEST(MovementActions, NearestAngleAheadPicksTheEarliestOfEqualAngles) {
    struct Case {
        const char* what;
        std::vector<vec3> points;
        int expected;
    };
    // Puts the side points 10 m away at 30 degrees to the left and right of +z, about (±5, 0,
    // 8.66).
    const float s = std::sin(glm::radians(30.f)) * 10, k = std::cos(glm::radians(30.f)) * 10;
    // The middle point is raised by 5 over 10, so it lies about 27 degrees off forward even with
    // its height counted, still less than 30. In the second case the angles are equal and the
    // place in the list decides.
    const Case cases[] = {
        {"ahead wins", {{-s, 0, k}, {0, 5, 10}, {s, 0, k}}, 1},
        {"equal angles: the first", {{s, 0, k}, {-s, 0, k}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TaskGame g(
            R"({"type": "BD_GetNestAngleFromTansfroms", "list": {"var": "list"}, "target": {"var": "target"}})",
            kVars);
        std::vector<Ref<Transform>> list;
        for (vec3 p : c.points) list.push_back(&Place("p", p));
        g.Var<SharedTransformList>("list") = list;
        EXPECT_EQ(g.Tick(), TaskStatus::Success);
        EXPECT_EQ(g.Var<SharedTransform>("target"), list[c.expected]);
    }
}

TEST(MovementActions, MoveAndLookStopsShortOfTheTargetFacingIt) {
    TaskGame g(R"({"type": "BD_MoveAndLookAtTarget", "target": {"var": "target"}, "targetLookAtMe": true})",
               kVars);
    Transform& target = Place("target", {0, 0, 10});
    g.Var<SharedTransform>("target") = &target;
    // Starts a quarter turn away from the target, so that facing it at the end takes a real turn.
    g.npc.transform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(g.Tick(0.1f), TaskStatus::Success);
    // Nine frames make 0.9 s, just short of the 0.95 s needed. The tick's own 0.1 s must not count
    // towards the move, or it would already be over here.
    for (int i = 0; i < 9; ++i) g.Frame(0.1f);
    EXPECT_LT(g.npc.transform().position().z, 9.49f) << "9.5 m at 10 m/s takes 0.95 s";
    g.Frame(0.1f);
    EXPECT_NEAR(glm::distance(g.npc.transform().position(), vec3(0, 0, 9.5f)), 0, 1e-4f);
    // Allows another second for the turns of both objects, which are checked apart from the move.
    for (int i = 0; i < 10; ++i) g.Frame(0.1f);
    EXPECT_NEAR(Angle(g.npc.transform().forward(), vec3(0, 0, 1)), 0, 0.1f);
    EXPECT_NEAR(Angle(target.forward(), vec3(0, 0, -1)), 0, 0.1f) << "the target looks back";
}

TEST(MovementActions, TweensRunOnAfterTheTask) {
    struct Case {
        const char* node;
        vec3 position;
        float yaw;
    };
    // With snap the end point is rounded to whole units, (1.4, 0, 2.6) to (1, 0, 3). The look
    // target lies to the right and 5 m up, and the Y constraint keeps the yaw of 90 and drops the
    // pitch.
    const Case cases[] = {
        {R"({"type": "DOMOVENow", "to": [1.4, 0, 2.6], "time": 1, "snap": true, "storeTweener": {"var": "tween"}})",
         {1, 0, 3},
         0},
        {R"({"type": "DOMOVENow", "to": [1.4, 0, 2.6], "time": 1, "storeTweener": {"var": "tween"}})",
         {1.4f, 0, 2.6f},
         0},
        {R"({"type": "DOLookAtNow", "to": [10, 5, 0], "time": 1, "axisConstraint": "Y", "storeTweener": {"var": "tween"}})",
         {0, 0, 0},
         90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        TaskGame g(c.node, kVars);
        EXPECT_EQ(g.Tick(0.1f), TaskStatus::Success);
        EXPECT_TRUE(g.Var<SharedTween>("tween").IsActive());
        // Makes 1.2 s, enough to finish a tween of 1 s.
        for (int i = 0; i < 12; ++i) g.Frame(0.1f);
        EXPECT_NEAR(glm::distance(g.npc.transform().position(), c.position), 0, 1e-4f);
        EXPECT_NEAR(g.npc.transform().eulerAngles().y, c.yaw, 0.01f);
        EXPECT_NEAR(g.npc.transform().eulerAngles().x, 0, 0.01f) << "turned about the vertical only";
    }
}

TEST(MovementActions, TransformActions) {
    // A sequence stops at the first child that fails, so one Success from Tick vouches for all six
    // steps. This test declares its own variables because "tween" and "list" hold game objects
    // here, one for each copy.
    TaskGame g(R"({"type": "Sequence", "children": [
        {"type": "SetParentToself", "target": {"var": "body"}, "parent": {"var": "copy"}},
        {"type": "SetPositionFromOther", "targetTransFrom": {"var": "aim"}, "other": {"var": "other"}},
        {"type": "SetEasyPatrol", "body": {"var": "body"}, "startpoint": {"var": "a"}, "endPoint": {"var": "b"}, "distance": 4},
        {"type": "InstanceToTarget", "targetGameObject": {"var": "body"}, "storeResult": {"var": "tween"}},
        {"type": "InstanceToTarget", "targetGameObject": {"var": "body"}, "storeResult": {"var": "list"}},
        {"type": "TranslateWithTime", "translation": [0, 0, 2]} ]})",
               R"({"body": {"kind": "SharedGameObject"}, "copy": {"kind": "SharedGameObject"},
                   "aim": {"kind": "SharedTransform"}, "other": {"kind": "SharedTransform"},
                   "a": {"kind": "SharedVector3"}, "b": {"kind": "SharedVector3"},
                   "tween": {"kind": "SharedGameObject"}, "list": {"kind": "SharedGameObject"}})");
    Transform& body = Place("body", {1, 0, 0});
    body.SetEulerAngles({0, 90, 0});
    Transform& parent = Place("parent", {5, 5, 5});
    // Moved and turned away from the origin, so that keeping the body's local values on
    // reparenting would visibly shift and turn it.
    parent.SetEulerAngles({0, 45, 0});
    Transform& aim = Place("aim", {0, 0, 0});
    g.Var<SharedGameObject>("body") = &body.gameObject();
    g.Var<SharedGameObject>("copy") = &parent.gameObject();
    g.Var<SharedTransform>("aim") = &aim;
    g.Var<SharedTransform>("other") = &Place("other", {3, 2, 1});
    g.npc.transform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(g.Tick(0.25f), TaskStatus::Success);
    EXPECT_EQ(body.parent(), &parent);
    EXPECT_NEAR(glm::distance(body.position(), vec3(1, 0, 0)), 0, 1e-4f) << "kept where it was";
    EXPECT_NEAR(glm::distance(body.forward(), vec3(1, 0, 0)), 0, 1e-4f);
    EXPECT_EQ(aim.position(), vec3(3, 2, 1));
    // The two patrol points lie 4 m apart along the body's forward, which is +x after its 90
    // degree turn.
    EXPECT_NEAR(glm::distance(g.Var<SharedVector3>("b") - g.Var<SharedVector3>("a"), vec3(4, 0, 0)), 0,
                1e-4f);
    GameObject* copy = g.Var<SharedGameObject>("tween").get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, g.Var<SharedGameObject>("list").get()) << "a new copy on every tick";
    // The source already sits under its new parent when it is copied, yet the copy stands at the
    // top level in the same world position.
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_NEAR(glm::distance(copy->transform().position(), vec3(1, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(g.npc.transform().position(), vec3(0.5f, 0, 0)), 0, 1e-4f)
        << "2 m/s along its own forward for 0.25 s";
}

}  // namespace ct

namespace ct {

TEST(MovementActions, SpeedToZeroKeepsTheVerticalSpeed) {
    TaskGame g(R"({"type": "SpeedToZero", "body": {"var": "body"}})",
               R"({"body": {"kind": "SharedGameObject"}})");
    auto& body = GameObject::Create("body");
    auto& rb = body.AddComponent<Rigidbody>();
    // With gravity on, the fall would speed up and -4 would no longer show what the task left
    // alone.
    rb.useGravity = false;
    rb.SetVelocity({3, -4, 2});
    g.Var<SharedGameObject>("body") = &body;
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(rb.velocity().x, 0);
    EXPECT_EQ(rb.velocity().z, 0);
    EXPECT_NEAR(rb.velocity().y, -4, 0.01f);
}

}  // namespace ct
