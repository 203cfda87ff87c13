// The runtime's rules: life of objects and components, handles, descriptions, templates, copies,
// scenes, messages, timed calls, routines and events.
#include <gtest/gtest.h>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/scene/event.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Records its hooks into a shared journal.
class Probe : public Component {
public:
    std::string label;
    int count = 0;
    // Points into the same object tree in some tests and outside it in others, which is how the
    // template and copy tests tell a remapped reference from one that was kept.
    Ref<Transform> other;
    Event<> onPoke;
    // Shared by every Probe and not owned. While it is null nothing is recorded, so tests that
    // don't use the Core fixture can create probes freely.
    static inline std::vector<std::string>* journal = nullptr;

    // The label is read at the moment of the call. A hook that runs before the label is assigned
    // therefore leaves a line with an empty prefix, such as ":create".
    void Note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void Poke() { Note("poke"); }
    void Add(int n) { count += n; }
    void Tick() { Note(fmt::format("tick@{:.2f}", Time::Now())); }
    // Counts before it waits, so the first step happens inside StartRoutine. With upTo = 3 the
    // count is 1 at once, then 2 and 3 on later resumptions; one more resumption ends the loop. An
    // upTo of 0 or less finishes without counting.
    Routine Count(int upTo) {
        for (int i = 0; i < upTo; ++i) {
            ++count;
            co_await NextFrame{};
        }
    }

    // These names are what scene data, SendMessage, Invoke, StartRoutine and event bindings look
    // up as text. Renaming one here without changing the strings in the tests breaks them at run
    // time, not at compile time.
    static void Describe(Type<Probe>& t) {
        t.Field("label", &Probe::label)
            .Field("count", &Probe::count)
            .Field("other", &Probe::other)
            .Field("onPoke", &Probe::onPoke)
            .Method("Poke", &Probe::Poke)
            .Method("Add", &Probe::Add)
            .Method("Tick", &Probe::Tick)
            .Method("Count", &Probe::Count);
    }

private:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override {
        // Consecutive frames of one probe collapse into a single line, so a long run doesn't flood
        // the journal. Another line in between, even one from a second probe, makes the next frame
        // count as new.
        if (journal && (journal->empty() || journal->back() != label + ":frame")) Note("frame");
    }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};
CT_COMPONENT(Probe);

/// Has no recurring hook.
class Idle : public Component {};
CT_COMPONENT(Idle);

// Throws on each frame it is visited, so the number of logged errors equals the number of frames
// run.
class Thrower : public Component {
    void OnFrame() override { throw std::runtime_error("boom"); }
};
CT_COMPONENT(Thrower);

// Declares no hook itself, so whatever it is visited for comes from Probe. The second macro
// argument names that base, and searches for Probe are expected to find this type too.
class SpecialProbe : public Probe {};
CT_COMPONENT(SpecialProbe, Probe);

/// Its late-frame hook is public; it has no other.
class OpenLate : public Component {
public:
    int lateFrames = 0;
    void OnLateFrame() override { ++lateFrames; }
};
CT_COMPONENT(OpenLate);

namespace {

struct Core : ::testing::Test {
    std::vector<std::string> journal;
    // The static pointer refers to a member of this fixture, so TearDown has to clear it before
    // the fixture goes away. The TestApp is local to each test body and is already gone by then.
    void SetUp() override { Probe::journal = &journal; }
    void TearDown() override { Probe::journal = nullptr; }
    // Returns the lines and leaves the journal empty, so each expectation covers only what
    // happened since the previous call.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

TEST_F(Core, LifeOfAComponent) {
    TestApp t;
    auto& go = GameObject::Create("A");
    auto& p = go.AddComponent<Probe>();
    p.label = "a";
    // The prefixes are empty although the label is set by now, because both lines were written
    // inside AddComponent, before the assignment.
    EXPECT_EQ(Take(), (Lines{":create", ":enable"})) << "creation and enable hooks run inside the call";
    t.Frame();
    EXPECT_EQ(Take(), (Lines{"a:start", "a:frame"}));
    go.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"a:disable"}));
    go.SetActive(true);
    t.Frame();
    EXPECT_EQ(Take(), (Lines{"a:enable", "a:frame"})) << "started once only";
    Ref<Probe> ref(p);
    // Only requests the destruction. The object still gets its frame hook in the next frame, and
    // the disable and destroy hooks follow it.
    Object::Destroy(&go);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    t.Frame();
    EXPECT_EQ(Take(), (Lines{"a:frame", "a:disable", "a:destroy"}));
    EXPECT_FALSE(ref);
    // The handle knows that its target is gone, so using it raises an exception and doesn't touch
    // freed memory.
    EXPECT_THROW(ref->Poke(), DeadReference);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST_F(Core, CreationWaitsForTheFirstActivation) {
    TestApp t;
    auto& parent = GameObject::Create("P");
    parent.SetActive(false);
    auto& child = GameObject::Create("C", &parent.transform());
    // Under an inactive parent no hook has run when AddComponent returns. The label is thus in
    // place before creation, and the later lines read "c:create" and not ":create".
    child.AddComponent<Probe>().label = "c";
    EXPECT_TRUE(Take().empty());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c:create", "c:enable"}));
}

TEST_F(Core, OnlyComponentsWithAHookAreVisited) {
    TestApp t;
    for (int i = 0; i < 100; ++i) GameObject::Create("idle").AddComponent<Idle>();
    GameObject::Create("busy").AddComponent<Probe>();
    // Known from the types alone, before any frame: the transforms and the idle ones join no list, a
    // hook declared by a base or in the open counts as much as a private one of the type's own.
    auto& special = GameObject::Create("special").AddComponent<SpecialProbe>();
    auto& late = GameObject::Create("late").AddComponent<OpenLate>();
    // The two are the Probe on "busy" and the SpecialProbe. The hundred Idle components add
    // nothing, and OpenLate appears only in the late-frame list.
    EXPECT_EQ(t.app.world().listSize(kListFrame), 2u);
    EXPECT_EQ(t.app.world().listSize(kListLateFrame), 1u);
    EXPECT_EQ(t.app.world().listSize(kListStep), 0u);
    EXPECT_EQ(t.app.world().listSize(kListGui), 0u);
    EXPECT_FALSE(Hooks::MayHave(special, kHookCollisionStay));
    EXPECT_TRUE(Hooks::MayHave(late, kHookLateFrame));
    // Flags can be combined in one query; the answer is false only if the type has none of them.
    EXPECT_FALSE(Hooks::MayHave(late, kHookBecameVisible | kHookBecameInvisible));
    t.Frame();
    EXPECT_EQ(late.lateFrames, 1);
    Object::DestroyImmediate(&special.gameObject());
    Object::DestroyImmediate(&late.gameObject());
    t.Frame();
    t.Frame();
    // With the special object gone, the Probe on "busy" is the one entry left. The frames run in
    // between give the list time to drop what was destroyed.
    EXPECT_EQ(t.app.world().listSize(kListFrame), 1u);
    EXPECT_EQ(t.app.world().listSize(kListStep), 0u);
    EXPECT_EQ(t.app.world().listSize(kListEditFrame), 0u) << "edit-mode frames belong to the editor";
}

TEST_F(Core, AnExceptionInAHookIsLoggedWithTheObjectAndTheFrameGoesOn) {
    TestApp t;
    GameObject::Create("Bomb").AddComponent<Thrower>();
    GameObject::Create("B").AddComponent<Probe>().label = "b";
    t.Frame();
    // The text holds the object's name, the hook in brackets and the exception's message. One
    // frame was run, hence one entry.
    EXPECT_EQ(t.LogCount("Bomb (frame): boom"), 1);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b:frame"), journal.end());
}

TEST_F(Core, SearchesSeeActiveObjectsOnly) {
    TestApp t;
    auto& a = GameObject::Create("Door");
    auto& b = GameObject::Create("Door");
    a.SetTag("Exit");
    a.AddComponent<SpecialProbe>();
    b.AddComponent<Probe>();
    // Both objects share the name, and the lookup gives the one created first while it is active.
    // Once that one is inactive the second answers.
    EXPECT_EQ(GameObject::Find("Door"), &a);
    a.SetActive(false);
    EXPECT_EQ(GameObject::Find("Door"), &b);
    EXPECT_EQ(GameObject::FindWithTag("Exit"), nullptr);
    a.SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Exit"), &a);
    // A tag outlives the string it was set from; objects that share it are found by it, and one tagged
    // anew leaves its old tag's list.
    b.SetTag(std::string("Ex") + "it");
    EXPECT_EQ(b.tag(), "Exit");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Exit").size(), 2u);
    a.SetTag("Untagged");
    EXPECT_TRUE(a.CompareTag("Untagged"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Exit"), std::vector<GameObject*>{&b});
    a.SetTag("Exit");
    EXPECT_EQ(t.app.world().FindObjectsOfType(TypeOf<Probe>(), false).size(), 2u) << "derived types count";
    auto& c = GameObject::Create("Knob", &a.transform());
    // The path must lead to the Door that has a Knob, although another root object is also called
    // Door.
    EXPECT_EQ(GameObject::Find("Door/Knob"), &c);
    // A leading slash asks for a root object. Knob is a child, so nothing matches.
    EXPECT_EQ(GameObject::Find("/Knob"), nullptr);
}

TEST_F(Core, TemplatesWithOverridesAndErrorsThatNameFileAndPlace) {
    TempAssets assets({
        {"resources/Props/Lamp.json", R"({
            "name": "Lamp", "tag": "Prop",
            "components": [ { "type": "Probe", "label": "lamp", "count": 2, "other": "Bulb" } ],
            "children": [ { "name": "Bulb", "components": [ { "type": "Probe", "label": "bulb" } ] } ] })"},
        {"resources/Bad.json", R"({ "name": "Bad", "components": [ { "type": "Probe", "colour": 3 },
                                                                   { "type": "Nope" } ] })"},
    });
    TestApp t(assets.root);
    // Collects errors and unfinished references while the tree is built; the file name given here
    // is what error texts would start with.
    ReadContext ctx;
    ctx.file = "inline";
    Json use = Json::parse(R"({ "template": "Props/Lamp", "name": "Lamp 3", "position": [1, 2, 3],
        "components": [ { "type": "Probe", "count": 7 } ],
        "override": { "Bulb": { "active": false } } })");
    GameObject* go = Prefab::Build(use, SceneManager::GetActiveScene(), nullptr, ctx);
    // Must come before the reference checks below: "other" names the child "Bulb", and it is
    // settled in this step, after the whole tree has been built.
    ctx.ResolveDeferred();
    // The streamed part runs only when the assertion fails, and then the list has at least one
    // entry, so reading errors[0] is in range.
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0].ToText();
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<Probe>();
    EXPECT_EQ(go->name(), "Lamp 3");
    EXPECT_EQ(go->tag(), "Prop");
    EXPECT_EQ(p->label, "lamp");
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(go->GetComponents<Probe>().size(), 1u) << "the use changes the template's component";
    EXPECT_EQ(p->other.get(), go->transform().Find("Bulb")) << "template references are relative to its root";
    EXPECT_FALSE(go->transform().Find("Bulb")->gameObject().activeSelf());
    EXPECT_EQ(go->transform().position(), vec3(1, 2, 3));

    EXPECT_NE(Instantiate("Bad"), nullptr) << "what can be built is built";
    EXPECT_NE(Instantiate("Bad"), nullptr);
    // Two builds give two entries: the errors are reported again for each use and aren't swallowed
    // after the first. The unknown field doesn't hide the unknown type in the next component.
    EXPECT_EQ(t.LogCount("resources/Bad.json: components[0].colour: unknown field of Probe"), 2);
    EXPECT_EQ(t.LogCount("resources/Bad.json: components[1]: unknown component type \"Nope\""), 2);
    EXPECT_EQ(Instantiate("Missing"), nullptr);
    EXPECT_EQ(t.LogCount("no resource \"Missing\""), 1);
}

TEST_F(Core, ResolvedTemplatePathsAreDroppedWithTheCache) {
    // Instantiating resolves a template's file once per path; clearing the cache (as a reload of
    // the assets does) must make a renamed, added or removed file seen.
    TempAssets assets(
        std::map<std::string, std::string>{{"resources/Sign.json", R"({ "name": "Json sign" })"}});
    TestApp t(assets.root);
    ASSERT_NE(Instantiate("Sign"), nullptr);
    EXPECT_EQ(Instantiate("Sign")->name(), "Json sign");
    // Asking for a file that doesn't exist yet matters here: after the cache is cleared, an
    // earlier miss must not stop the new file from being found.
    EXPECT_EQ(Instantiate("Later"), nullptr);
    EXPECT_EQ(t.app.assets().ResourceFileName("Sign"), "resources/Sign.json");

    std::filesystem::rename(assets.root / "resources/Sign.json", assets.root / "resources/Sign.txt");
    // The new content has another name, so the object's name tells which file was read. The
    // temporary stream closes at the end of the statement, so the text is on disk before the cache
    // is cleared.
    std::ofstream(assets.root / "resources/Sign.txt") << R"({ "name": "Text sign" })";
    std::ofstream(assets.root / "resources/Later.json") << R"({ "name": "Later" })";
    t.app.assets().ClearCache();
    GameObject* sign = Instantiate("Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->name(), "Text sign");
    EXPECT_EQ(t.app.assets().ResourceFileName("Sign"), "resources/Sign.txt");
    EXPECT_NE(Instantiate("Later"), nullptr) << "a template added since is found";

    std::filesystem::remove(assets.root / "resources/Later.json");
    t.app.assets().ClearCache();
    EXPECT_FALSE(TemplateExists("Later"));
    EXPECT_EQ(Instantiate("Later"), nullptr);
}

TEST_F(Core, CopiesRemapReferencesInsideTheTree) {
    TestApp t;
    auto& outside = GameObject::Create("Outside");
    auto& root = GameObject::Create("Root");
    auto& child = GameObject::Create("Child", &root.transform());
    auto& p = root.AddComponent<Probe>();
    p.other = &child.transform();
    p.label = "orig";
    auto& q = child.AddComponent<Probe>();
    q.other = &outside.transform();
    // Drops the lines from building the originals, leaving only those of the copy to be compared.
    Take();
    GameObject& copy = Instantiate(root);
    EXPECT_EQ(copy.name(), "Root(Clone)");
    auto* cp = copy.GetComponent<Probe>();
    EXPECT_EQ(cp->label, "orig");
    EXPECT_EQ(cp->other.get(), copy.transform().Find("Child"));
    EXPECT_EQ(copy.transform().Find("Child")->GetComponent<Probe>()->other.get(), &outside.transform());
    // The lines without a prefix come from the child's probe, which never had a label. The
    // parent's component finishes both hooks before the child's starts.
    EXPECT_EQ(Take(), (Lines{"orig:create", "orig:enable", ":create", ":enable"}))
        << "hooks run once all fields and references are in place";
}

TEST_F(Core, MessagesTimedCallsAndEvents) {
    TestApp t;
    auto& go = GameObject::Create("M");
    auto& a = go.AddComponent<Probe>();
    auto& b = go.AddComponent<Probe>();
    a.label = "a";
    b.label = "b";
    Take();
    EXPECT_TRUE(go.SendMessage("Add", 2));
    // The message reaches both probes on the object, each adding 2, so the sum is 4; a delivery
    // that stopped at the first would give 2.
    EXPECT_EQ(a.count + b.count, 4);
    EXPECT_TRUE(go.SendMessage("Poke", std::string("ignored")));
    EXPECT_EQ(Take(), (Lines{"a:poke", "b:poke"})) << "an operation without parameters is called without it";
    EXPECT_FALSE(go.SendMessage("Nothing"));

    a.Invoke("Tick", 0.5f);
    // First call after 0.25 s, then every 0.5 s: 0.25, 0.75, 1.25. The run of 1.1 s ends before
    // the third, while the single call of the other probe falls between the first two at 0.50.
    b.InvokeRepeating("Tick", 0.25f, 0.5f);
    EXPECT_TRUE(a.IsInvoking("Tick"));
    go.SetActive(false);  // timed calls survive deactivation
    t.Run(1.1);
    auto lines = Take();
    std::vector<std::string> ticks;
    // The deactivation also wrote disable lines, so only the tick lines are kept for the
    // comparison.
    for (auto& l : lines)
        if (l.find("tick") != std::string::npos) ticks.push_back(l);
    EXPECT_EQ(ticks, (Lines{"b:tick@0.25", "a:tick@0.50", "b:tick@0.75"}));
    EXPECT_FALSE(a.IsInvoking());
    Time::SetScale(0);
    // The repeating call is still pending with its next turn at 1.25 s, so silence over these two
    // seconds comes from the stopped clock and not from an empty queue.
    t.Run(2);
    EXPECT_TRUE(Take().empty()) << "timed calls run on game time";
    Time::SetScale(1);
    b.CancelInvoke();
    EXPECT_FALSE(b.IsInvoking());

    go.SetActive(true);
    auto& target = GameObject::Create("Target");
    target.AddComponent<Probe>().label = "t";
    // Each binding names the component type and the operation as text, with the argument stored
    // beside them; null means there is none. The poke has to be recorded before the second binding
    // deactivates the target.
    a.onPoke.bindings.push_back({&target, "Probe", "Poke", nullptr, "Target"});
    a.onPoke.bindings.push_back({&target, "GameObject", "SetActive", false, "Target"});
    int heard = 0;
    a.onPoke.AddListener([&] { ++heard; });
    // Clears the lines written by reactivating the object and by creating the target, so that only
    // the effects of the event remain.
    Take();
    a.onPoke.Invoke();
    EXPECT_EQ(Take(), (Lines{"t:poke", "t:disable"}));
    EXPECT_EQ(heard, 1);
}

TEST_F(Core, EventsBoundInSceneData) {
    TempAssets assets(
        {{"scenes/Menu.json", R"({ "objects": [
        { "name": "Button", "components": [ { "type": "Probe", "label": "button",
            "onPoke": [ { "target": "Panel", "call": "GameObject.SetActive", "arg": false },
                        { "target": "Panel/Label", "call": "Probe.Add", "arg": 5 } ] } ] },
        { "name": "Panel", "children": [ { "name": "Label", "components": [ { "type": "Probe" } ] } ] } ] })"},
         {"scenes/Broken.json", R"({ "objects": [ { "name": "B", "components": [ { "type": "Probe",
            "onPoke": [ { "target": "Nowhere", "call": "Probe.Fly" } ] } ] } ] })"}});
    TestApp t(assets.root);
    ASSERT_TRUE(SceneManager::LoadSceneNow("menu")) << "names match without regard to case";
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    // Fetched before the event is invoked, because the event deactivates Panel and lookups by name
    // skip inactive objects. The second binding still has to reach the label under the inactive
    // Panel, which gives the count of 5.
    auto* label = GameObject::Find("Panel/Label")->GetComponent<Probe>();
    GameObject::Find("Button")->GetComponent<Probe>()->onPoke.Invoke();
    EXPECT_EQ(label->count, 5);
    EXPECT_EQ(GameObject::Find("Panel"), nullptr);

    SceneManager::LoadSceneNow("Broken");
    // The place in the message leads from the scene's object list through the component to the
    // single binding, so a bad entry can be found without searching the file.
    EXPECT_EQ(
        t.LogCount("scenes/Broken.json: objects[0].components[0].onPoke[0]: Probe has no operation \"Fly\""),
        1);
}

TEST_F(Core, PlainHeldAndAdditiveLoads) {
    TempAssets assets({
        {"scenes/build.json", R"({ "scenes": ["First", "Second"] })"},
        {"scenes/First.json",
         R"({ "objects": [ { "name": "One", "components": [ { "type": "Probe", "label": "one" } ] } ] })"},
        {"scenes/Second.json",
         R"({ "objects": [ { "name": "Two", "components": [ { "type": "Probe", "label": "two" } ] } ] })"},
        {"scenes/Extra.json", R"({ "objects": [ { "name": "Three" } ] })"},
    });
    TestApp t(assets.root);
    // The number is an index into the list in build.json, so 0 means "First".
    SceneManager::LoadScene(0);
    EXPECT_EQ(GameObject::Find("One"), nullptr) << "a plain load takes effect at the end of the frame";
    t.Frame();
    ASSERT_NE(GameObject::Find("One"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    auto& keeper = GameObject::Create("Keeper");
    SceneManager::DontDestroyOnLoad(keeper);

    auto op = SceneManager::LoadSceneAsync("Second");
    op->SetAllowSceneActivation(false);
    t.Run(1);
    // While activation is withheld, the progress stops at 0.9 and the old scene stays in place,
    // however long the game runs.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("One"), nullptr);
    op->SetAllowSceneActivation(true);
    t.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("One"), nullptr);
    EXPECT_NE(GameObject::Find("Two"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr) << "kept across loads";

    // Extra isn't listed in build.json and is still found by its name.
    SceneManager::LoadScene("Extra", LoadMode::Additive);
    t.Frame();
    EXPECT_NE(GameObject::Find("Three"), nullptr);
    EXPECT_NE(GameObject::Find("Two"), nullptr);
    // Counts Second and Extra; the object kept across loads adds no scene to the number.
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    SceneManager::LoadScene("Nowhere");
    t.Frame();
    EXPECT_EQ(t.LogCount("Scene 'Nowhere' couldn't be loaded"), 1);
    // A load that fails leaves the current scenes as they were.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
}

TEST_F(Core, Routines) {
    TestApp t;
    auto& go = GameObject::Create("R");
    auto& p = go.AddComponent<Probe>();
    RoutineId id = p.StartRoutine("Count", 3);
    EXPECT_EQ(p.count, 1) << "a routine runs at once up to its first wait";
    t.Run(0.2);
    EXPECT_EQ(p.count, 3);
    EXPECT_FALSE(t.app.world().routines().Running(id));

    int step = 0;
    // The lambda is kept in a named variable because the captures of a coroutine lambda live in
    // the lambda object, not in the coroutine. The body writes to step after it has been
    // suspended, so the object must still exist then.
    auto waits = [&]() -> Routine {
        co_await Wait{1};
        step = 1;
        co_await WaitRealtime{1};
        step = 2;
        // The unnamed inner lambda lives until the whole co_await expression ends, which is after
        // the nested routine has finished.
        co_await [&]() -> Routine {
            co_await NextFrame{};
            step = 3;
        }();
        step = 4;
        throw std::runtime_error("routine failed");
    };
    p.StartRoutine(waits());
    Time::SetScale(0);
    t.Run(2);
    EXPECT_EQ(step, 0) << "game seconds stand still at scale 0";
    Time::SetScale(1);
    // The game wait ends about 1 s into this run, so the real-time wait starts with some 0.05 s
    // left. The next run of 1.05 s completes it after about 0.95 s and leaves about 0.1 s for the
    // nested frame wait and the steps after it.
    t.Run(1.05);
    EXPECT_EQ(step, 1);
    Time::SetScale(0);
    t.Run(1.05);
    EXPECT_EQ(step, 4) << "unscaled waits and nested routines go on while paused";
    // The exception ends the routine and is logged under its object's name, much like one thrown
    // in a hook.
    EXPECT_EQ(t.LogCount("R (routine): routine failed"), 1);
    Time::SetScale(1);

    p.count = 0;
    p.StartRoutine("Count", 100);
    go.SetActive(false);
    go.SetActive(true);
    t.Run(0.5);
    // The single count comes from the start of the routine itself. Had it survived the
    // deactivation or resumed on activation, half a second of frames would have raised the number.
    EXPECT_EQ(p.count, 1) << "routines end when their object is deactivated";
}

TEST(Math, EulerAnglesApplyZThenXThenYAndReadBackIn0To360) {
    struct Case {
        vec3 euler;
        vec3 forward;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}},   // a positive yaw turns right
        {{90, 0, 0}, {0, -1, 0}},  // a positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}},
        {{0, -90, 0}, {-1, 0, 0}},
    };
    // The third case turns about the forward axis itself, so forward must come out unchanged.
    for (auto& c : cases) {
        vec3 f = EulerToQuat(c.euler) * vec3(0, 0, 1);
        EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5f) << c.euler.x << "," << c.euler.y;
    }
    vec3 back = QuatToEuler(EulerToQuat({30, -45, 10}));
    EXPECT_NEAR(back.x, 30, 1e-3);
    // Angles are read back without a sign: -45 becomes 360 - 45 = 315.
    EXPECT_NEAR(back.y, 315, 1e-3);
    EXPECT_NEAR(back.z, 10, 1e-3);
    // Turning from forward to right about the up axis is positive, the same sense as a positive
    // yaw above.
    EXPECT_NEAR(SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-4);
}

TEST(Text, FloatsFlagsAndCharacters) {
    EXPECT_EQ(ToText(1.f), "1");
    EXPECT_EQ(ToText(0.1f), "0.1");
    // The value is rounded, not cut off: 3.14159274 becomes 3.141593. Whole numbers carry no
    // trailing zeros or point, as "1" shows.
    EXPECT_EQ(ToText(3.14159274f), "3.141593");
    EXPECT_EQ(ToText(true), "True");
    // Characters are counted, not bytes: two Chinese characters, a space and two letters make 5,
    // while the same text takes 9 bytes in UTF-8.
    EXPECT_EQ(CharCount("街道 ok"), 5u);
    EXPECT_EQ(CharPrefix("街道 ok", 2), "街道");
}

TEST(Random, TheSameSeedGivesTheSameRun) {
    // Each call builds its own app from the seed, so nothing carries over from one draw to the
    // next. Both the fractional and the whole-number form of Range feed each sum.
    auto draw = [](uint64_t seed) {
        TestApp t(CROSSTOWN_ASSETS_DIR, std::make_unique<MemoryPrefsBackend>(), seed);
        std::vector<float> v;
        for (int i = 0; i < 5; ++i) v.push_back(Random::Range(0.f, 10.f) + Random::Range(0, 100));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(AssetCheck, FindsEveryErrorWithItsFileAndPlace) {
    // Good.json must yield no error, and neither must the three resource files at the end, which
    // hold data and no template. The others each plant a different fault.
    TempAssets assets({
        {"scenes/build.json", R"({ "scenes": ["Good", "Broken"] })"},
        {"scenes/Good.json",
         R"({ "objects": [ { "name": "A", "components": [ { "type": "Probe", "count": 2 } ] } ] })"},
        {"scenes/Broken.json", "{ \"objects\": [\n  { \"name\": \"A\" },\n  oops ] }"},
        {"resources/UI/Panel.json", R"({ "name": "Panel", "children": [ { "template": "UI/Missing" } ],
                                        "components": [ { "type": "Probe", "count": "many" } ] })"},
        {"resources/Loop.json", R"({ "template": "Loop" })"},
        {"resources/data.json", R"({ "not": "a template" })"},
        {"resources/qdx_data.json", "{}"},
        {"resources/Store/Catalog.json", R"({ "products": [] })"},
    });
    TestApp t(assets.root);
    std::vector<std::string> found;
    for (auto& e : CheckAllAssets()) found.push_back(e.ToText());
    ASSERT_FALSE(found.empty());
    // Only the start is compared, since the rest is the parser's own wording. The position 3:3 is
    // the word "oops", on the third line after two spaces. The entry is then removed so that the
    // others can be matched in full.
    EXPECT_TRUE(found[0].starts_with("scenes/Broken.json:3:3: syntax error")) << found[0];
    found.erase(found.begin());
    // The whole list is compared, so an extra report for a sound file fails as surely as a missing
    // one, and the order of the entries counts too.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "resources/Loop.json: template: template \"Loop\" uses itself",
                         "resources/UI/Panel.json: children[0].template: no resource \"UI/Missing\"",
                         "resources/UI/Panel.json: components[0].count: expected a whole number",
                     }));
    EXPECT_EQ(SceneManager::sceneCount(), 1) << "the check leaves no scene behind";
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(Handles, AHandleKeptPastARestartReadsAsNone) {
    // Declared outside the block so that both handles outlive the first app, as does the value the
    // tweens read and write through references.
    Ref<GameObject> object;
    Tween tween;
    float value = 0;
    {
        TestApp first;
        object = &GameObject::Create("Old");
        tween = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 5.f);
        EXPECT_TRUE(object);
    }
    TestApp second;
    // Made in the same way as the old object, and as the first of its run, so a handle that
    // compared nothing but a position in a table could mistake the one for the other.
    auto& fresh = GameObject::Create("New");
    Tween other = Tween::To([&] { return value; }, [&](float v) { value = v; }, 2.f, 5.f);
    EXPECT_FALSE(object) << "the new run's first object must not answer to an old handle";
    EXPECT_NE(object.get(), &fresh);
    // The second run's tween is already running at this point, so the old handle must not take it
    // for its own.
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(other.IsActive());
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

Routine WaitForFlag(std::shared_ptr<bool> f) {
    // The condition holds its own copy of the shared pointer, besides the one in the parameter.
    // Both live in the suspended coroutine, so the flag is released only when the coroutine is
    // destroyed.
    WaitUntil set{[f] { return *f; }};
    co_await set;
}

TEST(Routines, ARoutineWaitingOnAConditionThatHoldsSharedStateIsStoppedCleanly) {
    TempAssets assets({{"scenes/One.json",
                        R"({ "objects": [ { "name": "Waiter", "components": [ { "type": "Probe" } ] } ] })"},
                       {"scenes/Two.json", R"({ "objects": [] })"}});
    TestApp t(assets.root);
    SceneManager::LoadSceneNow("One");
    auto flag = std::make_shared<bool>(false);
    // Watches the flag without keeping it alive, so it shows when the last owner has let go.
    std::weak_ptr<bool> watch = flag;
    auto* probe = GameObject::Find("Waiter")->GetComponent<Probe>();
    probe->StartRoutine(WaitForFlag(flag));
    // From here on only the routine owns the flag. It stays false, so the routine can't finish by
    // itself and must be stopped from outside.
    flag.reset();
    t.Run(0.1);
    EXPECT_FALSE(watch.expired()) << "the waiting routine holds the state";
    SceneManager::LoadSceneNow("Two");  // destroys the waiting routine with its scene
    t.Frame();
    EXPECT_TRUE(watch.expired()) << "and lets it go exactly once";
}

TEST(Scenes, AChangeOfActiveSceneIsReportedOnAPlainLoad) {
    TempAssets assets(
        {{"scenes/One.json", R"({ "objects": [] })"}, {"scenes/Two.json", R"({ "objects": [] })"}});
    TestApp t(assets.root);
    SceneManager::LoadSceneNow("One");
    std::vector<std::string> changes;
    // Registered after the first load, so the list must hold just the change from One to Two.
    SceneManager::OnActiveSceneChanged(
        [&](Scene& from, Scene& to) { changes.push_back(from.name() + ">" + to.name()); });
    SceneManager::LoadSceneNow("Two");
    EXPECT_EQ(changes, std::vector<std::string>{"One>Two"});
}

}  // namespace
}  // namespace ct
