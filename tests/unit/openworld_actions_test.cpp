// The open world's tree actions for states, events, effects and values.
#include "foundation/notification/notification_center.h"
#include "openworld/camera/smooth_follow.h"
#include "openworld/ik/set_ik_position.h"
#include "openworld/tree/shared_kinds.h"
#include "platform/input/controls.h"
#include "platform/pool/object_pool.h"
#include "platform/tree/tree_instance.h"
#include "tests/unit/openworld_tasks.h"

namespace ct {

namespace {
// Starting values shared by most tests here. "out" starts at -7, which no tested task produces, so
// a result that was never written shows up. The entries without a value are set by the test where
// it needs them.
const char* kVars = R"({
    "a": {"kind": "SharedFloat", "value": 1}, "b": {"kind": "SharedFloat", "value": 2},
    "out": {"kind": "SharedFloat", "value": -7}, "wait": {"kind": "SharedFloat", "value": 0.05},
    "v": {"kind": "SharedVector3", "value": [1, 2, 3]}, "t": {"kind": "SharedTransform"},
    "list": {"kind": "SharedTransformList"}, "spawned": {"kind": "SharedGameObject"},
    "fx": {"kind": "SharedGameObject"}, "now": {"kind": "SharedHumanState"},
    "one": {"kind": "SharedString", "value": "first"}, "three": {"kind": "SharedInt", "value": 3} })";

/// A second object whose tree records the events it hears and the arguments they carry.
struct Listener {
    // The tree's instance is used only after SetAsset has succeeded. The callback keeps a
    // reference to heard, so that vector must outlive the tree. The name is kept as a pointer,
    // which is fine for the string literals passed here.
    explicit Listener(const char* name, std::vector<std::string>& heard) : go(GameObject::Create(name)) {
        tree = &go.AddComponent<BehaviorTree>();
        EXPECT_TRUE(tree->SetAsset("BT/t"));
        tree->instance()->AddEventListener([&heard, name](std::string_view event,
                                                          std::span<const std::any> args) {
            // Records the number of arguments, not their values: "other:Hit/1" is the event Hit
            // heard by "other" with one argument.
            heard.push_back(std::string(name) + ":" + std::string(event) + "/" + std::to_string(args.size()));
        });
    }
    GameObject& go;
    BehaviorTree* tree;
};
}  // namespace

// With a = 1, b = 2 and a tick of 0.02 s, Add without the flag gives 1 + 2 * 0.02 = 1.04, and with
// useDeltaTime it gives 1 + 2 = 3. The flag therefore switches the scaling off, and existing trees
// depend on that sense.
TEST(Actions, FloatOperatorScalesTheSecondOperandOnlyWithoutTheFlag) {
    struct Case {
        const char* operation;
        bool useDeltaTime;
        float expected;
    };
    // Only Add and Subtract are scaled. Multiply gives 2 with either flag, and Min and Max without
    // the flag compare the plain 1 and 2: a scaled operand of 0.04 would make them 0.04 and 1.
    const Case cases[] = {
        {"Add", false, 1.04f},  {"Add", true, 3},       {"Subtract", false, 0.96f},
        {"Subtract", true, -1}, {"Multiply", false, 2}, {"Multiply", true, 2},
        {"Divide", true, 0.5f}, {"Min", false, 1},      {"Max", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.useDeltaTime ? " true" : " false"));
        TaskGame g(std::string(R"({"type": "FloatOperatorEx", "float1": {"var": "a"}, "float2": {"var": "b"},
                                   "storeResult": {"var": "out"}, "operation": ")") +
                       c.operation + R"(", "useDeltaTime": )" + (c.useDeltaTime ? "true" : "false") + "}",
                   kVars);
        EXPECT_EQ(g.Tick(0.02f), TaskStatus::Success);
        EXPECT_NEAR(g.Var<SharedFloat>("out"), c.expected, 1e-5f);
    }
    // Division by zero is not caught by the task: 1 / 0 is stored as infinity, and whatever reads
    // the variable has to cope with it.
    TaskGame zero(R"({"type": "FloatOperatorEx", "operation": "Divide", "float1": {"var": "a"}, "float2": 0,
                      "storeResult": {"var": "out"}})",
                  kVars);
    zero.Tick();
    EXPECT_TRUE(std::isinf(zero.Var<SharedFloat>("out")));
}

// Each tick subtracts its time from the variable itself: 0.05 becomes 0.03, 0.01 and then -0.01,
// where the task succeeds. The variable is not reset afterwards, so waiting again needs a new
// value written to it.
TEST(Actions, WaitByFloatCountsItsOwnVariableDown) {
    TaskGame g(R"({"type": "WaitByFloat", "waitTime": {"var": "wait"}})", kVars);
    EXPECT_EQ(g.Tick(0.02f), TaskStatus::Running);
    EXPECT_EQ(g.Tick(0.02f), TaskStatus::Running);
    EXPECT_EQ(g.Tick(0.02f), TaskStatus::Success);
    EXPECT_NEAR(g.Var<SharedFloat>("wait"), -0.01f, 1e-5f);

    TaskGame spent(R"({"type": "WaitByFloat", "waitTime": 0})", kVars);
    EXPECT_EQ(spent.Tick(), TaskStatus::Success) << "a spent wait ends on its first tick";
}

TEST(Actions, VectorPartsAreReadAndReplacedOneByOne) {
    // The chosen parts are written to the same target in turn, so x stores 1 and z then replaces
    // it with 3.
    TaskGame pick(R"({"type": "BD_GetFloatFromVec3", "Vec3": {"var": "v"}, "target": {"var": "out"},
                      "x": true, "z": true})",
                  kVars);
    pick.Tick();
    EXPECT_EQ(pick.Var<SharedFloat>("out"), 3) << "with x and z chosen, z wins";

    TaskGame none(R"({"type": "BD_GetFloatFromVec3", "Vec3": {"var": "v"}, "target": {"var": "out"}})",
                  kVars);
    none.Tick();
    EXPECT_EQ(none.Var<SharedFloat>("out"), -7) << "nothing chosen, nothing written";

    // With useVec false the new value comes from the part's own number, ny, and the parts not
    // chosen keep theirs: (1, 2, 3) becomes (1, 4, 3).
    TaskGame put(
        R"({"type": "SetVector3Only", "toSetVec3": {"var": "v"}, "useVec": false, "y": true, "ny": 4})",
        kVars);
    put.Tick();
    EXPECT_EQ(put.Var<SharedVector3>("v"), vec3(1, 4, 3));

    // Without useVec in the node, the chosen parts are copied from setVec3. Only x and z are
    // chosen, so y stays 2 and the 8 is ignored.
    TaskGame self(R"({"type": "SetVector3Only", "toSetVec3": {"var": "v"}, "setVec3": [9, 8, 7], "x": true,
                      "z": true})",
                  kVars);
    self.Tick();
    EXPECT_EQ(self.Var<SharedVector3>("v"), vec3(9, 2, 7));
}

// The argument list ends at the first gap, because closing the gap would move later arguments to
// the wrong position. A null argument2 drops argument3 as well, and without argument1 nothing is
// sent, though the event itself still arrives.
TEST(Actions, EventToATransformSendsTheArgumentsBeforeTheFirstMissingOne) {
    struct Case {
        const char* arguments;
        const char* heard;
    };
    const Case cases[] = {
        {R"("argument1": {"var": "one"}, "argument2": null, "argument3": {"var": "three"})", "other:Hit/1"},
        {R"("argument1": {"var": "one"}, "argument2": {"var": "three"})", "other:Hit/2"},
        {R"("argument2": {"var": "one"})", "other:Hit/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TaskGame g(std::string(R"({"type": "SendEventToTransForm", "targetTransform": {"var": "t"},
                                   "eventName": "Hit", )") +
                       c.arguments + "}",
                   kVars);
        std::vector<std::string> heard;
        Listener other("other", heard);
        g.Var<SharedTransform>("t") = &other.go.transform();
        EXPECT_EQ(g.Tick(), TaskStatus::Success);
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
    TaskGame lost(R"({"type": "SendEventToTransForm", "targetTransform": {"var": "t"}, "eventName": "Hit"})",
                  kVars);
    // A target without a behavior tree fails the task, unlike the list form in the next test,
    // which passes over such a transform.
    lost.Var<SharedTransform>("t") = &GameObject::Create("no tree").transform();
    EXPECT_EQ(lost.Tick(), TaskStatus::Failure);
}

TEST(Actions, EventToAListSkipsTransformsWithoutATreeAndKeepsTheOrder) {
    TaskGame g(R"({"type": "SendEventToTrList", "list": {"var": "list"}, "eventName": "Wave",
                   "argument1": {"var": "one"}})",
               kVars);
    std::vector<std::string> heard;
    Listener first("first", heard);
    GameObject& bare = GameObject::Create("bare");
    Listener third("third", heard);
    // The bare object stands in the middle to show that it neither ends the loop nor changes the
    // order of the others.
    g.Var<SharedTransformList>("list") = {&first.go.transform(), &bare.transform(), &third.go.transform()};
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(heard, (std::vector<std::string>{"first:Wave/1", "third:Wave/1"}));
    EXPECT_EQ(g.game.LogCount("bare"), 1) << "the one-argument form names every receiver";

    // An empty list is not a failure: there is nobody to tell and the task succeeds.
    TaskGame empty(R"({"type": "SendEventToTrList", "list": {"var": "list"}, "eventName": "Wave"})", kVars);
    EXPECT_EQ(empty.Tick(), TaskStatus::Success);
}

// The task fails if either the pool or the effect object is missing, and succeeds only with both.
// Each part builds its own TaskGame, so a pool from one part is not there to help the next.
TEST(Actions, HitEffectNeedsANamedPoolAndATemplate) {
    const std::map<std::string, std::string> files = {{"resources/Effects/Puff.json", R"({"name": "Puff"})"}};
    const char* node =
        R"({"type": "AddShotHitEffect", "poolName": "EffectPool", "spawnGameObject": {"var": "fx"},
                          "spawnPositionOffset": [4, 5, 6], "spawnNormalOffset": [0, 0, -1],
                          "spawnedGameObject": {"var": "spawned"}})";
    {
        TaskGame g(node, kVars, files);
        g.Var<SharedGameObject>("fx") = &GameObject::Create("Puff");
        EXPECT_EQ(g.Tick(), TaskStatus::Failure) << "no pool of that name";
        EXPECT_EQ(g.Var<SharedGameObject>("spawned").get(), nullptr);
    }
    auto withPool = []() -> ObjectPool& {
        auto& pool = GameObject::Create("EffectPool").AddComponent<ObjectPool>();
        // The pool's item is made from the resource file, while "fx" holds a separate scene
        // object. What they have in common is the name "Puff", so the names must match for the
        // effect to be found.
        pool.items.push_back({"Puff", TemplateRef{"Effects/Puff"}});
        return pool;
    };
    {
        TaskGame g(node, kVars, files);
        withPool();
        EXPECT_EQ(g.Tick(), TaskStatus::Failure) << "no template";
    }
    TaskGame g(node, kVars, files);
    ObjectPool& pool = withPool();
    g.Var<SharedGameObject>("fx") = &GameObject::Create("Puff");
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    GameObject* fx = g.Var<SharedGameObject>("spawned").get();
    ASSERT_NE(fx, nullptr);
    // The effect must come from the pool and be counted as spawned there, not be a loose copy of
    // the scene object.
    EXPECT_TRUE(pool.IsSpawned(fx->transform()));
    // No base position or normal is given, so the offsets stand alone: the effect lands at (4, 5,
    // 6) and faces along (0, 0, -1).
    EXPECT_EQ(fx->transform().position(), vec3(4, 5, 6)) << "the offset is the position";
    EXPECT_NEAR(glm::distance(fx->transform().forward(), vec3(0, 0, -1)), 0, 1e-5f);
}

TEST(Actions, StateChangeAndNotificationActInTheTick) {
    TaskGame g(R"({"type": "Sequence", "children": [
                   {"type": "ChangeHumanState", "nowState": {"var": "now"}, "newState": "持枪"},
                   {"type": "PostNotification", "messName": "ChangeToGunMode"}]})",
               kVars);
    // One tick has to run both children, so neither the state change nor the notification may
    // report Running. The state is written in the tree by its name and has to arrive as the
    // matching enum value.
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(g.Var<SharedHumanState>("now"), StateEnum::HumanState::持枪);
    EXPECT_EQ(g.game.LogCount("ChangeToGunMode"), 1) << "posted on the scene's centre within the tick";
}

}  // namespace ct

namespace ct {

// The subtree declares its own "out" without a value, yet the 5 it stores replaces the outer
// tree's -7, so variables of the same name are joined. The node succeeds within the tick in which
// its subtree finishes.
TEST(Actions, PeopleTreeRunsItsTreesInItsPlace) {
    TaskGame g(R"({"type": "PeopleTreeEx", "trees": ["BT/sub"], "Body": {"var": "fx"}})", kVars,
               {{"resources/BT/sub.json", R"({"variables": {"out": {"kind": "SharedFloat"}},
                   "nodes": [{"type": "SetFloat", "value": 5, "storeResult": {"var": "out"}}]})"}});
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(g.Var<SharedFloat>("out"), 5) << "the subtree shares the tree's variable";
}

}  // namespace ct

namespace ct {

TEST(Actions, ValueStepsStopAtTheirTargetAndCopeWithCoincidentPoints) {
    // A step is Speed times the tick: 10 * 0.05 = 0.5 takes "a" from 1 to 1.5. At speed 100 the
    // step of 5 would reach 6, so the value is held at the target, 2.
    TaskGame toward(
        R"({"type": "BD_FloatMoveToward", "Speed": 10, "ChangedTarget": {"var": "a"}, "Target": {"var": "b"}})",
        kVars);
    toward.Tick(0.05f);
    EXPECT_NEAR(toward.Var<SharedFloat>("a"), 1.5f, 1e-5f);
    TaskGame past(
        R"({"type": "BD_FloatMoveToward", "Speed": 100, "ChangedTarget": {"var": "a"}, "Target": {"var": "b"}})",
        kVars);
    past.Tick(0.05f);
    EXPECT_EQ(past.Var<SharedFloat>("a"), 2) << "never past the target";

    // Both ends are the same object, so the difference has no length and normalising it would give
    // NaN. The task must write zero instead, replacing the (1, 2, 3) that "v" starts with.
    TaskGame dir(
        R"({"type": "GetDirFromFireDate", "target": {"var": "t"}, "original": {"var": "fx"}, "dir": {"var": "v"}})",
        kVars);
    GameObject& from = GameObject::Create("from");
    dir.Var<SharedGameObject>("fx") = &from;
    dir.Var<SharedTransform>("t") = &from.transform();
    dir.Tick();
    EXPECT_EQ(dir.Var<SharedVector3>("v"), vec3(0)) << "the same point: no direction";

    TaskGame axis(R"({"type": "InputAxieUpdate", "inputValue": {"var": "out"}, "inputAxis": "Horizontal"})",
                  kVars);
    VirtualInput::SetAxis("Horizontal", -0.5f);
    axis.Tick();
    EXPECT_EQ(axis.Var<SharedFloat>("out"), -0.5f);
}

// The task clears two references: the hand's target, so that the hand no longer reaches for the
// grip, and the tree's variable for the gun. The gun object is neither destroyed nor switched off,
// so other holders can go on using it.
TEST(Actions, EmptyingTheGunLetsTheHandGo) {
    TaskGame g(R"({"type": "SetGameObjectEmpty", "gameObj": {"var": "fx"}, "ik": {"var": "ik"}})",
               R"({"fx": {"kind": "SharedGameObject"}, "ik": {"kind": "SharedObject"}})");
    auto& hand = g.npc.AddComponent<SetIKPosition>();
    hand.target = &GameObject::Create("grip").transform();
    GameObject& gun = GameObject::Create("gun");
    g.Var<SharedGameObject>("fx") = &gun;
    // The variable is of the general object kind, so the component is stored as a plain Object and
    // the task has to find the SetIKPosition in it.
    g.Var<SharedObject>("ik") = Ref<Object>(&hand);
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(hand.target.get(), nullptr);
    EXPECT_EQ(g.Var<SharedGameObject>("fx").get(), nullptr);
    EXPECT_TRUE(gun.activeSelf()) << "the object itself is left alone";
}

}  // namespace ct

namespace ct {
namespace {

TEST(Actions, CameraTasksSwitchPresetsAndSetTheHeightAroundItsMiddle) {
    // The order of the children decides the result. The first sets the height to 1.5, then the
    // "Car" preset brings its own height of 3. Swapped, the camera would end at 1.5.
    TaskGame g(R"({"type": "Sequence", "children": [
                    {"type": "SetQervCameraHeight", "camera": {"var": "cam"}, "heightValue": 0.25,
                     "centerHeight": 2, "range": 1},
                    {"type": "QervCameraChange", "camera": {"var": "cam"}, "cameraName": "Car"}]})",
               R"({"cam": {"kind": "SharedGameObject"}})");
    auto& camera = GameObject::Create("Camera").AddComponent<SmoothFollow>();
    SmoothFollowData car;
    car.name = "Car";
    car.height = 3;
    // The list takes a copy, so the preset's name and height have to be filled in before this.
    camera.cameraList.push_back(car);
    g.Var<SharedGameObject>("cam") = Ref<GameObject>(&camera.gameObject());
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(camera.cameraName, "Car");
    EXPECT_FLOAT_EQ(camera.height, 3) << "the preset switched after the height was set";

    TaskGame none(R"({"type": "QervCameraChange", "camera": {"var": "cam"}, "cameraName": "Car"})",
                  R"({"cam": {"kind": "SharedGameObject"}})");
    EXPECT_EQ(none.Tick(), TaskStatus::Failure) << "no camera to switch";
}

TEST(Actions, CameraHeightFollowsTheValue) {
    TaskGame g(R"({"type": "SetQervCameraHeight", "camera": {"var": "cam"}, "heightValue": 0.25,
                   "centerHeight": 2, "range": 1})",
               R"({"cam": {"kind": "SharedGameObject"}})");
    auto& camera = GameObject::Create("Camera").AddComponent<SmoothFollow>();
    g.Var<SharedGameObject>("cam") = Ref<GameObject>(&camera.gameObject());
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    // The value 0.25 lies a quarter of the way from 1 to 3, the ends given by centerHeight 2 minus
    // and plus range 1: 1 + 0.25 * 2 = 1.5.
    EXPECT_FLOAT_EQ(camera.height, 1.5f);
}

}  // namespace
}  // namespace ct
