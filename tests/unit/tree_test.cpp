// Behaviour trees: composites and decorators, conditional aborts, variables bound on load, globals,
// events, subtrees, contacts, and the asset check of tree assets.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/time/time_manager.h"
#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tree/behavior_tree.h"
#include "platform/tree/composites.h"
#include "platform/tree/line_of_sight.h"
#include "platform/tree/shared_tween.h"
#include "tests/unit/test_app.h"

namespace ct {

namespace {

// The tree builds its tasks from JSON, so a test can't hand them a place to report to; they reach
// the running fixture's trace through this pointer, which is set from SetUp to TearDown and null
// otherwise.
std::vector<std::string>* gTrace = nullptr;
// Drops the text while no trace is set. TearDown clears the pointer before the fixture's members
// are destroyed, so a task that ends while the game goes down adds nothing.
void Note(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

/// Answers the next entry of `results` on each run (1 Failure, 2 Success, 3 Running for ever),
/// cycling; notes its start, end and contacts.
class Step : public Action {
public:
    // A node that leaves "results" out succeeds on every run. The list must not be empty, since
    // OnUpdate takes the run count modulo its size.
    std::vector<int> results{2};
    static void Describe(Type<Step>& type) { type.Field("results", &Step::results); }
    void OnAwake() override { Note("awake " + label()); }
    void OnStart() override { Note("start " + label()); }
    // With [1, 1, 2] the runs answer Failure, Failure, Success and then Failure again. With [2, 3]
    // the first run succeeds and the second stays Running for good.
    TaskStatus OnUpdate() override {
        auto s = static_cast<TaskStatus>(results[runs_ % results.size()]);
        // Running doesn't move on to the next entry, so a 3 keeps giving the same answer on each
        // update instead of turning into the entry after it.
        if (s != TaskStatus::Running) ++runs_;
        return s;
    }
    void OnEnd() override { Note("end " + label()); }
    void OnTriggerEnter(Collider&) override { Note("contact " + label()); }

private:
    // Counts the answers finished over the task's whole life; OnStart leaves it alone. That is how
    // a step under UntilSuccess, started anew each round, gets on to its third result.
    size_t runs_ = 0;
};
CT_TASK(Step, Action);

/// A step that also hears its object's contacts ending.
class ExitStep : public Step {
public:
    // The enter hook, the results and the notes come from Step, so this type notes both "contact"
    // and "exit", while a plain Step notes only the first.
    void OnTriggerExit(Collider&) override { Note("exit " + label()); }
};
CT_TASK(ExitStep, Step);

/// A step that hears each step its object's trigger contacts keep on.
class StayStep : public Step {
public:
    // Step has no such override, which lets a test tell a tree whose running task hears stays from
    // one whose running task doesn't.
    void OnTriggerStay(Collider&) override { Note("stay " + label()); }
};
CT_TASK(StayStep, Step);

/// One of the game's own.
class Tagged : public Action {
public:
    // The key under which TaskType::InCategory has to list this type; the category test also
    // checks that Wait is not found under it.
    static constexpr const char* category = "Qerv";
};
CT_TASK(Tagged, Action);

/// Throws on its first update.
class Throw : public Action {
public:
    // The exception's text has to reach the log behind the object's name and the tree's path, as
    // in: gunner: tree "BT/bad": out of ammo.
    TaskStatus OnUpdate() override { throw std::runtime_error("out of ammo"); }
};
CT_TASK(Throw, Action);

/// Destroys its tree's object at once, or gives the tree another asset, from inside the tree.
class Vandal : public Action {
public:
    std::string reload;  ///< the asset to give its own tree; empty: destroy the object
    static void Describe(Type<Vandal>& type) { type.Field("reload", &Vandal::reload); }
    // Both branches take the running tree away from under its own update: one destroys the object
    // that holds it, the other puts another asset's instance in its place.
    TaskStatus OnUpdate() override {
        if (reload.empty())
            Object::DestroyImmediate(&gameObject());
        else
            gameObject().GetComponent<BehaviorTree>()->SetAsset(reload);
        // Touches no member, as the task's object or tree may be gone by now. Success would let a
        // sequence go on to its next child, so a test can see that nothing more runs on the
        // destroyed tree.
        return TaskStatus::Success;
    }
};
CT_TASK(Vandal, Action);

/// Succeeds while its flag holds.
class Flag : public Conditional {
public:
    // The JSON may give a constant, as "flag": true, or bind a tree variable, as "flag": {"var":
    // "alarm"}; a node that gives neither gets a constant false.
    Var<SharedBool> flag = false;
    static void Describe(Type<Flag>& type) { type.Field("flag", &Flag::flag); }
    // Reads the variable at each evaluation and keeps nothing, so a changed variable shows in the
    // next answer, which the abort tests rely on.
    TaskStatus OnUpdate() override { return flag.Value() ? TaskStatus::Success : TaskStatus::Failure; }
};
CT_TASK(Flag, Conditional);

/// Hears its object's trigger contacts keep on, and runs while its flag is up.
class StayWhile : public Action {
public:
    Var<SharedBool> flag = false;
    static void Describe(Type<StayWhile>& type) { type.Field("flag", &StayWhile::flag); }
    // Lowering the flag makes the task finish with Success on its next update, without an abort
    // from above.
    TaskStatus OnUpdate() override { return flag.Value() ? TaskStatus::Running : TaskStatus::Success; }
    // Empty, because only the presence of the override counts: the tests ask the tree whether it
    // hears stays and never look for a note from here.
    void OnTriggerStay(Collider&) override {}
};
CT_TASK(StayWhile, Action);

// The numbers, 0 and 1, are the positions in the name table below, so a new value needs its name
// at the same position.
enum class Mood { 正常, 死亡 };
}  // namespace

// The unnamed namespace is closed for this and opened again after it, because a template can only
// be specialised in a namespace that encloses its primary. It also has to stand before the shared
// kind that turns moods into text.
template <>
struct EnumText<Mood> {
    // Indexed by the enum's number: 0 gives 正常 and 1 gives 死亡. JSON values are matched by the same
    // names, and a number past the end, such as 9, is printed as the number.
    static constexpr const char* names[] = {"正常", "死亡"};
};

namespace {
// Exact means that no other type is converted: an int 1 is refused, although 1 is the number of
// 死亡.
class SharedMood : public SharedValue<Mood, SharedMood, Conversion::Exact> {};
// The value is a pointer to the list, so copying the value from one variable to another makes both
// see one list, and a variable without a list prints "null".
class SharedWords
    : public SharedValue<std::shared_ptr<std::vector<std::string>>, SharedWords, Conversion::Exact> {};
CT_SHARED_KIND(SharedWords);
// Lets a tree's JSON declare variables with "kind": "SharedMood", as the subtree test does.
CT_SHARED_KIND(SharedMood);

// A test calls Start with its trees, then Spawn for each object, and then steps the game with
// Frame or Run. Spawn needs a started game, and the references it returns last no longer than that
// game.
struct TreeFixture : ::testing::Test {
    std::vector<std::string> trace;
    void SetUp() override { gTrace = &trace; }
    // Tasks may still end when the game member is destroyed after this; with the pointer null they
    // can't write to the trace any more.
    void TearDown() override { gTrace = nullptr; }

    /// A game whose assets hold these trees (resource path → JSON text).
    std::unique_ptr<TempAssets> assets;
    // Declared after the assets, so it is destroyed before them and the running game never
    // outlives the files it was started on.
    std::unique_ptr<TestApp> game;
    void Start(const std::map<std::string, std::string>& trees) {
        std::map<std::string, std::string> files;
        // Callers give resource paths, as trees name each other: "BT/t" becomes the file
        // resources/BT/t.json.
        for (auto& [path, text] : trees) files["resources/" + path + ".json"] = text;
        assets = std::make_unique<TempAssets>(files);
        game = std::make_unique<TestApp>(assets->root);
    }
    // The asset is loaded and its tasks are woken at once, while the first start waits for a
    // frame: right after Spawn a trace holds "awake a" and no "start a".
    BehaviorTree& Spawn(const std::string& path, const std::string& name = "npc") {
        auto& bt = GameObject::Create(name).AddComponent<BehaviorTree>();
        // Only an expectation, so a broken asset is reported and the test goes on with a component
        // that took no tree.
        EXPECT_TRUE(bt.SetAsset(path));
        return bt;
    }
    // Joins the notes with ", ", as in "end walk, start flee", so that one comparison checks what
    // happened, in what order, and that nothing else did.
    std::string Trace() const {
        std::string s;
        for (auto& t : trace) s += (s.empty() ? "" : ", ") + t;
        return s;
    }
};

// The nodes are the inside of a JSON array: several top-level nodes are passed as one text with
// commas between them. The variables are a whole JSON object.
std::string Tree(const std::string& nodes, const std::string& variables = "{}") {
    return R"({"variables": )" + variables + R"(, "nodes": [)" + nodes + "]}";
}
// The results are JSON text, such as "[1, 1, 2]". Both arguments are pasted in unescaped, so a
// name must not hold quotes or backslashes.
std::string StepNode(const std::string& name, const std::string& results) {
    return R"({"type": "Step", "name": ")" + name + R"(", "results": )" + results + "}";
}

}  // namespace

// Each row runs in a game of its own and is judged by the tree's status and by how many steps
// started, since a composite can give the right answer after running a child too many.
TEST_F(TreeFixture, CompositesAndDecorators) {
    // S succeeds, F fails and R runs for ever.
    const std::string S = StepNode("s", "[2]"), F = StepNode("f", "[1]"), R = StepNode("r", "[3]");
    // The extra fields are pasted right behind the type, so they must bring their own leading
    // comma: , "count": 3 gives {"type": "Repeater", "count": 3, "children": [...]}.
    auto node = [](const std::string& type, const std::string& children, const std::string& fields = "") {
        return R"({"type": ")" + type + "\"" + fields + R"(, "children": [)" + children + "]}";
    };
    struct Case {
        const char* what;
        std::string nodes;
        int frames;
        TaskStatus status;
        // Counts "start" notes, so a step that stays Running over three frames counts once, and a
        // Flag, which notes nothing, doesn't count. With -1 the number is not checked.
        int updates;  ///< how many task runs started, to catch children that ran when they should not
    };
    // The repeater plays one round a frame: with a count of 3 it is still Running after two frames
    // and succeeds on the third. The cooldown's child fails on the first frame, but the answer is
    // held back until 0.5 seconds are over, which lies between the 20th and the 32nd frame.
    // Several top-level nodes act as a sequence: S, F, S fails at the second and never starts the
    // third.
    const Case cases[] = {
        {"sequence of successes", node("Sequence", S + "," + S), 1, TaskStatus::Success, 2},
        {"sequence stops at a failure", node("Sequence", S + "," + F + "," + S), 1, TaskStatus::Failure, 2},
        {"selector stops at a success", node("Selector", F + "," + S + "," + S), 1, TaskStatus::Success, 2},
        {"selector of failures", node("Selector", F + "," + F), 1, TaskStatus::Failure, 2},
        {"parallel fails on one failure", node("Parallel", R + "," + F), 1, TaskStatus::Failure, 2},
        {"parallel runs while one runs", node("Parallel", R + "," + S), 3, TaskStatus::Running, 2},
        {"parallel selector on one success", node("ParallelSelector", R + "," + S), 1, TaskStatus::Success,
         2},
        {"parallel selector of failures", node("ParallelSelector", F + "," + F), 1, TaskStatus::Failure, 2},
        {"random selector finds the success", node("RandomSelector", F + "," + F + "," + S), 1,
         TaskStatus::Success, -1},
        {"random sequence runs all", node("RandomSequence", S + "," + S + "," + S), 1, TaskStatus::Success,
         3},
        {"inverter", node("Inverter", S), 1, TaskStatus::Failure, 1},
        {"repeater repeats on later frames", node("Repeater", S, R"(, "count": 3)"), 2, TaskStatus::Running,
         2},
        {"repeater ends after its count", node("Repeater", S, R"(, "count": 3)"), 3, TaskStatus::Success, 3},
        {"repeater ends on failure", node("Repeater", F, R"(, "repeatForever": true, "endOnFailure": true)"),
         1, TaskStatus::Failure, 1},
        {"until success", node("UntilSuccess", StepNode("u", "[1, 1, 2]")), 3, TaskStatus::Success, 3},
        {"until failure", node("UntilFailure", StepNode("u", "[2, 2, 1]")), 3, TaskStatus::Success, 3},
        {"cooldown holds the answer", node("Cooldown", F, R"(, "duration": 0.5)"), 20, TaskStatus::Running,
         1},
        {"cooldown answers after it", node("Cooldown", F, R"(, "duration": 0.5)"), 32, TaskStatus::Failure,
         1},
        {"return success", node("ReturnSuccess", F), 1, TaskStatus::Success, 1},
        {"return failure", node("ReturnFailure", S), 1, TaskStatus::Failure, 1},
        {"evaluator runs its child while true",
         node("ConditionalEvaluator", S, R"(, "conditional": {"type": "Flag", "flag": true})"), 1,
         TaskStatus::Success, 1},
        {"evaluator refuses while false",
         node("ConditionalEvaluator", S, R"(, "conditional": {"type": "Flag", "flag": false})"), 1,
         TaskStatus::Failure, 0},
        {"several top-level nodes run in order", S + "," + F + "," + S, 1, TaskStatus::Failure, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trace.clear();
        Start({{"BT/t", Tree(c.nodes)}});
        BehaviorTree& bt = Spawn("BT/t");
        for (int i = 0; i < c.frames; ++i) game->Frame();
        EXPECT_EQ(bt.status(), c.status);
        int starts = static_cast<int>(
            std::count_if(trace.begin(), trace.end(), [](auto& t) { return t.starts_with("start"); }));
        // The random selector may meet the success first, second or third, so one to three starts
        // are all correct and its row leaves the count open.
        if (c.updates >= 0) {
            EXPECT_EQ(starts, c.updates) << Trace();
        }
        // Ends this game before the next Start; assigning over it would build the next TestApp
        // while this one was still alive.
        game.reset();
    }
}

// An abort has to end the running lower branch and start the higher one within a single frame, and
// it must work through an inverter as well as for a bare condition.
TEST_F(TreeFixture, LowerPriorityAbortInterruptsTheRunningBranchInTheSameFrame) {
    // The guard as a condition of its own, and as the inverse of a condition under an inverter.
    struct Case {
        const char* guard;
        bool quiet;  ///< the value of "alarm" that lets "walk" run
    };
    // In the quiet state the guard fails, by an alarm that is false or by the inverse of one that
    // is true, so the selector falls through to "walk". Both forms must therefore leave the same
    // trace.
    for (auto c :
         {Case{R"({"type": "Flag", "flag": {"var": "alarm"}})", false},
          Case{R"({"type": "Inverter", "children": [{"type": "Flag", "flag": {"var": "alarm"}}]})", true}}) {
        SCOPED_TRACE(c.guard);
        trace.clear();
        Start({{"BT/t", Tree(R"({"type": "Selector", "children": [
            {"type": "Sequence", "abortType": "LowerPriority", "children": [)" +
                                 std::string(c.guard) + ", " + StepNode("flee", "[3]") + R"(]},
            )" + StepNode("walk", "[3]") +
                                 "]}",
                             R"({"alarm": {"kind": "SharedBool", "value": )" +
                                 std::string(c.quiet ? "true" : "false") + "}}")}});
        BehaviorTree& bt = Spawn("BT/t");
        game->Run(0.1);
        // Every step is woken on load, even "flee", which the failing guard keeps from starting.
        // "walk" starts once and then keeps running for the rest of the time.
        EXPECT_EQ(Trace(), "awake flee, awake walk, start walk");
        trace.clear();
        // Turns the guard to success while "walk" runs. One frame must suffice, and the old branch
        // has to end before the new one starts.
        ASSERT_TRUE(bt.SetVariableValue("alarm", !c.quiet));
        game->Frame();
        EXPECT_EQ(Trace(), "end walk, start flee");
        trace.clear();
        bt.SetVariableValue("alarm", c.quiet);  // no abort back down: flee runs on under the sequence
        game->Run(0.1);
        EXPECT_EQ(Trace(), "");
        game.reset();
    }
}

// While the sequence waits on "act", its first child is checked again. Once the flag is false,
// "act" is ended although it never finishes by itself, and the sequence answers Failure.
TEST_F(TreeFixture, SelfAbortEndsItsOwnBranchWhenTheConditionTurns) {
    Start({{"BT/t", Tree(R"({"type": "Sequence", "abortType": "Self", "children": [
                {"type": "Flag", "flag": {"var": "ok"}}, )" +
                             StepNode("act", "[3]") + "]}",
                         R"({"ok": {"kind": "SharedBool", "value": true}})")}});
    BehaviorTree& bt = Spawn("BT/t");
    game->Run(0.1);
    EXPECT_EQ(bt.status(), TaskStatus::Running);
    bt.SetVariableValue("ok", false);
    game->Frame();
    EXPECT_EQ(bt.status(), TaskStatus::Failure);
    EXPECT_EQ(trace.back(), "end act");
}

TEST_F(TreeFixture, VariablesAreBoundOnLoadAndFollowAReplacedVariable) {
    // Repeating for ever makes the copy from 速度 to "out" happen again on each frame, so "out"
    // shows what the bound field read last.
    Start({{"BT/t",
            Tree(R"({"type": "Repeater", "repeatForever": true, "children": [
                {"type": "SetFloat", "name": "copy", "value": {"var": "速度"}, "storeResult": {"var": "out"}}]})",
                 R"({"速度": {"kind": "SharedFloat", "value": 1.5}, "out": {"kind": "SharedFloat"}})")}});
    BehaviorTree& bt = Spawn("BT/t");
    // The lookup by object gives the very variable the component holds, not a copy, and null for
    // an object that carries no tree.
    EXPECT_EQ(FindTreeVariable(bt.gameObject(), "速度"), bt.GetVariable("速度"));
    EXPECT_EQ(FindTreeVariable(GameObject::Create("rock"), "速度"), nullptr);
    Task* copy = bt.instance()->FindTask("copy");
    ASSERT_NE(copy, nullptr);
    game->Frame();
    EXPECT_EQ(std::any_cast<float>(bt.GetVariable("out")->GetValue()), 1.5f);
    // An int is accepted for a float variable and converted, so the copy reads 4.0; the string
    // tried at the end is refused.
    bt.SetVariableValue("速度", 4);
    game->Frame();
    EXPECT_EQ(std::any_cast<float>(bt.GetVariable("out")->GetValue()), 4.f);

    // A variable object shared from elsewhere replaces the tree's, and the bound task reads it.
    auto shared = std::make_shared<SharedFloat>();
    // The name decides which variable is replaced, so it has to be set before SetVariable. The
    // task was bound to the old object on load and must now read 9 from this one.
    shared->SetName("速度");
    shared->mValue = 9;
    bt.SetVariable(shared);
    EXPECT_EQ(bt.GetVariable("速度"), shared.get());
    game->Frame();
    EXPECT_EQ(std::any_cast<float>(bt.GetVariable("out")->GetValue()), 9.f);

    // A task writes through its field; an unbound field reads neutral and takes no writes.
    Var<SharedGameObject> holder = Ref<GameObject>(bt.gameObject());
    holder = nullptr;
    EXPECT_EQ(holder.Value(), nullptr);
    // Holding a null object is not the same as being unbound: the variable behind the field is
    // still there and has taken the write.
    EXPECT_TRUE(holder.IsBound());
    Var<SharedFloat> none;
    none = 3.f;
    EXPECT_EQ(none.Value(), 0.f);

    // An unknown name and a value of the wrong type are both answered with false rather than an
    // exception, and the refused string leaves the 9 in place.
    EXPECT_FALSE(bt.SetVariableValue("no such", 1));
    EXPECT_FALSE(bt.SetVariableValue("速度", std::string("fast")));
    EXPECT_EQ(std::any_cast<float>(bt.GetVariable("速度")->GetValue()), 9.f);
}

TEST_F(TreeFixture, GlobalVariablesAreSharedByTrees) {
    // The globals live in the asset BT/Globals, which no tree refers to by path; tasks reach its
    // variables with {"global": name}.
    Start({{"BT/Globals", R"({"variables": {"score": {"kind": "SharedFloat"}}})"},
           {"BT/writer", Tree(R"({"type": "SetFloat", "value": 7, "storeResult": {"global": "score"}})")},
           {"BT/reader", Tree(R"({"type": "UntilSuccess", "children": [
                {"type": "CompareSharedFloat", "variable": {"global": "score"}, "compareTo": 7}]})")}});
    // The reader goes first and finds a score other than 7, so its UntilSuccess keeps running.
    // Only the value written by the other object's tree can end it.
    BehaviorTree& reader = Spawn("BT/reader", "reader");
    game->Run(0.1);
    EXPECT_EQ(reader.status(), TaskStatus::Running);
    BehaviorTree& writer = Spawn("BT/writer", "writer");
    game->Run(0.1);
    EXPECT_EQ(writer.status(), TaskStatus::Success);
    EXPECT_EQ(reader.status(), TaskStatus::Success);
    EXPECT_EQ(std::any_cast<float>(GlobalVariables::Current().Find("score")->GetValue()), 7.f);
    // The same conversion as for tree variables: the int 2 is taken by a SharedFloat, and an
    // unknown name gives false.
    EXPECT_TRUE(GlobalVariables::Current().SetValue("score", 2));
    EXPECT_FALSE(GlobalVariables::Current().SetValue("nothing", 2));
}

TEST_F(TreeFixture, EventsCarryUpToThreeArguments) {
    const std::string vars =
        R"({"a": {"kind": "SharedFloat"}, "b": {"kind": "SharedString"}, "c": {"kind": "SharedGameObject"}})";
    // The listener stores the event's arguments by position in a float, a string and an object
    // variable. Wrapped in UntilSuccess, it keeps waiting over frames in which no "hit" has come.
    Start({{"BT/listen", Tree(R"({"type": "UntilSuccess", "children": [{"type": "HasReceivedEvent",
            "eventName": "hit", "storedValue1": {"var": "a"}, "storedValue2": {"var": "b"},
            "storedValue3": {"var": "c"}}]})",
                              vars)},
           // The first missing argument ends the list: the third is not sent.
           {"BT/send", Tree(R"({"type": "SendEvent", "targetGameObject": {"var": "to"}, "eventName": "hit",
            "argument1": {"kind": "SharedFloat", "value": 5}, "argument2": null,
            "argument3": {"kind": "SharedString", "value": "x"}})",
                            R"({"to": {"kind": "SharedGameObject"}})")}});
    BehaviorTree& bt = Spawn("BT/listen");
    game->Frame();
    GameObject& thrower = GameObject::Create("thrower");
    // An event with another name must neither satisfy the listener nor store its 1; "a" is
    // expected to hold the 2.5 of the "hit" that follows.
    bt.SendEvent("miss", 1.f);
    bt.SendEvent("hit", 2.5f, std::string("拳"), &thrower);
    game->Frame();
    EXPECT_EQ(bt.status(), TaskStatus::Success);
    EXPECT_EQ(bt.GetVariable("a")->ToString(), "2.5");
    EXPECT_EQ(bt.GetVariable("b")->ToString(), "拳");
    EXPECT_EQ(bt.GetVariable("c")->ToString(), "thrower");

    // Puts the finished listener back to waiting. The variables keep their values through a
    // restart, and the last check builds on that: "b" still holds the text from the first event.
    bt.Restart();
    game->Frame();
    BehaviorTree& sender = Spawn("BT/send", "sender");
    // The target has to be in place before the sender's first frame, as the tree file declares
    // "to" without a value.
    sender.SetVariableValue("to", &bt.gameObject());
    game->Run(0.05);
    EXPECT_EQ(sender.status(), TaskStatus::Success);
    EXPECT_EQ(bt.status(), TaskStatus::Success);
    EXPECT_EQ(bt.GetVariable("a")->ToString(), "5");
    EXPECT_EQ(bt.GetVariable("b")->ToString(), "拳");  // not sent
}

TEST_F(TreeFixture, SubtreesShareVariablesByName) {
    // Both trees declare 当前的状态, so the subtree's write lands in the main tree's variable. Only the
    // subtree has 死, which carries the value to be written, 死亡.
    Start(
        {{"BT/main", Tree(R"({"type": "TreeReference", "trees": ["BT/sub"]})",
                          R"({"当前的状态": {"kind": "SharedMood", "value": "正常"}})")},
         {"BT/sub",
          Tree(
              R"({"type": "SetSharedVariable", "value": {"var": "死"}, "storeResult": {"var": "当前的状态"}})",
              R"({"当前的状态": {"kind": "SharedMood"}, "死": {"kind": "SharedMood", "value": "死亡"}})")},
         {"BT/loop", Tree(R"({"type": "TreeReference", "trees": ["BT/loop"]})")}});
    BehaviorTree& bt = Spawn("BT/main");
    EXPECT_EQ(bt.GetVariable("当前的状态")->ToString(), "正常");
    game->Frame();
    EXPECT_EQ(bt.status(), TaskStatus::Success);
    EXPECT_EQ(bt.GetVariable("当前的状态")->ToString(), "死亡");
    // The variable gives back the enum itself, not its text or number, so the cast must name
    // exactly Mood; any_cast throws on another type.
    EXPECT_EQ(std::any_cast<Mood>(bt.GetVariable("当前的状态")->GetValue()), Mood::死亡);

    // The tree that refers to itself is never spawned here. The check must stop at the cycle and
    // report it once, at the entry of "trees" that closes it.
    auto errors = CheckTreeAsset("BT/loop");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToText(), "resources/BT/loop.json: nodes[0].trees[0]: \"BT/loop\" uses itself");
}

namespace {
/// Everything an instance was built to, as text: each task's type, label, place, condition and every
/// field as it would be saved; the variables with their values; what each binding binds, and whether
/// the bound field holds that very variable of the instance.
std::string Describe(const TreeInstance& tree) {
    std::string s;
    WriteContext w;
    for (const auto& task : tree.tasks()) {
        // Links are written as task indices, with -1 for no parent, and not as addresses, which
        // would differ between two equal instances.
        s += std::to_string(task->index()) + " " + task->type().name() + " \"" + task->label() +
             "\" parent " + std::to_string(task->parent() ? task->parent()->index() : -1) + " last " +
             std::to_string(task->lastIndex());
        // An evaluator's condition is held apart from its children, so the child list below would
        // not show it.
        if (auto* eval = dynamic_cast<const ConditionalEvaluator*>(task.get()))
            s += " condition " + std::to_string(eval->condition() ? eval->condition()->index() : -1);
        if (task->IsParent())
            for (const Task* c : static_cast<const ParentTask&>(*task).children())
                s += " child " + std::to_string(c->index());
        // The field readers work on an untyped pointer to the task's own type. The type's cast
        // finds that address from the Task base, which need not be the same one.
        const void* self = task->type().cast_(task.get());
        for (const FieldInfo& f : task->type().fields()) s += " " + f.name + "=" + f.write(self, w).dump();
        s += "\n";
    }
    const auto& variables = tree.variables().all();
    // Variables are listed in the order the instance holds them, so two instances with the same
    // variables in another order do not compare equal.
    for (const auto& v : variables)
        s += v->name() + ": " + v->kind().name + " " + v->WriteValue().dump() +
             (v->isShared ? "\n" : " private\n");
    // A binding keeps its variable as an index into the list above. Comparing pointers rather than
    // values shows up a field that points at an equal variable of some other instance.
    for (const auto& b : tree.bindings)
        s += "bound to " + variables[b.variable]->name() +
             (b.field->variable() == variables[b.variable].get() ? "\n" : " (another variable)\n");
    return s;
}

/// A tree of every sort of node and field: several roots, labels, an abort, an evaluator's condition,
/// decorators, a subtree with variables of its own, fields bound to tree and global variables, given
/// constants, marked as none, read twice, and given under "fields".
std::map<std::string, std::string> RichTrees() {
    // "hp" is 1 in the main tree and 5 in the subtree, which shows whose value wins, and "list"
    // exists only in the subtree. "waitTime" is given both directly and under "fields". Later
    // tests look up "const", "score", "a" and "list" by these names.
    return {
        {"BT/Globals", R"({"variables": {"score": {"kind": "SharedFloat", "value": 3}}})"},
        {"BT/sub", Tree(R"({"type": "SetFloat", "name": "子树", "value": 2, "storeResult": {"var": "hp"}})",
                        R"({"hp": {"kind": "SharedFloat", "value": 5},
                            "list": {"kind": "SharedStringList", "value": ["a", "b"]}})")},
        {"BT/rich",
         Tree(
             R"({"type": "Selector", "name": "选择一个分支", "abortType": "LowerPriority", "children": [
                {"type": "ConditionalEvaluator", "reevaluate": false,
                 "conditional": {"type": "Flag", "name": "cond", "flag": {"var": "up"}},
                 "children": [{"type": "Step", "name": "a", "results": [2, 3]}]},
                {"type": "Repeater", "count": 3, "children": [{"type": "Step", "name": "b", "results": [1]}]},
                {"type": "Sequence", "children": [{"type": "Flag", "name": "const", "flag": true},
                                                  {"type": "TreeReference", "trees": ["BT/sub"]}]},
                {"type": "SetFloat", "name": "score", "value": {"global": "score"}, "storeResult": {"var": "hp"}},
                {"type": "SendEvent", "eventName": "hit", "argument1": {"kind": "SharedFloat", "value": 5},
                 "argument2": null}]},
              {"type": "Wait", "waitTime": 1, "fields": {"waitTime": 0.25, "randomWait": {"var": "up"}}})",
             R"({"up": {"kind": "SharedBool", "value": true}, "hp": {"kind": "SharedFloat", "value": 1}})")}};
}
}  // namespace

// Takes a tree read straight from its text as the model and compares the instances made by
// SetAsset with it, through their full descriptions.
TEST_F(TreeFixture, AnInstanceEqualsOneBuiltFromTheTextAndWakesItsTasksInOrder) {
    Start(RichTrees());
    ReadContext ctx;
    auto text = TreeInstance::LoadText("BT/rich", ctx);
    ASSERT_NE(text, nullptr) << (ctx.errors.empty() ? "" : ctx.errors[0].ToText());
    const std::string expected = Describe(*text);
    // Makes sure that the description really covers bound fields; otherwise two descriptions that
    // both lacked them would compare equal and prove nothing.
    EXPECT_NE(expected.find("bound to up\n"), std::string::npos) << expected;
    // The first builds the asset's plan, the second only uses it.
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        trace.clear();
        BehaviorTree& bt = Spawn("BT/rich", name);
        EXPECT_EQ(Describe(*bt.instance()), expected);
        // Only steps note their waking, so two entries are all there is, in the order in which the
        // tree lists them.
        EXPECT_EQ(Trace(), "awake a, awake b");
    }
}

// Both objects use the same asset, so anything left pointing at common data would let a change in
// one tree show up in the other.
TEST_F(TreeFixture, InstancesOfOneAssetShareNoStateButTheGlobals) {
    Start(RichTrees());
    BehaviorTree& one = Spawn("BT/rich", "one");
    BehaviorTree& two = Spawn("BT/rich", "two");
    // Compares addresses, as the values are equal at this point anyway. The list includes the
    // variables that came in with the subtree.
    for (const auto& v : one.instance()->variables().all())
        EXPECT_NE(v.get(), two.GetVariable(v->name())) << v->name();
    EXPECT_TRUE(one.SetVariableValue("hp", 9.f));
    // Still the main tree's 1: neither the 9 given to the other object nor the subtree's own 5 has
    // reached it.
    EXPECT_EQ(two.GetVariable("hp")->ToString(), "1");

    // A list that tasks add to in place is each tree's own.
    using List = std::shared_ptr<std::vector<std::string>>;
    // The cast copies the pointer, not the list, so the push_back below changes the list that the
    // first tree's variable holds.
    auto list = std::any_cast<List>(one.GetVariable("list")->GetValue());
    list->push_back("c");
    EXPECT_EQ(two.GetVariable("list")->ToString(), "[a, b]");

    // So are a task's constants and its plain fields.
    auto* flag = dynamic_cast<Flag*>(one.instance()->FindTask("const"));
    auto* other = dynamic_cast<Flag*>(two.instance()->FindTask("const"));
    ASSERT_TRUE(flag && other);
    // The field was given as a constant in the JSON, so this writes to a variable that belongs to
    // the task alone and has no name in the tree.
    flag->flag = false;
    EXPECT_TRUE(other->flag.Value());
    // A plain vector field, not a shared variable: the second tree must still have the [2, 3] from
    // the file.
    dynamic_cast<Step*>(one.instance()->FindTask("a"))->results.push_back(1);
    EXPECT_EQ(dynamic_cast<Step*>(two.instance()->FindTask("a"))->results, (std::vector<int>{2, 3}));

    // A global is the run's one variable in every tree.
    auto global = [](BehaviorTree& bt) {
        // Reads the task's "value" field through its type description and returns the variable it
        // is bound to, so the checks below compare addresses, not just equal numbers.
        const Task* task = bt.instance()->FindTask("score");
        const void* self = task->type().cast_(const_cast<Task*>(task));
        return std::any_cast<Var<SharedFloat>>(task->type().FindField("value")->get(self)).get();
    };
    EXPECT_EQ(global(one), GlobalVariables::Current().Find("score"));
    EXPECT_EQ(global(two), global(one));
}

TEST_F(TreeFixture, AnAssetWithErrorsIsReportedAtEveryLoadAndAChangedFileIsReadOnceTheCacheIsCleared) {
    Start({{"BT/t", Tree(StepNode("a", "[2]"))}, {"BT/bad", Tree(R"({"type": "Jump"})")}});
    auto& x = GameObject::Create("x").AddComponent<BehaviorTree>();
    // Asked twice on purpose: a failed load must not be remembered silently, so the same error has
    // to be logged both times.
    EXPECT_FALSE(x.SetAsset("BT/bad"));
    EXPECT_FALSE(x.SetAsset("BT/bad"));
    EXPECT_EQ(game->LogCount("x: resources/BT/bad.json: nodes[0].type: unknown task \"Jump\""), 2);

    EXPECT_EQ(Spawn("BT/t").instance()->root()->label(), "a");
    // The temporary stream is destroyed at the end of the statement, which writes and closes the
    // file before anything reads it again.
    std::ofstream(assets->root / "resources/BT/t.json") << Tree(StepNode("b", "[2]"));
    std::ofstream(assets->root / "resources/BT/bad.json") << Tree(R"({"type": "Idle"})");
    // Read files are kept until the cache is cleared, as they always were.
    EXPECT_EQ(Spawn("BT/t").instance()->root()->label(), "a");
    game->app.assets().ClearCache();
    EXPECT_EQ(Spawn("BT/t").instance()->root()->label(), "b");
    // The component that was refused twice takes the asset once the corrected file is read.
    EXPECT_TRUE(x.SetAsset("BT/bad"));
}

// Each tree holds a single mistake and must give exactly one message, so an error may not drag
// others behind it.
TEST_F(TreeFixture, AssetCheckNamesTheFileAndThePlace) {
    const std::string vars = R"({"速度": {"kind": "SharedFloat"}})";
    struct Case {
        std::string tree;
        std::string error;
    };
    // Places are written as a path with indices from zero: nodes[0].children[1].storeResult is the
    // field of the second child of the first top-level node.
    const Case cases[] = {
        {Tree(
             R"({"type": "Sequence", "children": [{"type": "Idle"}, {"type": "SetFloat", "storeResult": {"var": "敌人"}}]})",
             vars),
         "nodes[0].children[1].storeResult: no variable \"敌人\""},
        {Tree(R"({"type": "Selector", "children": [{"type": "Jump"}]})"),
         "nodes[0].children[0].type: unknown task \"Jump\""},
        {Tree(R"({"type": "SetInt", "storeResult": {"var": "速度"}})", vars),
         "nodes[0].storeResult: variable \"速度\" is a SharedFloat, not a SharedInt"},
        {Tree(R"({"type": "Wait", "waitTme": 2})"), "nodes[0].waitTme: unknown field \"waitTme\" of Wait"},
        {Tree(R"({"type": "Inverter", "children": [{"type": "Idle"}, {"type": "Idle"}]})"),
         "nodes[0]: Inverter takes exactly one child"},
        {Tree(R"({"type": "Idle"})", R"({"x": {"kind": "SharedBanana"}})"),
         "variables.x.kind: unknown variable kind \"SharedBanana\""},
        {Tree(R"({"type": "Wait", "waitTime": "long"})"), "nodes[0].waitTime: expected a number"},
        {Tree(R"({"type": "Sequence", "abortType": "Sometimes", "children": [{"type": "Idle"}]})"),
         "nodes[0].abortType: unknown value \"Sometimes\""},
        {Tree(R"({"type": "Idle", "children": []})"), "nodes[0].children: Idle takes no children"},
        {Tree(R"({"type": "TreeReference", "trees": ["BT/none"]})"),
         "nodes[0].trees[0]: no tree \"BT/none\""},
        {Tree(R"({"type": "SetFloat", "storeResult": {"global": "nope"}})"),
         "nodes[0].storeResult: no global variable \"nope\""},
        {Tree(R"({"type": "SetFloat", "storeResult": {"var": 3}})"),
         "nodes[0].storeResult: expected {\"var\": name} or {\"global\": name}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Start({{"BT/bad", c.tree}});
        std::vector<std::string> found;
        // The check goes over all assets of the game; errors of files outside resources/BT/ are
        // left out of the count.
        for (auto& e : CheckAllAssets())
            if (e.file.starts_with("resources/BT/")) found.push_back(e.ToText());
        ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
        EXPECT_EQ(found[0], "resources/BT/bad.json: " + c.error);
        // The game refuses it too, and logs why.
        auto& bt = GameObject::Create("x").AddComponent<BehaviorTree>();
        EXPECT_FALSE(bt.SetAsset("BT/bad"));
        // The text holds neither the object's name nor the file, which the log line carries in
        // front of it, so this matches on the part both reports share.
        EXPECT_EQ(game->LogCount(c.error), 1);
        game.reset();
    }
}

TEST_F(TreeFixture, AssetCheckReadsTheGlobalVariables) {
    // The known kind is SharedGameObject, without the final s. The file has no "nodes" at all, and
    // the comparison below, which allows one error only, shows that this is fine for the globals.
    Start({{"BT/Globals", R"({"variables": {"Player": {"kind": "SharedGameObjects"}}})"}});
    std::vector<std::string> found;
    for (auto& e : CheckAllAssets())
        if (e.file.starts_with("resources/BT/")) found.push_back(e.ToText());
    EXPECT_EQ(found, std::vector<std::string>{
                         "resources/BT/Globals.json: variables.Player.kind: unknown variable kind "
                         "\"SharedGameObjects\""});
}

TEST_F(TreeFixture, LifecycleContactsAndRestart) {
    Start({{"BT/t", Tree(StepNode("a", "[3]"))}, {"BT/once", Tree(StepNode("s", "[2]"))}});
    BehaviorTree& bt = Spawn("BT/t");
    EXPECT_EQ(Trace(), "awake a");
    trace.clear();
    // The step is only awake until now; without this frame it would not be running and the contact
    // would pass it by.
    game->Frame();
    // Contacts reach running tasks only.
    int standIn = 0;
    Hooks::TriggerEnter(bt, *reinterpret_cast<Collider*>(&standIn));
    EXPECT_EQ(Trace(), "start a, contact a");
    trace.clear();

    // Switching the object off ends the running step. The contact sent next must leave no trace,
    // so "end a" stands alone.
    bt.gameObject().SetActive(false);
    Hooks::TriggerEnter(bt, *reinterpret_cast<Collider*>(&standIn));
    EXPECT_EQ(Trace(), "end a");
    trace.clear();
    bt.gameObject().SetActive(true);
    game->Frame();
    EXPECT_EQ(Trace(), "start a");  // from the root again

    // Paused while disabled: nothing ends, nothing runs, and it goes on where it was.
    trace.clear();
    // Changes what disabling does: by default the running step ended and started over, now it must
    // show neither an "end" nor a second "start".
    bt.pauseWhenDisabled = true;
    bt.SetEnabled(false);
    game->Run(0.1);
    bt.SetEnabled(true);
    game->Frame();
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(bt.status(), TaskStatus::Running);

    BehaviorTree& once = Spawn("BT/once", "once");
    game->Run(0.1);
    EXPECT_EQ(once.status(), TaskStatus::Success);
    trace.clear();
    // Set only after the tree has finished, so a completed tree has to notice it on the next
    // frame. One frame gives one full round and no more.
    once.restartWhenComplete = true;
    game->Frame();
    EXPECT_EQ(Trace(), "start s, end s");
}

TEST_F(TreeFixture, AContactSkipsOnlyTheTaskTypesFoundWithoutItsHook) {
    // A step lacks the exit hook and is passed over once that is known; a type derived from it that
    // has the hook, and the step's own enter hook, must still be heard every time.
    Start({{"BT/t", Tree(R"({"type": "Parallel", "children": [)" + StepNode("a", "[3]") +
                         R"(, {"type": "ExitStep", "name": "b", "results": [3]}]})")}});
    BehaviorTree& bt = Spawn("BT/t");
    game->Frame();
    trace.clear();
    int standIn = 0;
    Collider& other = *reinterpret_cast<Collider*>(&standIn);
    // The first round lets the tree find out which type lacks which hook. The second shows that
    // this knowledge is kept per type and per hook: "a" is passed over for exits and still hears
    // enters.
    for (int i = 0; i < 2; ++i) {
        Hooks::TriggerExit(bt, other);
        Hooks::TriggerEnter(bt, other);
    }
    EXPECT_EQ(Trace(), "exit b, contact a, contact b, exit b, contact a, contact b");
}

TEST_F(TreeFixture, AContactThatKeepsOnIsHeardFromTheStepATaskThatHearsItRuns) {
    // The step passes a pair that keeps touching by while no task of the tree would hear it; a task
    // that comes to run in the middle of the contact, and a second tree added then, hear it at once.
    Start({{"BT/t", Tree(R"({"type": "Selector", "children": [
            {"type": "Sequence", "abortType": "Both", "children": [
                {"type": "Flag", "flag": {"var": "on"}}, {"type": "StayStep", "name": "hear", "results": [3]}]},
            )" + StepNode("idle", "[3]") +
                             "]}",
                         R"({"on": {"kind": "SharedBool", "value": false}})")}});
    // Nothing here is given a position, so the zone and the ball overlap from the first physics
    // step.
    auto& zone = GameObject::Create("Zone").AddComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = vec3(4);
    BehaviorTree& bt = Spawn("BT/t");
    auto& ball = bt.gameObject().AddComponent<SphereCollider>();
    ball.radius = 0.5f;
    // Without gravity the ball stays inside the zone, so the contact lasts through the whole test.
    bt.gameObject().AddComponent<Rigidbody>().useGravity = false;
    auto stays = [&](const std::string& label) {
        return std::count(trace.begin(), trace.end(), "stay " + label);
    };
    // With "on" false the selector settles on "idle", a plain Step. The contact is under way, yet
    // no running task hears stays, and MayHear has to say so.
    game->Run(0.5);
    EXPECT_EQ(stays("hear"), 0);
    EXPECT_FALSE(Hooks::MayHear(bt, kHookTriggerStay));
    // The contact neither begins nor ends in this loop; only the running task changes. "Both" lets
    // the flag interrupt "idle" when it rises and end "hear" when it falls.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        trace.clear();
        bt.SetVariableValue("on", on);
        game->Run(0.5);
        EXPECT_EQ(Hooks::MayHear(bt, kHookTriggerStay), on);
        if (on)
            EXPECT_GT(stays("hear"), 10);
        else
            EXPECT_LE(stays("hear"), 1);  // the step before the frame that ends it
    }
    // Another object's tree joins the zone mid-contact, hearing from the start.
    game.reset();
    trace.clear();
    Start({{"BT/all", Tree(R"({"type": "StayStep", "name": "late", "results": [3]})")}});
    auto& zone2 = GameObject::Create("Zone").AddComponent<BoxCollider>();
    zone2.isTrigger = true;
    zone2.size = vec3(4);
    GameObject& mover = GameObject::Create("Mover");
    mover.AddComponent<SphereCollider>();
    mover.AddComponent<Rigidbody>().useGravity = false;
    game->Run(0.3);
    // The tree comes 0.3 seconds into a contact that is already running, so there is no new enter
    // to tell it; it has to pick up the stays from here on.
    mover.AddComponent<BehaviorTree>().SetAsset("BT/all");
    game->Run(0.3);
    EXPECT_GT(stays("late"), 5);
}

TEST_F(TreeFixture, ATreeHearsAStayExactlyWhileATaskThatHearsItRuns) {
    // However the hearing task stops (by itself, aborted from above, with its tree) and starts
    // again, the tree's answer follows it from the next frame.
    struct Case {
        // Names the way in which the hearing task stops, for the failure message.
        const char* how;
        const char* nodes;
        bool byTree;  // stopped and started by switching the tree off and on, not by the flag
    };
    // In the first case the sequence can never succeed, as it needs "on" to be both true and
    // false, and the repeater starts it again after each failure. In the second the task's own
    // flag is a constant true, so only the condition above can stop it.
    const Case cases[] = {
        {"ends by itself",
         R"({"type": "Repeater", "repeatForever": true, "children": [{"type": "Sequence", "children": [
             {"type": "StayWhile", "flag": {"var": "on"}}, {"type": "Flag", "flag": {"var": "on"}},
             {"type": "Inverter", "children": [{"type": "Flag", "flag": {"var": "on"}}]}]}]})",
         false},
        {"aborted by the condition over it",
         R"({"type": "Repeater", "repeatForever": true, "children": [{"type": "ConditionalEvaluator",
             "conditional": {"type": "Flag", "flag": {"var": "on"}},
             "children": [{"type": "StayWhile", "flag": true}]}]})",
         false},
        {"stopped with its tree", R"({"type": "StayWhile", "flag": true})", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        Start({{"BT/t", Tree(k.nodes, R"({"on": {"kind": "SharedBool", "value": true}})")}});
        BehaviorTree& bt = Spawn("BT/t");
        game->Run(0.1);
        // The composites and decorators running over it learn that they do not hear it.
        int standIn = 0;
        Hooks::TriggerStay(bt, *reinterpret_cast<Collider*>(&standIn));
        // Begins with false, as the task is already running by now, and goes through stopping and
        // starting twice.
        for (const bool on : {false, true, false, true}) {
            SCOPED_TRACE(on ? "on" : "off");
            if (k.byTree)
                bt.SetEnabled(on);
            else
                bt.SetVariableValue("on", on);
            // Two frames, because a loop may need one to finish its round and another to start the
            // next.
            game->Frame();
            game->Frame();
            // Holds in the switched-off case too: disabling the tree leaves its instance in place,
            // so it can still be asked.
            ASSERT_TRUE(bt.instance());
            EXPECT_EQ(bt.instance()->Hears(kContactTriggerStay), on);
        }
    }
}

TEST_F(TreeFixture, ALoopWhoseTreeIsSwitchedOffFromInsideEndsTheFrame) {
    // A repeat (or a repeat until success) whose own tree stops in the middle of a round goes no
    // further, instead of starting rounds that can never run.
    for (const char* loop : {R"("Repeater", "repeatForever": true)", R"("UntilSuccess")"}) {
        // Each text is pasted right behind "type":, so it brings the type's quotes and any further
        // fields with it.
        SCOPED_TRACE(loop);
        Start({{"BT/t", Tree(std::string(R"({"type": )") + loop +
                             R"(, "children": [{"type": "SetActive", "active": false}]})")}});
        BehaviorTree& bt = Spawn("BT/t");
        // That this call returns at all is part of the check: a loop that kept starting rounds
        // here would hang the test.
        game->Frame();
        EXPECT_FALSE(bt.gameObject().activeSelf());
    }
}

TEST_F(TreeFixture, LineOfSightIsClearOnlyWhenTheTargetIsHitFirst) {
    Start({});
    GameObject& eye = GameObject::Create("eye");
    GameObject& target = GameObject::Create("target");
    // A child of the target. A ray that meets it first counts as meeting the target, so objects
    // made of several parts can be seen.
    GameObject& hand = GameObject::Create("hand", &target.transform());
    GameObject& wall = GameObject::Create("wall");
    target.transform().SetPosition({0, 0, 10});
    EXPECT_FALSE(LineOfSight(eye.transform(), {0, 1, 0}, target.transform()));  // no physics: nothing is hit
    GameObject* hit = nullptr;
    vec3 from{};
    // Takes "hit" by reference, so the loop below picks the answer of each cast by assigning to
    // it; "from" keeps the start of the last ray.
    SetLineCastHook([&](vec3 a, vec3, bool) {
        from = a;
        return hit;
    });
    // Clear for the target and its child, not clear for a wall, and not clear when the ray hits
    // nothing at all.
    for (auto [first, clear] : {std::pair{&target, true}, {&hand, true}, {&wall, false}, {nullptr, false}}) {
        hit = first;
        EXPECT_EQ(LineOfSight(eye.transform(), {0, 1, 0}, target.transform()), clear);
    }
    // The eye stands at the origin, so the ray must start at the offset itself, (0, 1, 0).
    EXPECT_EQ(from, vec3(0, 1, 0));
}

TEST_F(TreeFixture, TasksAreListedUnderTheirCategory) {
    Start({});
    auto qerv = TaskType::InCategory("Qerv");
    // Types are compared by address: there is one description for each task type, whether it is
    // reached by template or by name.
    EXPECT_NE(std::find(qerv.begin(), qerv.end(), &TaskTypeOf<Tagged>()), qerv.end());
    EXPECT_EQ(std::find(qerv.begin(), qerv.end(), TaskType::Find("Wait")), qerv.end());
    EXPECT_TRUE(TaskType::Find("Selector")->IsA(TaskTypeOf<Composite>()));
    // The base type is known by name, so trees can be checked against it, but it can't be built:
    // Create answers null.
    EXPECT_EQ(TaskType::Find("Composite")->Create(), nullptr);
}

TEST_F(TreeFixture, AnEventWithoutATargetGoesToTheTreesOwnObject) {
    Start(
        {{"BT/t", Tree(R"({"type": "Parallel", "children": [
            {"type": "UntilSuccess", "children": [{"type": "HasReceivedEvent", "eventName": "ping"}]},
            {"type": "Sequence", "children": [{"type": "Wait", "waitTime": 0.05}, {"type": "SendEvent", "eventName": "ping"}]}]})")},
         {"BT/lost", Tree(R"({"type": "SendEvent", "targetGameObject": {"var": "to"}, "eventName": "ping"})",
                          R"({"to": {"kind": "SharedGameObject"}})")}});
    BehaviorTree& bt = Spawn("BT/t");
    game->Run(0.2);
    EXPECT_EQ(bt.status(), TaskStatus::Success);

    // An object without a tree: the task answers Failure.
    BehaviorTree& lost = Spawn("BT/lost", "lost");
    // The target exists but carries no tree, so there is nobody to take the event.
    lost.SetVariableValue("to", &GameObject::Create("rock"));
    game->Frame();
    EXPECT_EQ(lost.status(), TaskStatus::Failure);
}

TEST_F(TreeFixture, TimeScaleTasksGoThroughTheTimeManager) {
    // The two top-level nodes run in order within one frame, so the second already reads the 0.5
    // set by the first.
    Start(
        {{"BT/t",
          Tree(
              R"({"type": "SetTimeScale", "timeScale": 0.5}, {"type": "GetTimeScale", "storeResult": {"var": "s"}})",
              R"({"s": {"kind": "SharedFloat"}})")}});
    BehaviorTree& bt = Spawn("BT/t");
    game->Frame();
    EXPECT_EQ(bt.status(), TaskStatus::Success);
    EXPECT_EQ(TimeManager::scale(), 0.5f);
    EXPECT_EQ(bt.GetVariable("s")->ToString(), "0.5");
}

TEST_F(TreeFixture, GameKindsTakeOnlyTheirOwnValues) {
    Start({});
    SharedMood mood;
    // A new variable holds the enum's zero value, which is 正常.
    EXPECT_EQ(mood.ToString(), "正常");
    EXPECT_THROW(mood.SetValue(std::any(1)), std::invalid_argument);
    // An empty value is refused here, as an enum has no null; the pointer kinds below take it and
    // become null.
    EXPECT_THROW(mood.SetValue(std::any()), std::invalid_argument);
    mood.SetValue(std::any(Mood::死亡));
    EXPECT_EQ(mood.ToString(), "死亡");
    // Writes past SetValue and its type check to get a number that has no name in the table.
    mood.mValue = static_cast<Mood>(9);
    EXPECT_EQ(mood.ToString(), "9");

    SharedWords words, other;
    EXPECT_EQ(words.ToString(), "null");
    auto list = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Player"});
    words.SetValue(std::any(list));
    other.SetValue(words.GetValue());  // the same list, not a copy
    list->push_back("NPC");
    // Two entries, "Player" and "NPC": the second was added through the first owner's pointer
    // after both variables had been set.
    EXPECT_EQ(std::any_cast<decltype(list)>(other.GetValue())->size(), 2u);
    EXPECT_THROW(words.SetValue(std::any(std::vector<int>{1})), std::invalid_argument);
    words.SetValue(std::any());
    EXPECT_EQ(words.ToString(), "null");

    SharedTween tween;
    EXPECT_EQ(tween.ToString(), "null");
    float x = 0;
    // Any tween will do, since only the variable's handling of it matters: it prints as "Tween", a
    // float is refused, and an empty value clears it again.
    tween.SetValue(std::any(Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.f, 1.f)));
    EXPECT_EQ(tween.ToString(), "Tween");
    EXPECT_THROW(tween.SetValue(std::any(1.f)), std::invalid_argument);
    tween.SetValue(std::any());
    EXPECT_EQ(tween.ToString(), "null");
    // The kind can be found by its name, which is how a tree's variables choose one.
    EXPECT_NE(SharedKind::Find("SharedTween"), nullptr);
}

TEST_F(TreeFixture, AThrowingTaskIsLoggedWithItsObjectAndOtherTreesGoOn) {
    Start(
        {{"BT/bad", Tree(R"({"type": "Throw"})")},
         {"BT/good", Tree(StepNode("g", "[2]"))},
         {"BT/gone",
          Tree(
              R"({"type": "Sequence", "children": [{"type": "Vandal"}, {"type": "Step", "name": "after"}]})")},
         {"BT/swap", Tree(R"({"type": "Vandal", "reload": "BT/good"})")}});
    // All four trees get their only update in the same frame, with the throwing one spawned first
    // and the harmless one last, so its success shows that the others did not cut the frame short.
    Spawn("BT/bad", "gunner");
    Spawn("BT/gone", "bomber");
    BehaviorTree& swapped = Spawn("BT/swap", "swapper");
    BehaviorTree& good = Spawn("BT/good", "walker");
    game->Frame();
    EXPECT_EQ(GameObject::Find("bomber"), nullptr);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "start after"), 0);  // nothing runs on a destroyed tree
    // The component and its object live on; only the instance was exchanged, by the task that was
    // running in the old one.
    EXPECT_EQ(swapped.instance()->path(), "BT/good");
    // The message puts together the object's name, the tree's path and the exception's text, and
    // appears once.
    EXPECT_EQ(game->LogCount("gunner: tree \"BT/bad\": out of ammo"), 1);
    EXPECT_EQ(good.status(), TaskStatus::Success);
}

}  // namespace ct
