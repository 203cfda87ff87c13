// The open world's tree conditions.
#include "openworld/tree/shared_kinds.h"
#include "platform/animation/animator.h"
#include "platform/animation/library.h"
#include "platform/input/controls.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/tree/line_of_sight.h"
#include "tests/unit/openworld_tasks.h"

namespace ct {

namespace {
// Only "state", "car" and "tag" carry a value. The object, gun and transform variables are
// declared but unset, so a node that names one gets an empty reference until a test assigns it.
const char* kVars = R"({
    "state": {"kind": "SharedHumanState", "value": "持枪"}, "car": {"kind": "SharedCarStateVariable", "value": "停止"},
    "gun": {"kind": "SharedGunData"}, "obj": {"kind": "SharedGameObject"}, "any": {"kind": "SharedObject"},
    "target": {"kind": "SharedTransform"}, "speed": {"kind": "SharedFloat"},
    "list": {"kind": "SharedTransformList"}, "tag": {"kind": "SharedString", "value": "Enemy"},
    "found": {"kind": "SharedTransform"} })";

/// A task made outside a tree, its fields read from JSON, for what a tree run cannot show: contacts
/// reach only running tasks, and a condition ends in the tick it starts.
std::unique_ptr<Task> Make(const char* type, const Json& fields) {
    const TaskType* t = TaskType::Find(type);
    auto task = t->Create();
    // Read errors gather here, so a value that does not fit its field fails the calling test at
    // the check below.
    ReadContext ctx;
    // Fields are looked up by the names used in tree JSON, and each reader gets the pointer that
    // cast_ makes from the base Task, not the base pointer itself.
    for (auto& [name, value] : fields.items()) t->FindField(name)->read(t->cast_(task.get()), value, ctx);
    EXPECT_TRUE(ctx.errors.empty());
    return task;
}
// Reads a field back through the same type description that Make writes with. The any_cast needs
// the exact Var<K>: asking with a K other than the field's own kind throws std::bad_any_cast, it
// does not convert.
template <class K>
typename K::ValueType FieldValue(Task& task, const char* name) {
    const TaskType& t = task.type();
    return std::any_cast<Var<K>>(t.FindField(name)->get(t.cast_(&task))).Value();
}
}  // namespace

// Each row is a tree of one node that gets a single tick. The rows pin down what a condition
// answers when its input is unset, null or an empty list, which differs from task to task, so a
// new default in one of them shows up here.
TEST(Conditions, AnswerByStateValueAndWhatIsMissing) {
    struct Case {
        const char* node;
        TaskStatus expected;
    };
    const TaskStatus S = TaskStatus::Success, F = TaskStatus::Failure;
    // An unset gun record is not an empty magazine (IsGunBulletEmpty fails), while an unset gun
    // object does count as no gun (IsGunEmpty succeeds). For RigiBodySpeedCompare a speed of 0
    // would satisfy "LessThan 1", so its Failure shows that a missing target is not treated as a
    // body at rest.
    const Case cases[] = {
        {R"({"type": "HumanStateDetect", "nowState": {"var": "state"}, "detectList": ["死亡", "持枪"]})", S},
        {R"({"type": "HumanStateDetect", "nowState": {"var": "state"}, "detectList": ["正常"]})", F},
        {R"({"type": "HumanStateDetect", "nowState": {"var": "state"}, "detectList": []})", F},
        {R"({"type": "HumanStateDetect", "nowState": null, "detectList": ["正常"]})", F},
        {R"({"type": "CarStateDetect", "nowState": {"var": "car"}, "detectList": ["停止"]})", S},
        {R"({"type": "CarStateDetect", "nowState": {"var": "car"}, "detectList": ["行驶", "摧毁"]})", F},
        {R"({"type": "IsGunBulletEmpty", "gundata": {"var": "gun"}})", F},
        {R"({"type": "IsGunEmpty", "gun": {"var": "obj"}})", S},
        {R"({"type": "ObjectIsEmpty", "obj": {"var": "obj"}})", S},
        {R"({"type": "IsObjectNullOrEmpty", "specifiedObject": {"var": "any"}})", S},
        {R"({"type": "IsObjectNullOrEmpty", "specifiedObject": null, "needEmpty": false})", F},
        {R"({"type": "IsButtonClick"})", S},
        {R"({"type": "SphereDetectionList"})", S},
        {R"({"type": "BD_PunchMessDetect"})", S},
        {R"({"type": "GetETButton"})", F},
        {R"({"type": "CanShotDetect", "target": {"var": "obj"}})", F},
        {R"({"type": "HumanStateDetectFromOther", "target": {"var": "target"}, "valueName": "当前的状态"})",
         F},
        {R"({"type": "IsGunCanShot", "gun": {"var": "obj"}})", F},
        {R"({"type": "BD_NowIsTheState", "state": "Walk"})", F},
        {R"({"type": "RigiBodySpeedCompare", "target": {"var": "obj"}, "operation": "LessThan", "float2": 1})",
         F},
        {R"({"type": "WithInDistanceWithTarget", "magnitude": 5, "foundObject": {"var": "target"}})", F},
        {R"({"type": "WithInDistancList", "magnitude": 5, "objects": null, "objectTag": "Enemy"})", F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // A new game for each row, so no variable or finished tree carries over from the row
        // before.
        TaskGame g(c.node, kVars);
        EXPECT_EQ(g.Tick(), c.expected);
    }
}

// Two sources of ammunition are kept apart: IsGunBulletEmpty reads the bullet count of the gun
// record, IsGunCanShot reads the variables of the behavior tree on the gun object. The number left
// in "n" tells which branch of the Selector won.
TEST(Conditions, GunsByTheirRecordTheirTreeAndTheirActiveFlag) {
    // Order decides here: the Selector stops at the first branch that succeeds. A record with 0
    // bullets therefore answers 1 even when the gun's tree would allow a shot, and the last SetInt
    // is reached when both conditions fail.
    TaskGame g(
        R"({"type": "Selector", "children": [
        {"type": "Sequence", "children": [{"type": "IsGunBulletEmpty", "gundata": {"var": "gun"}},
                                           {"type": "SetInt", "value": 1, "storeResult": {"var": "n"}}]},
        {"type": "Sequence", "children": [{"type": "IsGunCanShot", "gun": {"var": "obj"}},
                                           {"type": "SetInt", "value": 2, "storeResult": {"var": "n"}}]},
        {"type": "SetInt", "value": 3, "storeResult": {"var": "n"}} ]})",
        R"({"gun": {"kind": "SharedGunData"}, "obj": {"kind": "SharedGameObject"}, "n": {"kind": "SharedInt"}})",
        {{"resources/BT/gun.json", R"({"variables": {"是否可以射击": {"kind": "SharedBool"},
                                                            "弹药数": {"kind": "SharedInt"}}, "nodes": [{"type": "Idle"}]})"}});
    auto& gunObject = GameObject::Create("gun");
    auto& gunTree = gunObject.AddComponent<BehaviorTree>();
    // The path leaves out "resources/" and ".json"; it must match the file handed to the game
    // above, or the gun has no variables to ask for.
    ASSERT_TRUE(gunTree.SetAsset("BT/gun"));
    auto record = std::make_shared<QDXGunsData>();
    // The variable shares this record with the test, so setting record->bullet in the loop is seen
    // by the tree without assigning the variable again.
    g.Var<SharedGunData>("gun") = record;
    g.Var<SharedGameObject>("obj") = &gunObject;
    // One tree serves all the rows, so it has to begin again after each completed run.
    g.Tree().restartWhenComplete = true;
    struct Case {
        int bullets;
        bool may;
        int rounds;
        int answer;  ///< 1: no bullets; 2: may shoot; 3: neither
    };
    // Traced: 0 bullets gives 1 before the gun's tree matters; 3 bullets with permission but 0
    // rounds gives 3; the same with 1 round gives 2; 1 round without permission gives 3. So
    // shooting needs both the flag and a round.
    for (Case c : {Case{0, true, 5, 1}, Case{3, true, 0, 3}, Case{3, true, 1, 2}, Case{3, false, 1, 3}}) {
        record->bullet = c.bullets;
        gunTree.SetVariableValue("是否可以射击", c.may);
        gunTree.SetVariableValue("弹药数", c.rounds);
        // Cleared so that an answer left by the previous row cannot pass for this one.
        g.Var<SharedInt>("n") = 0;
        g.Tick();
        g.Tick();
        EXPECT_EQ(g.Var<SharedInt>("n"), c.answer) << c.bullets << " " << c.may << " " << c.rounds;
    }
}

// The task looks up a variable by name in the tree of another object. A state that is in
// detectList succeeds; a variable of another kind fails quietly; a name that does not exist fails
// and also writes a log line.
TEST(Conditions, AnotherObjectsStateByTheNameOfItsVariable) {
    struct Case {
        const char* valueName;
        TaskStatus expected;
    };
    for (Case c : {Case{"当前的状态", TaskStatus::Success}, Case{"生命值", TaskStatus::Failure},
                   Case{"nothing", TaskStatus::Failure}}) {
        SCOPED_TRACE(c.valueName);
        // This text goes through fmt::format, so each literal JSON brace is doubled and the single
        // pair takes the variable's name.
        TaskGame g(fmt::format(R"({{"type": "HumanStateDetectFromOther", "target": {{"var": "target"}},
                                    "valueName": "{}", "detectList": ["死亡"]}})",
                               c.valueName),
                   kVars,
                   {{"resources/BT/other.json",
                     R"({"variables": {"当前的状态": {"kind": "SharedHumanState", "value": "死亡"},
                                       "生命值": {"kind": "SharedInt", "value": 5}}, "nodes": [{"type": "Idle"}]})"}});
        auto& other = GameObject::Create("other");
        ASSERT_TRUE(other.AddComponent<BehaviorTree>().SetAsset("BT/other"));
        g.Var<SharedTransform>("target") = &other.transform();
        EXPECT_EQ(g.Tick(), c.expected);
        // Separates the two failures: the integer variable exists and logs nothing, the unknown
        // name logs once.
        EXPECT_EQ(g.game.LogCount("npc"), std::string_view(c.valueName) == "nothing" ? 1 : 0)
            << "a missing variable names the asking tree's object";
    }
}

TEST(Conditions, AnimatorStateBodySpeedButtonAndLayer) {
    // "Walk" is the sole state of the sole layer, so the animator is in it without any transition
    // or parameter being set.
    TaskGame g(R"({"type": "BD_NowIsTheState", "state": "Walk", "layer": 0})", kVars,
               {{"resources/Anim/Test.json",
                 R"({ "layers": [ { "name": "Base", "states": [ { "name": "Walk" } ] } ] })"},
                {"resources/Anim/Rigs/Human.json", R"({ "bones": [ { "name": "Hips" } ] })"}});
    GameObject::Create("Model", &g.npc.transform())
        .AddComponent<Skeleton>()
        .Build(g.game.app.Get<AnimationLibrary>().LoadRig("Anim/Rigs/Human"));
    auto& animator = g.npc.AddComponent<Animator>();
    animator.SetGraph(g.game.app.Get<AnimationLibrary>().LoadGraph("Anim/Test"));
    EXPECT_EQ(g.Tick(), TaskStatus::Success);

    struct Case {
        const char* operation;
        float threshold;
        TaskStatus expected;
    };
    // The body moves at 6, so against 5 "GreaterThan" holds and "LessThanOrEqualTo" does not;
    // against 6 "EqualTo" holds and "NotEqualTo" does not.
    for (Case c :
         {Case{"GreaterThan", 5, TaskStatus::Success}, Case{"LessThanOrEqualTo", 5, TaskStatus::Failure},
          Case{"EqualTo", 6, TaskStatus::Success}, Case{"NotEqualTo", 6, TaskStatus::Failure}}) {
        SCOPED_TRACE(c.operation);
        TaskGame s(
            fmt::format(R"({{"type": "RigiBodySpeedCompare", "operation": "{}", "float1": {{"var": "speed"}},
                                    "float2": {}, "target": {{"var": "obj"}}}})",
                        c.operation, c.threshold),
            kVars);
        auto& body = GameObject::Create("body");
        auto& rb = body.AddComponent<Rigidbody>();
        // Gravity would add a downward part to the velocity, and the speed would no longer be
        // exactly 6 for the equality rows.
        rb.useGravity = false;
        rb.SetVelocity({0, 0, 6});
        s.Var<SharedGameObject>("obj") = &body;
        EXPECT_EQ(s.Tick(), c.expected);
        // float1 is an output: the measured speed is stored there whether the comparison succeeds
        // or fails.
        EXPECT_NEAR(s.Var<SharedFloat>("speed"), 6, 1e-3f);
    }

    TaskGame b(R"({"type": "GetETButton", "buttonName": "Fire1"})");
    // The button is registered under the name the node asks for before it is pressed.
    VirtualInput::RegisterVirtualButton(std::make_shared<VirtualButton>("Fire1"));
    VirtualInput::SetButtonDown("Fire1");
    EXPECT_EQ(b.Tick(), TaskStatus::Success);

    TaskGame l(R"({"type": "CanShotDetect", "target": {"var": "obj"}})", kVars);
    auto& person = GameObject::Create("person");
    l.Var<SharedGameObject>("obj") = &person;
    EXPECT_EQ(l.Tick(), TaskStatus::Failure);
    LayerMask::SetLayerName(9, "People");
    person.SetLayer(LayerMask::NameToLayer("People"));
    // The first tick ended the tree's run with Failure. Restart begins a new one, in which the
    // changed layer is read.
    l.Tree().Restart();
    EXPECT_EQ(l.Tick(), TaskStatus::Success) << "a target on the People layer may be shot";
}

// Contacts are passed to the tasks by hand, with OnUpdate and OnEnd called in the order a tree
// would use. A matching contact is held until OnEnd, whatever touches the trigger afterwards.
TEST(Conditions, TriggerContactsByTagRememberedUntilTheEnd) {
    TaskGame g("{\"type\": \"Idle\"}");
    // Makes an object whose name and tag are both the given text and returns its collider, the
    // form in which contacts arrive.
    auto contact = [](const char* tag) -> Collider& {
        auto& o = GameObject::Create(tag);
        o.SetTag(tag);
        return o.AddComponent<BoxCollider>();
    };
    Collider &player = contact("Player"), &npc = contact("NPC");
    // With isInv the list names the tags that do not count: a "Player" contact leaves the task
    // failing and an "NPC" contact makes it succeed.
    auto enter =
        Make("HasEnterTriggerByTags",
             Json::parse(
                 R"({"tag": ["Player"], "isInv": true, "otherGameObject": {"kind": "SharedGameObject"}})"));
    enter->OnTriggerEnter(player);
    EXPECT_EQ(enter->OnUpdate(), TaskStatus::Failure) << "inverted: the tag no longer matches";
    auto& lines = g.game.app.log.Lines();
    // Guards the size() - 2 index below.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "fgfdg");
    EXPECT_EQ(lines.back().text, "False");
    enter->OnTriggerEnter(npc);
    EXPECT_EQ(enter->OnUpdate(), TaskStatus::Success);
    EXPECT_EQ(FieldValue<SharedGameObject>(*enter, "otherGameObject").get(), &npc.gameObject());
    enter->OnTriggerEnter(player);
    EXPECT_EQ(enter->OnUpdate(), TaskStatus::Success) << "kept until the task ends";
    // OnEnd forgets the contact, so the next run starts without it.
    enter->OnEnd();
    EXPECT_EQ(enter->OnUpdate(), TaskStatus::Failure);

    auto exit = Make("HasExitTriggerByTags", Json::parse(R"({"tag": ["", "NPC"], "isInv": false})"));
    // The enter task above has already logged this text, so the count is compared with its value
    // from here.
    int before = g.game.LogCount("fgfdg");
    exit->OnTriggerEnter(npc);
    EXPECT_EQ(exit->OnUpdate(), TaskStatus::Failure) << "an exit test hears exits only";
    exit->OnTriggerExit(player);
    EXPECT_EQ(exit->OnUpdate(), TaskStatus::Failure) << "an empty tag matches nothing";
    exit->OnTriggerExit(npc);
    EXPECT_EQ(exit->OnUpdate(), TaskStatus::Success);
    // Three contacts were sent, but just one is an exit with a listed tag, and one line is added.
    EXPECT_EQ(g.game.LogCount("fgfdg"), before + 1);
}

// The range test is "less than", so a target at exactly 5 is out of range. A blocking object
// matters only when lineOfSight is set: the first row has a wall in the way and still succeeds.
TEST(Conditions, DistanceIsStrictAndSightMustBeClear) {
    struct Case {
        float distance;
        bool lineOfSight;
        bool wall;
        TaskStatus expected;
    };
    const Case cases[] = {
        {4.9f, false, true, TaskStatus::Success},
        {5, false, false, TaskStatus::Failure},  // exactly at the range
        {4.9f, true, false, TaskStatus::Success},
        {4.9f, true, true, TaskStatus::Failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.lineOfSight << " " << c.wall);
        TaskGame g(fmt::format(R"({{"type": "WithInDistanceWithTarget", "magnitude": 5, "lineOfSight": {},
                                    "offset": [0, 1, 0], "foundObject": {{"var": "target"}}}})",
                               c.lineOfSight),
                   kVars);
        auto& target = GameObject::Create("target");
        // The target's height of 1 equals the node's offset, so the distance is the z value alone.
        // Measured without the offset, the 4.9 rows would come to sqrt(1 + 24.01), about 5.001,
        // and be out of range.
        target.transform().SetPosition({0, 1, c.distance});
        auto& wall = GameObject::Create("wall");
        g.Var<SharedTransform>("target") = &target.transform();
        // Stands in for the physics line cast by naming the object that was hit. Sight counts as
        // clear when that object is the target itself.
        SetLineCastHook([&](vec3, vec3, bool) { return c.wall ? &wall : &target; });
        EXPECT_EQ(g.Tick(), c.expected);
    }
}

TEST(Conditions, DistanceListAppendsOnEveryTickOfOneRun) {
    TaskGame g(R"({"type": "WithInDistancList", "magnitude": 5, "objects": {"var": "list"},
                   "objectTag": {"var": "tag"}, "foundObject": {"var": "found"}})",
               kVars);
    // With a range of 5 only the enemy at z = 3 qualifies, so each evaluation adds one entry and
    // the list size counts the evaluations since it was last emptied.
    for (float z : {3.f, 8.f, 20.f}) {
        auto& o = GameObject::Create("enemy");
        o.SetTag("Enemy");
        o.transform().SetPosition({0, 0, z});
    }
    g.Tree().restartWhenComplete = true;
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    ASSERT_EQ(g.Var<SharedTransformList>("list").size(), 1u);
    EXPECT_EQ(g.Var<SharedTransform>("found")->position().z, 3);
    // With no tag at its start, a run keeps the candidates and the list, and appends again.
    g.Var<SharedString>("tag") = "";
    g.Tick();
    EXPECT_EQ(g.Var<SharedTransformList>("list").size(), 2u);
    g.Tick();
    EXPECT_EQ(g.Var<SharedTransformList>("list").size(), 3u);
    // A run that starts with a tag clears the list before searching: the size goes from 3 to 1,
    // not to 4.
    g.Var<SharedString>("tag") = "Enemy";
    g.Tick();
    EXPECT_EQ(g.Var<SharedTransformList>("list").size(), 1u) << "emptied at a start with a tag";
}

}  // namespace ct

namespace ct {

// The condition has already failed and Idle is running when the contact comes. Because of the
// LowerPriority abort the condition is still watched, so the contact must reach it although it is
// not the running task.
TEST(Conditions, AWatchedTriggerTestHearsTheContactAndAbortsTheLowerBranch) {
    TaskGame g(R"({"type": "Selector", "children": [
        {"type": "Sequence", "abortType": "LowerPriority", "children": [
            {"type": "HasEnterTriggerByTags", "tag": ["Player"], "otherGameObject": {"var": "obj"}},
            {"type": "SetInt", "value": 1, "storeResult": {"var": "n"}} ]},
        {"type": "Idle"} ]})",
               R"({"obj": {"kind": "SharedGameObject"}, "n": {"kind": "SharedInt"}})");
    auto& player = GameObject::Create("player");
    player.SetTag("Player");
    auto& collider = player.AddComponent<BoxCollider>();
    // Nothing has touched the trigger yet: the Sequence fails and the Selector settles on Idle.
    EXPECT_EQ(g.Tick(), TaskStatus::Running);
    Hooks::TriggerEnter(g.Tree(), collider);
    // The condition is tested again and now succeeds, Idle is aborted, and the Sequence goes on to
    // SetInt within this same tick.
    EXPECT_EQ(g.Tick(), TaskStatus::Success);
    EXPECT_EQ(g.Var<SharedInt>("n"), 1);
    EXPECT_EQ(g.Var<SharedGameObject>("obj").get(), &player);
}

}  // namespace ct
