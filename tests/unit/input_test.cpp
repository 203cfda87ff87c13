// The input layer, the named controls and the game's input adapters.
#include <gtest/gtest.h>

#include "foundation/input/button_axes.h"
#include "foundation/input/control_scheme.h"
#include "foundation/input/tilt_axis.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/tree/shared_variable.h"
#include "tests/unit/ui_kit.h"

namespace ct {
namespace {

// Queues raw key, pointer, tilt and back events for the running app and checks what the input
// layers make of them after a frame. Device state goes through the key bindings into named axes
// and buttons, where values set by code, joystick axes, tilt and on-screen controls meet under the
// same names. The tests therefore push events first, run a frame, and only then read. Each test
// starts its own app, so held keys and registered axes do not carry over.
InputEvents& Events() { return Application::Current().Get<InputEvents>(); }

TEST(Input, KeysTouchesAndTheBackKeyFromOneFramesEvents) {
    TestApp t;
    Input::State();
    Events().keys.push_back({"Left Shift", true});
    // The fields are the pointer's id, whether it is a mouse, the phase and the position.
    Events().pointers.push_back({3, false, PointerEvent::Phase::Down, {10, 10}});
    Events().pointers.push_back({4, false, PointerEvent::Phase::Down, {50, 50}});
    Events().pointers.push_back({4, false, PointerEvent::Phase::Up, {50, 50}});  // a tap inside one frame
    Events().text.push_back("é");
    t.Frame();
    EXPECT_TRUE(Input::GetKeyDown("left shift")) << "names in any case";
    EXPECT_TRUE(Input::GetKey("Left Shift"));
    EXPECT_EQ(Input::inputString(), "é");
    // Finger 4 went down and up before this frame, yet it counts. Its tap is spread over two
    // frames, Began now and Ended in the next, so that code polling once a frame sees both.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began) << "seen down first";
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger stands in for the mouse";

    Events().pointers.push_back({3, false, PointerEvent::Phase::Move, {15, 12}});
    Events().keys.push_back({"Escape", true});
    t.Frame();
    // The key sent no new event: "down" lasts one frame, while "held" goes on until the release.
    EXPECT_FALSE(Input::GetKeyDown("Left Shift"));
    EXPECT_TRUE(Input::GetKey("Left Shift"));
    EXPECT_TRUE(Input::backPressed()) << "Escape is the back key";
    EXPECT_TRUE(Input::inputString().empty());
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The move from (10, 10) to (15, 12).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, vec2(5, 2));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended) << "then lifted";

    Events().keys.push_back({"Left Shift", false});
    Events().back = true;
    t.Frame();
    EXPECT_TRUE(Input::GetKeyUp("Left Shift"));
    EXPECT_TRUE(Input::backPressed()) << "the platform's back action";
    // Finger 4 was reported as Ended in the last frame and is now dropped. Finger 3 sent nothing,
    // so it rests as Stationary.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST(Controls, EverySourceFeedsTheSameNames) {
    TestApp t;
    Input::State();
    Events().keys.push_back({"D", true});
    t.Frame();
    // A frame is 1/60 s, so the first one brings the axis to 0.05, whereas the raw axis jumps to 1
    // at once.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.f / 60, 1e-5) << "keys ramp at 3 a second";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    t.Run(0.5);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);

    // The virtual layer: the stronger source wins, in either direction.
    VirtualInput::SetAxisNegative("Horizontal");
    // Strength is compared without the sign: the keys give 1 and the code -1, so neither is
    // stronger.
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1) << "a tie keeps the keys";
    VirtualInput::SetAxis("Vertical", -0.5f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -0.5f) << "code and keys read the same name";
    auto joy = std::make_shared<JoystickAxis>("Vertical");
    JoystickInput::RegisterAxis(joy);
    // The registered axis is shared, so a value written to it later is seen without registering
    // again. 0.8 beats the -0.5 set by code although they point in opposite ways.
    joy->value = 0.8f;
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.8f);
    JoystickInput::UnregisterAxis(joy);
    // The value set by code was only covered, not overwritten, and shows again.
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), -0.5f);

    VirtualInput::SetButtonDown("Jump");
    // A virtual press can be read at once, without a frame in between; the next frame ends its
    // "down" but keeps it held.
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    t.Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    Events().keys.push_back({"Space", true});
    t.Frame();
    VirtualInput::SetButtonUp("Jump");
    // The code has released the button, but Space is a second source for the same name and is
    // still down.
    EXPECT_TRUE(Input::GetButton("Jump")) << "the key still holds it";
}

TEST(Controls, TheDeviceValuesFollowEveryChangeOfTheBindings) {
    // The values are made anew each frame from the bindings (in place while their names stay), each
    // from its own value of the last frame.
    TestApp t;
    Input::State();
    Controls& controls = Application::Current().Get<Controls>();
    // The test edits this binding by its position, so it first makes sure which one it is.
    ASSERT_EQ(controls.bindings[0].name, "Horizontal");
    Events().keys.push_back({"D", true});
    for (int i = 0; i < 10; ++i) t.Frame();
    // Ten frames of 0.05 each.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-5);

    controls.bindings[0].name = "Steer";
    t.Frame();
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.05f, 1e-5) << "a new name starts at rest";
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "the old name is gone";
    for (int i = 0; i < 5; ++i) t.Frame();
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.3f, 1e-5);

    // A second binding of the name, on a key that is not held: the later one decides, from the value
    // of the last frame, not from the one the first binding has just made.
    controls.bindings.push_back({"Steer", {"x"}, {}});
    t.Frame();
    // From 0.3 the idle key takes 0.05 off, giving 0.25. Had the second binding started from the
    // first one's fresh 0.35, the result would be 0.3.
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.25f, 1e-5);
    t.Frame();
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.2f, 1e-5);
    EXPECT_FALSE(Input::GetButton("Steer"));

    controls.bindings.pop_back();
    t.Frame();
    // D is still held, so the value climbs again from 0.2.
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.25f, 1e-5) << "the first binding alone again";
    EXPECT_TRUE(Input::GetButton("Steer"));
    // Its keys changed and its name kept: it goes on from where it was.
    controls.bindings[0].positive = {"x"};
    t.Frame();
    // The held D no longer counts for this name, so the value falls from 0.25 by one step instead
    // of dropping to 0.
    EXPECT_NEAR(Input::GetAxis("Steer"), 0.2f, 1e-5);
    EXPECT_FALSE(Input::GetButton("Steer"));
    // All bindings gone: no values are left.
    controls.bindings.clear();
    t.Frame();
    EXPECT_EQ(Input::GetAxis("Steer"), 0);
    EXPECT_FALSE(Input::GetButton("Steer"));
}

TEST(AccelerometerAxis, TwoAdaptersShareOneNamedAxisAndTheJoystickFormComesAndGoes) {
    TestApp t;
    auto& go = GameObject::Create("Tilt");
    auto& first = go.AddComponent<AccelerometerAxis>();
    auto& second = go.AddComponent<AccelerometerAxis>();
    EXPECT_EQ(first.valueAxis, second.valueAxis) << "the second takes the first one's axis";
    // Only x and z are tilted: the first form reads x, the Z form reads z.
    Events().tilt = {0.5f, 0, -1};
    t.Frame();
    EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1) << "0.5 g × 2";
    first.SetEnabled(false);
    EXPECT_TRUE(VirtualInput::AxisExists("Horizontal")) << "never unregistered";

    auto& zObject = GameObject::Create("TiltZ");
    // Kept inactive until `axisName` is set, so that the component starts up with "Vertical" and
    // not with its default name.
    zObject.SetActive(false);
    auto& z = zObject.AddComponent<AccelerometerAxis_Z>();
    z.axisName = "Vertical";
    zObject.SetActive(true);
    t.Frame();
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), -2) << "unclamped: -1 g × 2";
    z.SetEnabled(false);
    // Unlike the plain form above, this one takes its value away when it is disabled.
    EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
}

TEST(MobileButtonDirHandle, FollowsTheLastPressedAndSwingsAtItsSpeed) {
    UiKit ui;
    // The return type is spelled out because a lambda would otherwise return a copy of the
    // component.
    auto make = [&](const char* name, vec2 pos) -> Button& {
        return ui.Box(name, pos, {80, 80}).gameObject().AddComponent<Button>();
    };
    Button& add = make("Add", {100, 0});
    Button& sub = make("Sub", {-100, 0});
    GameObject& go = GameObject::Create("Steer");
    // Inactive while the two buttons are assigned, so the component starts with both in place.
    go.SetActive(false);
    auto& h = go.AddComponent<MobileButtonDirHandle>();
    h.addButton = add;
    h.subButton = sub;
    go.SetActive(true);

    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(add.rectTransform()), 1);
    ui.t.Run(0.5);
    EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 1, 1e-4) << "a full swing in a third of a second";
    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(sub.rectTransform()), 2);
    // From 1 to -1 is a way of 2, which takes two thirds of a second at 3 a second.
    ui.t.Run(1);
    EXPECT_NEAR(h.nowValue, -1, 1e-4) << "both held: the last pressed wins";
    ui.Pointer(PointerEvent::Phase::Up, UiKit::Centre(sub.rectTransform()), 2);
    ui.t.Run(1);
    EXPECT_NEAR(h.nowValue, 1, 1e-4) << "letting it go leaves the other's direction";
    ui.Pointer(PointerEvent::Phase::Up, UiKit::Centre(add.rectTransform()), 1);
    ui.t.Frame();
    float after = h.nowValue;
    // One frame after the release: 1 - 0.05 = 0.95.
    EXPECT_NEAR(after, 1 - 3.f / 60, 1e-4) << "back to 0 at the response speed, not at once";
    ui.t.Run(0.5);
    // Compared exactly: the value has to land on 0 and not swing around it.
    EXPECT_EQ(h.nowValue, 0);
}

TEST(CtrlChoose, ShowsTheSavedSchemeAndReadsBadSavesAsTheFirst) {
    // No saved value, the first scheme, the last one, and a number for which there is no mark.
    for (int saved : {-1, 0, 2, 7}) {
        TestApp t;
        if (saved >= 0) Prefs::SetInt("CtrlType", saved);
        if (saved == -1) Prefs::DeleteKey("CtrlType");  // a fresh install
        auto& root = GameObject::Create("Chooser");
        auto& chooser = root.AddComponent<CtrlChoose>();
        // The marks are in place before the first frame, in which the chooser reads the saved
        // scheme and shows its mark.
        for (int i = 0; i < 3; ++i)
            chooser.yess.push_back(&GameObject::Create("Mark" + std::to_string(i), &root.transform()));
        t.Frame();
        // Of the four cases only 2 names another scheme than the first; 7 lies beyond the three
        // marks and is read as 0.
        int expected = saved == 2 ? 2 : 0;
        EXPECT_EQ(chooser.nowChoose, expected) << "saved " << saved;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(chooser.yess[i]->activeSelf(), i == expected);
        // The method names count from 1 and the saved values from 0, so Choose2 stores 1.
        chooser.Choose2();
        EXPECT_EQ(Prefs::GetInt("CtrlType"), 1);
        EXPECT_TRUE(chooser.yess[1]->activeSelf());
        EXPECT_FALSE(chooser.yess[expected == 1 ? 0 : expected]->activeSelf());
    }
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(TouchControls, ButtonsFeedNamesHideAndTakeSwipedInFingers) {
    UiKit ui;
    auto button = [&](const char* name, vec2 pos) -> TouchButton& {
        auto& b = ui.Box(name, pos, {100, 100}).gameObject().AddComponent<TouchButton>();
        b.controlName = name;
        b.buttonName = name;
        return b;
    };
    TouchButton& up = button("Up", {-100, 0});
    TouchButton& down = button("Down", {100, 0});
    // Set on "Down" alone, which is the button that takes over a finger that went down elsewhere.
    down.acceptSwipeIn = true;
    auto& reader = GameObject::Create("Reader").AddComponent<GetInputValue>();
    // The cast to a reference throws if the button has no RectTransform, so a wrong setup fails
    // here and not in a later check.
    vec2 a = UiKit::Centre(dynamic_cast<RectTransform&>(up.transform()));
    vec2 b = UiKit::Centre(dynamic_cast<RectTransform&>(down.transform()));

    ui.Pointer(PointerEvent::Phase::Down, a);
    ui.t.Frame();
    EXPECT_TRUE(Input::GetButtonDown("Up")) << "the button holds the virtual button of its name";
    ui.t.Frame();
    EXPECT_EQ(reader.upValue, 1);
    // The finger slides over to the other button, which takes it.
    ui.Pointer(PointerEvent::Phase::Move, b);
    // The change of hands is given two frames before the new button is read.
    ui.t.Frame();
    ui.t.Frame();
    EXPECT_TRUE(TouchInput::GetButton("Down"));
    EXPECT_TRUE(Input::GetButton("Down"));
    ui.Pointer(PointerEvent::Phase::Up, b);
    ui.t.Frame();
    ui.t.Frame();
    EXPECT_FALSE(Input::GetButton("Down"));
    EXPECT_EQ(reader.downValue, 0);

    // Hiding goes by the control's name and leaves the object in place, so the tap below lands
    // where the button still is.
    TouchInput::SetVisible("Up", false);
    EXPECT_FALSE(TouchInput::IsVisible("Up"));
    ui.Tap(a);
    EXPECT_EQ(reader.upValue, 0);
    EXPECT_FALSE(Input::GetButtonDown("Up")) << "a hidden control takes no touches";
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(mousde, PutsTheSlidersIntoTheTreesGlobalSensitivities) {
    TestApp t;
    auto& go = GameObject::Create("Sensitivity");
    auto& x = GameObject::Create("X").AddComponent<Slider>();
    auto& y = GameObject::Create("Y").AddComponent<Slider>();
    // The sliders get their values before the panel's first frame, which must copy them without
    // waiting for a change.
    x.SetValue(0.25f);
    y.SetValue(0.75f);
    auto& panel = go.AddComponent<mousde>();
    panel.xff = x;
    panel.yff = y;
    t.Frame();
    auto& globals = GlobalVariables::Current();
    ASSERT_NE(globals.Find("XRotateSenSitivity"), nullptr);
    // any_cast demands the exact type: a value stored as a double would throw here instead of
    // being converted.
    EXPECT_EQ(std::any_cast<float>(globals.Find("XRotateSenSitivity")->GetValue()), 0.25f);
    y.SetValue(0.5f);
    t.Frame();
    // A later move of a slider reaches the tree's variable within one frame.
    EXPECT_EQ(std::any_cast<float>(globals.Find("YRotateSenSitivity")->GetValue()), 0.5f);
}

}  // namespace
}  // namespace ct

namespace ct {

// A mouse click can mean both a press on a control and "Fire1". A button keeps the click for
// itself, while the look pad lets it act as fire.
TEST(Controls, AMouseClickOnAnOnScreenButtonIsTheButtonsAlone) {
    UiKit ui;
    auto& jump = ui.Box("Jump", {-200, 0}, {100, 100}).gameObject().AddComponent<TouchButton>();
    jump.buttonName = "Jump";
    auto& pad = ui.Box("Pad", {200, 0}, {200, 200}).gameObject().AddComponent<TouchPad>();
    (void)pad;
    const vec2 onJump = UiKit::Centre(dynamic_cast<RectTransform&>(jump.transform()));
    const vec2 onPad = UiKit::Centre(dynamic_cast<RectTransform&>(pad.transform()));
    auto mouse = [&](PointerEvent::Phase phase, vec2 at) {
        ui.events().pointers.push_back({0, true, phase, at});
    };
    // Gives the two controls a frame to start up before the first click.
    ui.t.Frame();

    mouse(PointerEvent::Phase::Down, onJump);
    ui.t.Frame();
    EXPECT_FALSE(VirtualInput::GetButtonDown("Fire1")) << "the click is the button's";
    ui.t.Frame();
    // Read one frame later than the click, and together with "Fire1", which must still be up while
    // the button is held.
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButton("Fire1"));
    mouse(PointerEvent::Phase::Up, onJump);
    ui.t.Frame();

    mouse(PointerEvent::Phase::Down, onPad);
    ui.t.Frame();
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire1")) << "the look pad lets the click through";
    mouse(PointerEvent::Phase::Up, onPad);
    ui.t.Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Fire1"));
}

}  // namespace ct

namespace ct {
namespace {

TEST(TouchWheel, TurnsWithTheFingerOrMouseStopsAtFullLockAndRunsBack) {
    // The same path is run with a mouse and with a finger, each in a new app, and must give the
    // same angles.
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        UiKit ui;
        auto& rim = ui.Box("Rim", {0, 0}, {200, 200});
        auto& wheel = ui.Box("Wheel", {0, 0}, {200, 200}).gameObject().AddComponent<TouchWheel>();
        wheel.wheel = rim;
        const vec2 c = UiKit::Centre(dynamic_cast<RectTransform&>(wheel.transform()));
        // Places the pointer by angle around the wheel's centre, counted anticlockwise from the
        // right, and runs one frame. The default radius of 80 lies inside the rim of 100.
        auto point = [&](PointerEvent::Phase phase, float degrees, float radius = 80) {
            const float r = glm::radians(degrees);
            ui.events().pointers.push_back(
                {mouse ? 0 : 3, mouse, phase, c + radius * vec2(std::cos(r), std::sin(r))});
            ui.t.Frame();
        };
        ui.t.Frame();
        // Taken at the top and turned a quarter clockwise, in small steps as a hand does.
        point(PointerEvent::Phase::Down, 90);
        for (float a = 80; a >= 0; a -= 10) point(PointerEvent::Phase::Move, a);
        // The pointer went from 90 down to 0 degrees, which is clockwise, and the wheel counts
        // clockwise as positive.
        EXPECT_NEAR(wheel.angle(), 90, 0.01f);
        // Full lock is 135 degrees, so a quarter turn gives about 0.67.
        EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 90.f / 135, 1e-4) << "right is positive";
        // A clockwise turn of 90 is -90 about z, which reads back as 270.
        EXPECT_NEAR(rim.localEulerAngles().z, 270, 0.01f) << "the picture turns clockwise";
        // Over the hub nothing turns; coming out elsewhere it takes hold again there.
        point(PointerEvent::Phase::Move, 180, 5);
        EXPECT_NEAR(wheel.angle(), 90, 0.01f);
        point(PointerEvent::Phase::Move, 180);
        // The pointer came out half a turn away from where it went in. That jump is not counted;
        // it only sets the new point of hold.
        EXPECT_NEAR(wheel.angle(), 90, 0.01f);
        // On round past full lock, then back the other way: it stops at the lock and turns back at once.
        for (float a = 170; a >= -90; a -= 10) point(PointerEvent::Phase::Move, a);
        // The pointer travelled 270 degrees further, which would make 360 in all, but the wheel
        // holds at its lock.
        EXPECT_NEAR(wheel.angle(), 135, 0.01f);
        point(PointerEvent::Phase::Move, -80);
        // The 225 degrees of overshoot are not remembered, so 10 degrees back give 125 at once.
        EXPECT_NEAR(wheel.angle(), 125, 0.01f);
        EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 125.f / 135, 1e-4);
        point(PointerEvent::Phase::Up, -80);
        ui.t.Frame();
        // Two frames have run since the release, one inside `point` and one after it, so the
        // return has begun but not finished.
        EXPECT_LT(wheel.angle(), 125) << "let go, it runs back";
        EXPECT_GT(wheel.angle(), 0) << "at its speed, not at once";
        ui.t.Run(0.5);
        // Exactly 0, so that a wheel left alone does not keep steering a little.
        EXPECT_EQ(wheel.angle(), 0);
        EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    }
}

}  // namespace
}  // namespace ct
