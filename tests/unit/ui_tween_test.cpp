// Named tween panels on the virtual clock: shows, hides and snaps by ID, their messages and timing.
#include <gtest/gtest.h>

#include "foundation/time/time_manager.h"
#include "platform/canvas/widgets/selectable.h"
#include "tests/unit/ui_kit.h"
#include "ui/ui_tween.h"

namespace ct {

/// Writes down the messages a panel sends to its object, with the unscaled time they came at.
class PanelMessages : public Component {
public:
    // Note() appends to seen and at together, so entry i of one belongs to entry i of the other.
    // The pairing lasts until a test clears just one of them, so times have to be read before
    // that.
    std::vector<std::string> seen;
    std::vector<double> at;
    void Note(const char* m) {
        seen.emplace_back(m);
        at.push_back(Time::UnscaledNow());
    }
    // The strings are the message names that reach this component, so they have to match what the
    // panel sends, letter for letter. Each handler notes its own name, which lets a test compare
    // the order of arrival with a plain list.
    static void Describe(Type<PanelMessages>& type) {
        type.Method("QervUIShow", [](PanelMessages& p) { p.Note("QervUIShow"); })
            .Method("QervUIHide", [](PanelMessages& p) { p.Note("QervUIHide"); })
            .Method("UIShowOver", [](PanelMessages& p) { p.Note("UIShowOver"); })
            .Method("UIHideOver", [](PanelMessages& p) { p.Note("UIHideOver"); });
    }
};
CT_COMPONENT(PanelMessages);

/// Destroys its object at once when a panel there ends a hide.
class DestroyOnHideOver : public Component {
public:
    // DestroyImmediate takes effect inside the message handler. When control returns to the panel
    // that sent the message, that panel and its object are already gone.
    static void Describe(Type<DestroyOnHideOver>& type) {
        type.Method("UIHideOver", [](DestroyOnHideOver& d) { Object::DestroyImmediate(&d.gameObject()); });
    }
};
CT_COMPONENT(DestroyOnHideOver);

namespace {

using Kind = UITween::UITweenType;
using Seen = std::vector<std::string>;

// Adds a ready-made panel to the canvas kit. The three x values -100, 0 and 100 all differ, so a
// single reading of x tells which state a panel has reached.
struct Panels : UiKit {
    /// A position panel sliding from x -100 to 0 and out to x 100.
    UITween& Panel(const std::string& id, const std::string& name = "Panel") {
        // Box places the rect at 0, which is also the show target. A reading of -100 or 100
        // therefore proves that the panel itself wrote the position.
        RectTransform& rt = Box(name, vec2(0), {50, 50});
        auto& p = rt.gameObject().AddComponent<UITween>();
        p.tweenName = id;
        p.showStartPosition = {-100, 0, 0};
        p.showTargetPosition = {0, 0, 0};
        p.hidePosition = {100, 0, 0};
        // Each call overwrites messages, so with several panels it records for the one made last.
        // A test that checks messages makes the panel it watches last, or makes just one.
        messages = &rt.gameObject().AddComponent<PanelMessages>();
        return p;
    }
    static float X(UITween& p) { return p.GetRectTrandform()->anchoredPosition().x; }
    PanelMessages* messages = nullptr;
};

// Timeline from the ShowTween call: start message at 0.25 s, when the delay ends, and end message
// at 0.75 s, after a show of 0.5 s, the length the panel has unless a test sets showTime. The runs
// stop at 0.2, 0.3, 0.6 and 0.9 s, on either side of both messages.
TEST(UITween, ShowAndHideByIdOnUnscaledTimeWhileTheGameIsPaused) {
    Panels ui;
    UITween& p = ui.Panel("Pause");
    p.showDelayTime = 0.25f;
    p.hideTime = 0.25f;
    // With the scale at 0, game time stands still, so any movement below has to come from unscaled
    // time. The scale goes back to 1 at the end of the test.
    TimeManager::SetScale(0);
    const double t0 = Time::UnscaledNow();

    UITween::ShowTween("Pause");
    EXPECT_EQ(ui.X(p), -100) << "waits at its show-start value through the delay";
    EXPECT_TRUE(p.isShow && !p.isHide && p.isTweening);
    EXPECT_TRUE(UITween::GetIsTweening("Pause"));
    ui.t.Run(0.2);
    EXPECT_EQ(ui.X(p), -100);
    EXPECT_TRUE(ui.messages->seen.empty());
    ui.t.Run(0.1);
    ASSERT_EQ(ui.messages->seen, Seen{"QervUIShow"});
    EXPECT_NEAR(ui.messages->at[0] - t0, 0.25, 0.02);
    // Now at 0.6 s, which is 0.35 s into a 0.5 s show. Linear progress is 0.7, so x should be near
    // -30. The checks just need it to lie strictly between the two ends.
    ui.t.Run(0.3);
    EXPECT_GT(ui.X(p), -100);
    EXPECT_LT(ui.X(p), 0) << "linear by default, still on its way";
    ui.t.Run(0.3);
    EXPECT_EQ(ui.X(p), 0);
    EXPECT_EQ(ui.messages->seen, (Seen{"QervUIShow", "UIShowOver"}));
    EXPECT_NEAR(ui.messages->at[1] - t0, 0.75, 0.02);
    EXPECT_FALSE(p.isTweening);
    EXPECT_FALSE(UITween::GetIsTweening("Pause"));

    // 30 matches none of the three configured positions, so the x of 0 read after HideTween can
    // only have been written by the hide itself.
    p.GetRectTrandform()->SetAnchoredPosition({30, 0});
    UITween::HideTween("Pause");
    EXPECT_EQ(ui.X(p), 0) << "a hide starts from the show target, not from where the panel stands";
    EXPECT_TRUE(!p.isShow && p.isHide);
    ui.t.Run(0.5);
    EXPECT_EQ(ui.X(p), 100);
    EXPECT_EQ(ui.messages->seen, (Seen{"QervUIShow", "UIShowOver", "QervUIHide", "UIHideOver"}));
    TimeManager::SetScale(1);
}

// The counterpart of the paused test above: ignoreTimeScale is switched off, so both the tween and
// its messages follow game time. The start value of -100 is still written at once, because that
// happens in the ShowTween call and needs no time to pass.
TEST(UITween, AScaledPanelStandsStillWhileTheGameIsPaused) {
    Panels ui;
    UITween& p = ui.Panel("Win");
    p.ignoreTimeScale = false;
    TimeManager::SetScale(0);
    UITween::ShowTween("Win");
    ui.t.Run(2);
    EXPECT_EQ(ui.X(p), -100);
    EXPECT_TRUE(ui.messages->seen.empty()) << "its delayed start message waits on game time too";
    TimeManager::SetScale(1);
    ui.t.Run(1);
    EXPECT_EQ(ui.X(p), 0);
    EXPECT_EQ(ui.messages->seen, (Seen{"QervUIShow", "UIShowOver"}));
}

TEST(UITween, EachKindSnapsAndTweensItsOwnProperty) {
    // One row per property that a panel can drive. set fills in the three values, and read returns
    // the live property widened to a vec4, so that one comparison serves vectors of two, three and
    // four components.
    struct Case {
        Kind kind;
        bool other;  // isTransfromPosition for the position kind, isSprite for the colour kind
        std::function<void(UITween&)> set;
        std::function<vec4(UITween&)> read;
        vec4 start, target, hide;
    };
    auto v3 = [](vec3 v) { return vec4(v, 0); };
    const Case cases[] = {
        {Kind::uiPosition,
         false,
         [](UITween& p) {
             // Nine different numbers, so a swapped axis or a mix-up of start, target and hide
             // cannot pass unnoticed.
             p.showStartPosition = {1, 2, 3}, p.showTargetPosition = {4, 5, 6}, p.hidePosition = {7, 8, 9};
         },
         [&](UITween& p) { return v3(p.GetRectTrandform()->anchoredPosition3D()); },
         {1, 2, 3, 0},
         {4, 5, 6, 0},
         {7, 8, 9, 0}},
        {Kind::uiPosition,
         true,
         [](UITween& p) {
             // The same numbers as the row above, but read back from the transform's local
             // position instead of the anchored position. The isTransfromPosition switch is what
             // separates the two rows.
             p.showStartPosition = {1, 2, 3}, p.showTargetPosition = {4, 5, 6}, p.hidePosition = {7, 8, 9};
         },
         [&](UITween& p) { return v3(p.transform().localPosition()); },
         {1, 2, 3, 0},
         {4, 5, 6, 0},
         {7, 8, 9, 0}},
        {Kind::uiScale,
         false,
         [](UITween& p) {
             p.showStartScale = vec3(0.5f), p.showTargetScale = vec3(1), p.hideScale = vec3(0);
         },
         [&](UITween& p) { return v3(p.transform().localScale()); },
         {.5f, .5f, .5f, 0},
         {1, 1, 1, 0},
         {0, 0, 0, 0}},
        {Kind::uiRotate,
         false,
         [](UITween& p) {
             // The check compares the numbers read back, not the orientations they describe. The
             // hide angle is therefore written as 270; the equal turn of -90 would fail.
             p.showStartAngle = {0, 0, 90}, p.showTargetAngle = {0, 0, 0}, p.hideAngle = {0, 0, 270};
         },
         [&](UITween& p) { return v3(p.transform().localEulerAngles()); },
         {0, 0, 90, 0},
         {0, 0, 0, 0},
         {0, 0, 270, 0}},
        {Kind::uiRectTransfrom,
         false,
         [](UITween& p) {
             p.showStartSize = {10, 20}, p.showTargetSize = {30, 40}, p.hideSize = {0, 0};
         },
         [&](UITween& p) { return vec4(p.GetRectTrandform()->sizeDelta(), 0, 0); },
         {10, 20, 0, 0},
         {30, 40, 0, 0},
         {0, 0, 0, 0}},
        {Kind::uiColor,
         false,
         [](UITween& p) {
             // Start and hide both have alpha 0 and differ in their green and blue parts, so the
             // check can tell them apart although neither would be visible.
             p.showStartColor = {1, 1, 1, 0}, p.showTargetColor = {1, 1, 1, 1}, p.hideColor = {1, 0, 0, 0};
         },
         [&](UITween& p) { return p.GetImage()->color.ToVec4(); },
         {1, 1, 1, 0},
         {1, 1, 1, 1},
         {1, 0, 0, 0}},
        {Kind::uiColor,
         true,
         [](UITween& p) {
             // Panel() gives the object a Graphic but no SpriteRenderer, so this row adds one. The
             // setter runs before the first snap, so the renderer is in place when a colour is
             // first written.
             p.gameObject().AddComponent<SpriteRenderer>();
             p.showStartColor = {0, 1, 0, 0}, p.showTargetColor = {0, 1, 0, 1}, p.hideColor = {0, 0, 1, 0};
         },
         [&](UITween& p) { return p.GetSpriteRender()->color.ToVec4(); },
         {0, 1, 0, 0},
         {0, 1, 0, 1},
         {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumText<Kind>::names[int(c.kind)] + std::string(c.other ? " (other)" : ""));
        // A new kit for each row, so the message list starts empty and no tween of the previous
        // row is still running.
        Panels ui;
        UITween& p = ui.Panel("K");
        p.tweenType = c.kind;
        // The column other means something different for each kind, so each switch is set just for
        // the kind it belongs to.
        p.isTransfromPosition = c.other && c.kind == Kind::uiPosition;
        p.isSprite = c.other && c.kind == Kind::uiColor;
        c.set(p);
        auto near = [&](vec4 want) {
            vec4 got = c.read(p);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "component " << i;
        };
        // Hide, start, target: within each row every value differs from the one before it, so a
        // snap that wrote nothing would fail its check.
        UITween::SetTweenHide("K");
        near(c.hide);
        UITween::SetTweenShow("K");
        near(c.start);
        UITween::SetTweenTarget("K");
        near(c.target);
        UITween::ShowTween("K");
        near(c.start);
        ui.t.Run(0.6);
        near(c.target);
        UITween::HideTween("K");
        ui.t.Run(0.6);
        near(c.hide);
        // Five of the six calls send something: the hide snap gives UIHideOver, the target snap
        // UIShowOver, and the tweened show and hide give a start and an end message each. That
        // makes 1 + 0 + 1 + 2 + 2 = 6 entries.
        EXPECT_EQ(ui.messages->seen,
                  (Seen{"UIHideOver", "UIShowOver", "QervUIShow", "UIShowOver", "QervUIHide", "UIHideOver"}))
            << "SetShow sends nothing; the other snaps end as a tween does";
    }
}

// A and B share an ID, C differs from it in the case of one letter, and D has an empty ID. B
// starts out inactive and is switched on later, to show that the lookup follows the active state
// at the time of each call.
TEST(UITween, OnlyActivePanelsWithTheExactIdAreFound) {
    Panels ui;
    UITween& a = ui.Panel("Star1", "A");
    UITween& b = ui.Panel("Star1", "B");
    UITween& other = ui.Panel("star1", "C");
    UITween& blank = ui.Panel("", "D");
    b.gameObject().SetActive(false);
    UITween::SetTweenTarget("Star1");
    EXPECT_EQ(ui.X(a), 0);
    EXPECT_FALSE(b.isShow);
    EXPECT_FALSE(other.isShow) << "IDs are case-sensitive";
    EXPECT_FALSE(blank.isShow);
    UITween::SetTweenHide("");
    EXPECT_TRUE(blank.isHide) << "the empty ID reaches the panels whose ID is empty";
    b.gameObject().SetActive(true);
    UITween::ShowTween("Star1");
    EXPECT_TRUE(a.isTweening && b.isTweening) << "one ID drives the whole group";
    EXPECT_FALSE(UITween::GetIsTweening("nobody"));
}

// Two panels sit on one object, one driving its position and the other its scale. Because both
// work on the same transform, a snap by one also stops the other, even though they have different
// IDs and properties.
TEST(UITween, SnapsKillEveryTweenOnTheSameTarget) {
    Panels ui;
    UITween& move = ui.Panel("Move");
    GameObject& go = move.gameObject();
    auto& grow = go.AddComponent<UITween>();
    grow.tweenName = "Grow";
    grow.tweenType = Kind::uiScale;
    grow.showTargetScale = vec3(2);
    grow.hideScale = vec3(0);
    // This component switches its target on when a show ends and off when a hide ends, so the
    // target's active state reveals which end message was sent last.
    auto& setActive = go.AddComponent<UIChangeSetActive>();
    GameObject& shown = GameObject::Create("Shown");
    setActive.target = &shown;

    UITween::ShowTween("Move");
    ui.t.Run(0.2);
    const float x = ui.X(move);
    UITween::SetTweenTarget("Grow");  // the same transform: the move stops where it is
    ui.t.Run(1);
    EXPECT_EQ(ui.X(move), x);
    EXPECT_TRUE(move.isTweening) << "a killed tween never reaches its panel's TweenOver";
    EXPECT_EQ(go.transform().localScale(), vec3(2));

    UITween::SetTweenHide("Grow");
    EXPECT_FALSE(shown.activeSelf()) << "a snap hidden ends as a hide does";
    UITween::SetTweenTarget("Grow");
    EXPECT_TRUE(shown.activeSelf());
    // Switched off by hand first, so an end message from SetTweenShow would show up as the object
    // coming back on.
    shown.SetActive(false);
    UITween::SetTweenShow("Grow");
    EXPECT_FALSE(shown.activeSelf()) << "SetShow sends no end message";
}

// The show is called at 0 s with a delay of 0.3 s and snapped to hidden at 0.1 s. UIHideOver comes
// at once from the snap, and QervUIShow still arrives at 0.3 s. x stays at 100, which proves that
// the tween itself was killed.
TEST(UITween, StartMessagesOutliveKillsAndEndlessLoopsNeverEnd) {
    Panels ui;
    UITween& p = ui.Panel("P");
    p.showDelayTime = 0.3f;
    p.showLoopTime = -1;
    UITween::ShowTween("P");
    ui.t.Run(0.1);
    p.SetHide();
    ui.t.Run(0.4);
    EXPECT_EQ(ui.messages->seen, (Seen{"UIHideOver", "QervUIShow"}))
        << "the start message is not killed with the tween";
    EXPECT_EQ(ui.X(p), 100);

    ui.messages->seen.clear();
    p.showDelayTime = 0;
    p.Show();
    // Three seconds are six times the length of one pass, so a loop count of -1 read as a single
    // pass would have ended long before.
    ui.t.Run(3);
    EXPECT_TRUE(p.isTweening);
    EXPECT_EQ(ui.messages->seen, Seen{"QervUIShow"}) << "an endless show never ends by itself";
    p.SetTarget();
    EXPECT_FALSE(p.isTweening);
    EXPECT_EQ(ui.messages->seen.back(), "UIShowOver");
}

// The hide runs from 0 to 0.4 s and the show from 0.1 to 0.6 s. When the hide finishes, the panel
// is already marked as showing, so its end is reported as UIShowOver too and UIHideOver never
// comes.
TEST(UITween, AShowBesideARunningHideEndsTwiceAsAShow) {
    Panels ui;
    UITween& p = ui.Panel("P");
    p.tweenType = Kind::uiScale;  // a tween of its own on a separate driver
    p.showTargetScale = vec3(1);
    p.hideTime = 0.4f;
    p.Hide();
    ui.t.Run(0.1);
    p.Show();
    ui.t.Run(1);
    EXPECT_EQ(ui.messages->seen, (Seen{"QervUIHide", "QervUIShow", "UIShowOver", "UIShowOver"}));
    EXPECT_FALSE(p.isTweening);
}

TEST(UITween, ChainsRunTheNextIdAtOnceOrAfterTheirDelay) {
    Panels ui;
    UITween& first = ui.Panel("First", "A");
    UITween& next = ui.Panel("Next", "B");
    first.useTweenOverCall = true;
    first.ShowOverNextIDToPlayer = "Next";
    first.HideOverNextIDToPlayer = "Next";
    first.HideOverIsUseShow = false;

    first.SetTarget();
    EXPECT_TRUE(next.isShow && next.isTweening) << "a delay of 0 runs the next ID inside TweenOver";
    // Snaps the next panel out of the show it has just begun, so whatever happens to it below
    // comes from the hide chain.
    next.SetShow();

    first.HideOverNextIDToPlayerDelay = 0.5f;
    // Paused before the hide, so the 0.5 s delay can run out below only if it is counted in
    // unscaled time.
    TimeManager::SetScale(0);
    first.SetHide();
    EXPECT_FALSE(next.isHide);
    ui.t.Run(0.6);
    EXPECT_TRUE(next.isHide) << "after its delay, on unscaled time; false hides the next ID";
    TimeManager::SetScale(1);
}

// The target of 10 is an offset here: x goes from 0 to 10 and then to 20. The 0.6 s after each
// call let one show finish before the next reads its starting point. The configured start of -100
// plays no part.
TEST(UITween, RelativePanelsMoveFromWhereTheyStand) {
    Panels ui;
    UITween& p = ui.Panel("R");
    p.isRelated = true;
    p.showTargetPosition = {10, 0, 0};
    p.Show();
    ui.t.Run(0.6);
    p.Show();
    ui.t.Run(0.6);
    EXPECT_NEAR(ui.X(p), 20, 1e-3) << "no snap first; two shows go twice as far";
}

TEST(UITween, ScenesDescribePanelsByTheirOwnNames) {
    // Declared before the TestApp, so the temporary files are destroyed after the app that reads
    // them.
    TempAssets assets(
        std::map<std::string, std::string>{{"scenes/Hud.json", R"({ "objects": [ { "name": "Canvas",
        "components": [ { "type": "RectTransform" }, { "type": "Canvas" }, { "type": "UITweenStatic" } ],
        "children": [
          { "name": "Window", "components": [ { "type": "RectTransform" }, { "type": "Image" },
              { "type": "UITween", "tweenType": "uiColor", "tweenName": "Win", "showEase": "OutQuad",
                "showTime": 0.2, "hideLoopType": "Yoyo", "showStartColor": [1, 1, 1, 0],
                "showTargetColor": [1, 1, 1, 1] },
              { "type": "UIChangeSetActive", "target": "Canvas/Badge" } ] },
          { "name": "Badge", "active": false },
          { "name": "Open", "components": [ { "type": "RectTransform" }, { "type": "Image" },
              { "type": "Button", "onClick": [ { "target": "Canvas", "call": "UITweenStatic.ShowTween",
                                                 "arg": "Win" } ] } ] } ] } ] })"}});
    TestApp t(assets.root);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Hud"));
    // No log line names the scene file, so the loader had no complaint about the component types,
    // field names and enum texts in the JSON above.
    ASSERT_EQ(t.LogCount("Hud.json"), 0);
    UITween& p = *GameObject::Find("Canvas/Window")->GetComponent<UITween>();
    EXPECT_EQ(p.hideLoopType, LoopType::Yoyo);
    // Invokes the click list directly, without a pointer. The call goes through UITweenStatic on
    // the canvas with the argument Win, which is the tweenName of the Window panel and not its
    // object name.
    GameObject::Find("Canvas/Open")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(p.isTweening);
    EXPECT_EQ(p.GetImage()->color.a, 0);
    t.Run(0.3);
    EXPECT_EQ(p.GetImage()->color.a, 1);
    EXPECT_NE(GameObject::Find("Canvas/Badge"), nullptr) << "switched on as the show ended";
}

TEST(UITween, APanelMayBeDestroyedByItsOwnEndMessage) {
    Panels ui;
    UITween& p = ui.Panel("Gone", "A");
    UITween& next = ui.Panel("Next", "B");
    p.gameObject().AddComponent<DestroyOnHideOver>();
    p.useTweenOverCall = true;
    p.HideOverNextIDToPlayer = "Next";
    // The Ref turns false once its object is destroyed. p is a dangling reference from the snap
    // onwards, so the checks below use go and next instead.
    Ref<GameObject> go(p.gameObject());
    UITween::SetTweenHide("Gone");
    EXPECT_FALSE(go);
    EXPECT_FALSE(next.isShow) << "a destroyed panel runs no chain";
    // A few more frames, in which a tween or delayed message left over from the destroyed panel
    // would have its chance to run.
    ui.t.Run(0.1);
}

TEST(UITween, AutoPlayOnTheFirstFrame) {
    Panels ui;
    UITween& p = ui.Panel("Auto");
    // The switches are set after the component is already on an active object. They still count,
    // because autoplay looks at them on the first frame and not when the component is added.
    p.autoPlay = true;
    p.autoPlayThisID = true;
    ui.t.Run(1);
    EXPECT_EQ(ui.messages->seen, (Seen{"QervUIShow", "QervUIShow", "UIShowOver", "UIShowOver"}))
        << "both switches: two shows";
}

}  // namespace
}  // namespace ct
