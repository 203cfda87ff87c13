// The time scale's owner, the notification centre and the shared utilities.
#include <gtest/gtest.h>

#include "foundation/input/button_axes.h"
#include "foundation/notification/notification_center.h"
#include "foundation/time/time_manager.h"
#include "foundation/util/corvane_method.h"
#include "foundation/util/demo_scripts.h"
#include "foundation/util/lifecycle_trigger.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Observes notifications by their names.
class Listener : public Component {
public:
    // Kept in order of arrival, so a comparison with a whole list checks order and number of calls
    // as well as names.
    std::vector<std::string> heard;
    void GameOver(const Notification& n) { heard.push_back("GameOver:" + n.name); }
    void ChangeGun(const Notification& n) {
        // The cast throws std::bad_any_cast unless the payload is exactly a std::string; a string
        // literal put straight into the std::any would not match. The post in the test therefore
        // wraps one explicitly.
        heard.push_back("ChangeGun:" + std::any_cast<std::string>(n.objectdata));
    }
    // Takes no Notification, so that delivery to a handler without a parameter is covered too.
    void WinOver() { heard.push_back("WinOver"); }
    static void Describe(Type<Listener>& t) {
        // Handlers are found by these strings, so each must equal the notification name that the
        // tests register and post.
        t.Method("GameOver", &Listener::GameOver)
            .Method("ChangeGun", &Listener::ChangeGun)
            .Method("WinOver", &Listener::WinOver);
    }
};
CT_COMPONENT(Listener);

namespace {

TEST(TimeManager, LocksForceThePauseAndTheWantedScaleComesBackAfterThem) {
    TestApp t;
    TimeManager::SetScale(0);
    EXPECT_EQ(Time::Scale(), 0) << "no lock: at once";
    TimeManager::SetScale(1);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_EQ(t.LogCount("Fix TimeSale"), 0);

    auto& overlay = GameObject::Create("Overlay");
    // Freezing the same object twice leaves one entry, so the single release further down is
    // enough to end the pause.
    TimeManager::FreezeTime(overlay);
    TimeManager::FreezeTime(overlay);
    EXPECT_EQ(TimeManager::Instance().lockTimeFreezeItemsCount(), 1);
    // The lock wins for now and the scale reads 0, but the 1 asked for here is remembered and is
    // what returns after the release.
    TimeManager::SetScale(1);
    EXPECT_EQ(TimeManager::scale(), 0);
    t.Frame();
    EXPECT_EQ(Time::Scale(), 0);
    TimeManager::UnFreezeTime(overlay);
    EXPECT_EQ(Time::Scale(), 0) << "restored by the next frame step, not by the release";
    t.Frame();
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_EQ(t.LogCount("Fix TimeSale :1"), 1);

    // A locked object destroyed without unlocking: its entry lapses, then the scale comes back.
    auto& gone = GameObject::Create("Gone");
    TimeManager::FreezeTime(gone);
    Object::Destroy(&gone);
    // Three frames leave room for the object to go, its entry to lapse and the scale to be
    // restored.
    t.Frame();
    t.Frame();
    t.Frame();
    EXPECT_EQ(TimeManager::Instance().lockTimeFreezeItemsCount(), 0);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_TRUE(TimeManager::IsTimeFreeze() == false);
}

TEST(TimeManager, ASecondManagerDestroysItsOwnObject) {
    TestApp t;
    TimeManager& first = TimeManager::Instance();
    // Marks the first manager, so the checks at the end can tell that it is the same one and that
    // the second did not overwrite its value.
    first.preTimeScale = 0.5f;
    auto& other = GameObject::Create("Other");
    // The second manager gives itself up as soon as it is added, but its object can still be found
    // until a frame has run.
    auto& second = other.AddComponent<TimeManager>();
    EXPECT_TRUE(second.WillBeDestroyed());
    t.Frame();
    EXPECT_EQ(GameObject::Find("Other"), nullptr);
    EXPECT_EQ(&TimeManager::Instance(), &first);
    EXPECT_EQ(first.preTimeScale, 0.5f);
    EXPECT_TRUE(first.gameObject().persistent());
}

TEST(TimeFreezer, KeywordsAreMatchedUpperCaseByContainment) {
    TestApp t;  // the active scene is "Test"
    struct Case {
        std::vector<std::string> keywords;
        bool always;
        bool locks;
    } cases[] = {
        {{"es"}, false, true}, {{"shop", "tes"}, false, true}, {{}, false, false}, {{"x"}, true, true}};
    // "es" is found as ES in TEST; of "shop" and "tes" one match is enough; an empty list matches
    // nothing; "x" does not match either, but the always flag locks without it.
    for (auto& c : cases) {
        auto& go = GameObject::Create("F");
        // The object is inactive while the component is added and filled in, so the freezer first
        // wakes with the keywords of this case and not with its defaults.
        go.SetActive(false);
        auto& f = go.AddComponent<TimeFreezer>();
        f.freezeTimeSceneKeywords = c.keywords;
        f.alwaysFreeze = c.always;
        go.SetActive(true);
        EXPECT_EQ(TimeManager::IsTimeFreeze(), c.locks);
        // Released by hand because the loop runs no frame in which an entry could lapse. A lock
        // left by the second case could make the third, which expects none, read as frozen.
        TimeManager::UnFreezeTime(go);
        Object::DestroyImmediate(&go);
    }
}

TEST(NotificationCenter, DeliversByNameInOrderAndForgetsTheDead) {
    TestApp t;
    auto& center = NotificationCenter::DefaultCenter();
    auto& a = GameObject::Create("A");
    auto& la = a.AddComponent<Listener>();
    auto& lb = a.AddComponent<Listener>();  // not registered, still called: delivery is to the object
    auto& b = GameObject::Create("B");
    auto& lc = b.AddComponent<Listener>();
    center.AddObserver(la, "GameOver");
    // Registering the same observer again must not double the delivery: the post below is heard
    // once.
    center.AddObserver(la, "GameOver");
    center.AddObserver(lc, "ChangeGun");
    center.AddObserver(lc, "WinOver");
    center.PostNotification(nullptr, "GameOver");
    EXPECT_EQ(la.heard, std::vector<std::string>{"GameOver:GameOver"});
    EXPECT_EQ(lb.heard, std::vector<std::string>{"GameOver:GameOver"});
    center.PostNotification(nullptr, "ChangeGun", std::any(std::string("gun3")));
    center.PostNotification(nullptr, "WinOver");
    EXPECT_EQ(lc.heard, (std::vector<std::string>{"ChangeGun:gun3", "WinOver"}));

    // Nobody has observed this name, so the post only leaves a log entry.
    center.PostNotification(nullptr, "ChangeColor");
    EXPECT_EQ(t.LogCount("Notify list not found in PostNotification: ChangeColor"), 1);
    center.AddObserver(la, "");
    EXPECT_EQ(t.LogCount("Null name specified for notification in AddObserver."), 1);

    Object::DestroyImmediate(&b);
    center.PostNotification(nullptr, "WinOver");
    EXPECT_TRUE(center.notifications["WinOver"].empty()) << "a dead observer is removed by the post";
}

TEST(NotificationCenter, EndsWithItsScene) {
    // Declared before the app and so destroyed after it: the scene files stay on disk for as long
    // as the app can load them.
    TempAssets assets(
        {{"scenes/One.json", R"({ "objects": [] })"}, {"scenes/Two.json", R"({ "objects": [] })"}});
    TestApp t(assets.root);
    SceneManager::LoadSceneNow("One");
    auto& go = GameObject::Create("L");
    auto& l = go.AddComponent<Listener>();
    NotificationCenter::DefaultCenter().AddObserver(l, "WinOver");
    SceneManager::LoadSceneNow("Two");
    t.Frame();
    // The log entry for a missing list shows that the centre reached after the load no longer
    // knows the observer registered in the first scene.
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "WinOver");
    EXPECT_EQ(t.LogCount("Notify list not found in PostNotification: WinOver"), 1);
}

TEST(CorvaneMethod, WalksSortsAndTestsLayers) {
    TestApp t;
    auto& root = GameObject::Create("b");
    auto& c1 = GameObject::Create("a", &root.transform());
    auto& c2 = GameObject::Create("c", &root.transform());
    root.AddComponent<ModNumbers>();
    c1.AddComponent<ModNumbers>();
    c1.AddComponent<ModNumbers>();
    c2.AddComponent<ModNumbers>();
    // The three objects carry four components, two of them on one child, and just one is taken
    // from each.
    EXPECT_EQ(CorvaneMethod::GetComponentsInChildren<ModNumbers>(root, false).size(), 3u) << "one per object";
    // Switching off the root makes the children inactive in the tree as well, so false now finds
    // nothing while true still finds all three.
    root.SetActive(false);
    EXPECT_TRUE(CorvaneMethod::GetComponentsInChildren<ModNumbers>(root, false).empty());
    EXPECT_EQ(CorvaneMethod::GetComponentsInChildren(root, "ModNumbers", true).size(), 3u);
    EXPECT_TRUE(CorvaneMethod::GetComponentsInChildren(root, "", true).empty());
    EXPECT_EQ(t.LogCount("is NUll"), 1);

    std::vector<Ref<GameObject>> list{&root, &c1, &c2};
    // The list starts as b, a, c, which is neither order; true sorts it descending.
    CorvaneMethod::SortByName(list, true);
    EXPECT_EQ(list[0]->name() + list[1]->name() + list[2]->name(), "cba");
    // The reference to the destroyed child reads as null but still takes up a place in the list
    // until ClearNullItem removes it.
    Object::DestroyImmediate(&c1);
    CorvaneMethod::ClearNullItem(list);
    EXPECT_EQ(list.size(), 2u);

    // Bit 31 is the sign bit of an int, so a test for a result above zero would miss this layer.
    c2.SetLayer(31);
    EXPECT_TRUE(CorvaneMethod::IsInLayerMask(c2, -1)) << "layer 31 is inside a mask with every bit";
    c2.SetLayer(0);
    EXPECT_TRUE(CorvaneMethod::IsInLayerMask(c2, 1));
    EXPECT_FALSE(CorvaneMethod::IsInLayerMask(c2, 2));
    CorvaneMethod::DestroyObject(nullptr);
    EXPECT_EQ(t.LogCount("Destroy Target Object is NULL"), 1);
}

TEST(ModNumbers, ReducesFractions) {
    TestApp t;
    auto& m = GameObject::Create("M").AddComponent<ModNumbers>();
    struct Case {
        int n, d, max, rn, rd;
    } cases[] = {
        {200, 400, 100, 1, 2}, {0, 5, 100, 0, 1}, {7, 0, 100, 1, 0}, {0, 0, 100, 0, 0}, {6, 4, 0, 6, 4}};
    // 200/400 loses its common divisor 200 although the maximum is 100. A zero on one side leaves
    // 1 on the other, 0/0 stays as it is, and a maximum of 0 leaves 6/4 unreduced.
    for (auto& c : cases) {
        m.numerator = c.n;
        m.denominator = c.d;
        m.maxModNumber = c.max;
        m.CaculeteFraction();
        EXPECT_EQ(m.resultNumerator, c.rn) << c.n << "/" << c.d;
        EXPECT_EQ(m.resultDenominator, c.rd) << c.n << "/" << c.d;
    }
}

TEST(LifecycleTrigger, RaisesAnEventForEveryHookAndContact) {
    TestApp t;
    std::vector<std::string> heard;
    auto& zone = GameObject::Create("Zone");
    // Kept inactive until the listeners are attached; otherwise awake and enable would be raised
    // before anyone could hear them.
    zone.SetActive(false);
    zone.transform().SetPosition({5, 0, 0});
    zone.AddComponent<BoxCollider>().isTrigger = true;
    auto& trigger = zone.AddComponent<LifecycleTrigger>();
    auto hear = [&](Event<>& e, const char* name) {
        // The list is captured by reference and the name by value: the list has to outlive the
        // zone, while the name is a parameter that ends with this call.
        e.AddListener([&heard, name] { heard.push_back(name); });
    };
    hear(trigger.awakeEvent, "awake");
    hear(trigger.onEnableEvent, "enable");
    hear(trigger.startEvent, "start");
    hear(trigger.onTriggerEnterEvent, "enter");
    hear(trigger.onTriggerExitEvent, "exit");
    hear(trigger.onDisableEvent, "disable");
    hear(trigger.onDestroyEvent, "destroy");
    zone.SetActive(true);
    t.Frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"awake", "enable", "start"}));

    // The developers' pusher sends a body through the zone at 10 m/s.
    auto& ball = GameObject::Create("Ball");
    ball.AddComponent<SphereCollider>().radius = 0.25f;
    auto& body = ball.AddComponent<Rigidbody>();
    body.useGravity = false;
    ball.AddComponent<Ctrl>();
    // One second at 10 m/s carries the ball from the origin past the zone at x = 5; the bound of 8
    // leaves room for the start of the push.
    t.Run(1.0);
    EXPECT_NEAR(body.velocity().x, 10, 0.01f);
    EXPECT_GT(ball.transform().position().x, 8);
    heard.clear();
    // The list is declared after the app and so dies before it. Destroying the zone here raises
    // its last two events while the list still exists.
    Object::DestroyImmediate(&zone);
    EXPECT_EQ(heard, (std::vector<std::string>{"disable", "destroy"}));
}

TEST(DevelopersScripts, MoveTheirObjectsAndFindComponentsByName) {
    TestApp t;
    auto& cube = GameObject::Create("Cube");
    cube.transform().SetEulerAngles({0, 90, 0});  // facing +x
    cube.AddComponent<MoveCube>().speed = 1;
    auto& drifter = GameObject::Create("Drifter");
    drifter.transform().SetPosition({6, 0, 0});
    drifter.AddComponent<Testcubeee>();
    t.Frame();
    // The drifter loses 1/60 of its distance to the origin in a frame of 1/60 s: from 6 to 5.9.
    EXPECT_NEAR(drifter.transform().position().x, 6 * (1 - 1.f / 60), 1e-4f)
        << "a frame's fraction of the way home";
    t.Run(1.0);
    EXPECT_GT(cube.transform().position().x, 0.2f);
    EXPECT_NEAR(cube.transform().position().z, 0, 1e-4f);

    auto& finder = GameObject::Create("Finder");
    auto& shown = GameObject::Create("Shown", &finder.transform());
    auto& hidden = GameObject::Create("Hidden", &finder.transform());
    auto& mark = shown.AddComponent<DemoScript2>();
    hidden.AddComponent<DemoScript2>();
    // Both children carry the wanted component, so the single entry found below can be due only to
    // this one being inactive.
    hidden.SetActive(false);
    auto& demo = finder.AddComponent<DemoScript1>();
    demo.targetTypeName = "DemoScript2";
    t.Frame();
    EXPECT_EQ(demo.current.get(), &mark);
    EXPECT_EQ(demo.list.size(), 1u) << "inactive objects are passed over";
}

}  // namespace
}  // namespace ct
