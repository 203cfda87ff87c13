// Widgets worked by real pointer events through the input layer, on the virtual clock.
#include <gtest/gtest.h>

#include "platform/canvas/gui.h"
#include "platform/canvas/text.h"
#include "platform/canvas/widgets/input_field.h"
#include "platform/canvas/widgets/scroll_rect.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "tests/unit/ui_kit.h"

namespace ct {
namespace {

// Logs clicks by button name, in the order they happen. The listener captures `this`, so the
// fixture must stay in place while its buttons can be clicked.
struct ButtonFixture : UiKit {
    Button& Make(const std::string& name, vec2 pos) {
        RectTransform& rt = Box(name, pos, {100, 40});
        auto& b = rt.gameObject().AddComponent<Button>();
        // With no fade the tint is at its target as soon as the state changes, so one frame is
        // enough before drawColor() is compared.
        b.colors.fadeDuration = 0;
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST(Button, ATapClicksAndADragThatLeavesDoesNot) {
    ButtonFixture ui;
    Button& ok = ui.Make("Ok", vec2(0));
    Graphic& g = *ok.targetGraphic;
    vec2 c = UiKit::Centre(ok.rectTransform());
    ui.Pointer(PointerEvent::Phase::Down, c);
    ui.t.Frame();
    EXPECT_EQ(ok.currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(g.drawColor(), ok.colors.pressedColor) << "a pressed look while held";
    ui.Pointer(PointerEvent::Phase::Up, c);
    ui.t.Frame();
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"Ok"});

    // The button is 100 wide and `c` is its middle, so its edge lies 50 away: 300 ends well
    // outside, while the 30 of the next drag ends inside.
    ui.Drag(c, c + vec2(300, 0), 5);  // pressed on it, released far away
    EXPECT_EQ(ui.clicks.size(), 1u);
    ui.Drag(c, c + vec2(30, 0), 3);  // a wobble that stays on it still clicks
    EXPECT_EQ(ui.clicks.size(), 2u);

    // The group sits above the button and is switched back on before the button's own flag is
    // cleared, so each switch is shown to block the tap by itself.
    auto& group = ui.canvasObject->AddComponent<CanvasGroup>();
    group.interactable = false;
    ui.Tap(c);
    EXPECT_EQ(ui.clicks.size(), 2u) << "a group above can switch it off";
    EXPECT_EQ(g.drawColor(), ok.colors.disabledColor);
    group.interactable = true;
    ok.interactable = false;
    ui.Tap(c);
    EXPECT_EQ(ui.clicks.size(), 2u);
    EXPECT_EQ(ok.currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST(Button, ItsKeyPressesItWhileItCanBeSeen) {
    ButtonFixture ui;
    Button& getIn = ui.Make("GetIn", vec2(0));
    getIn.gameObject().AddComponent<ButtonShortcut>().buttonName = "GetInOut";  // the X key
    auto key = [&](bool down) {
        Application::Current().Get<InputEvents>().keys.push_back({"X", down});
        ui.t.Frame();
    };
    key(true);
    key(false);
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"GetIn"});
    key(true);  // held: one press only
    ui.t.Frame();
    key(false);
    EXPECT_EQ(ui.clicks.size(), 2u);

    // Three ways of hiding follow, the first two undone before the next begins. The single check
    // at the end covers them all: a click from any would push the count past 2.
    getIn.targetGraphic->SetEnabled(false);  // its picture switched off: not there for the player
    key(true);
    key(false);
    getIn.targetGraphic->SetEnabled(true);
    getIn.transform().SetLocalScale(vec3(0));  // hidden by a tween
    key(true);
    key(false);
    getIn.transform().SetLocalScale(vec3(1));
    getIn.gameObject().SetActive(false);
    key(true);
    key(false);
    EXPECT_EQ(ui.clicks.size(), 2u);
}

TEST(Button, SeveralFingersAtOnce) {
    ButtonFixture ui;
    Button& left = ui.Make("Left", {-200, 0});
    Button& right = ui.Make("Right", {200, 0});
    GameObject& stickObject = ui.Box("Stick", {0, -200}, {100, 100}).gameObject();
    auto& stick = stickObject.AddComponent<TouchJoystick>();
    stick.controlName = "Move";

    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(*stickObject.GetComponent<RectTransform>()), 7);
    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(left.rectTransform()), 1);
    ui.Pointer(PointerEvent::Phase::Down, UiKit::Centre(right.rectTransform()), 2);
    ui.t.Frame();
    EXPECT_TRUE(left.IsPressed());
    EXPECT_TRUE(right.IsPressed());
    // The stick's box is 100 wide, so 50 to the right is its edge and gives the full deflection of
    // 1 that the axis checks below expect.
    ui.Pointer(PointerEvent::Phase::Move,
               UiKit::Centre(*stickObject.GetComponent<RectTransform>()) + vec2(50, 0), 7);
    ui.Pointer(PointerEvent::Phase::Up, UiKit::Centre(right.rectTransform()), 2);
    ui.t.Frame();
    EXPECT_EQ(ui.clicks, std::vector<std::string>{"Right"});
    EXPECT_TRUE(left.IsPressed()) << "lifting one finger leaves the others";
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1, 1e-4) << "the stick, held by a third finger, feeds the axis";
    EXPECT_NEAR(TouchInput::GetAxis("Move", 0), 1, 1e-4);
    ui.Pointer(PointerEvent::Phase::Up, UiKit::Centre(left.rectTransform()), 1);
    // The release is sent at the origin, not at the stick, and the axis must still fall back to
    // exactly 0: the finger's id ends the hold, wherever it lifts.
    ui.Pointer(PointerEvent::Phase::Up, vec2(0), 7);
    ui.t.Frame();
    EXPECT_EQ(ui.clicks, (std::vector<std::string>{"Right", "Left"}));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST(Toggle, AGroupKeepsOneOn) {
    UiKit ui;
    auto& groupObject = ui.Box("Group", vec2(0), vec2(0), nullptr, false).gameObject();
    auto& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> heard;
    for (int i = 0; i < 3; ++i) {
        auto& t = ui.Box("T" + std::to_string(i), {-150.f + 150 * i, 0}, {100, 40})
                      .gameObject()
                      .AddComponent<Toggle>();
        // Set without notifying and before the listener is added, so `heard` starts empty and
        // later holds just what the taps cause.
        t.SetIsOnWithoutNotify(i == 0);
        t.SetGroup(&group);
        t.onValueChanged.AddListener(
            [&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(&t);
    }
    ui.Tap(UiKit::Centre(dynamic_cast<RectTransform&>(toggles[2]->transform())));
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(heard, (std::vector<std::string>{"0off", "2on"}));
    ui.Tap(UiKit::Centre(dynamic_cast<RectTransform&>(toggles[2]->transform())));
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
}

TEST(Slider, FollowsTheFingerWithinItsEnds) {
    UiKit ui;
    RectTransform& track = ui.Box("Slider", vec2(0), {200, 20});
    // Anchored to both corners of the track with no size of its own, the area is as large as the
    // track. The handle's centre can therefore travel from one end of the track to the other,
    // which the last check relies on.
    RectTransform& area = ui.Box("Area", vec2(0), vec2(0), &track, false);
    area.SetAnchorMin(vec2(0));
    area.SetAnchorMax(vec2(1));
    RectTransform& handle = ui.Box("Handle", vec2(0), {20, 20}, &area);
    auto& slider = track.gameObject().AddComponent<Slider>();
    slider.handleRect = handle;
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    float heard = -1;
    slider.onValueChanged.AddListener([&](float v) { heard = v; });
    Rect w = track.WorldRect();
    // The tap lands 52 units into a track of 200, which is 0.26 * 10 = 2.6. Rounding gives 3 where
    // cutting off would give 2.
    ui.Tap({w.x + w.width * 0.26f, w.center().y});
    EXPECT_EQ(slider.value(), 3) << "2.6 as a whole number";
    EXPECT_EQ(heard, 3);
    ui.Drag({w.x + w.width * 0.3f, w.center().y}, {w.x + w.width * 2, w.center().y}, 4);
    EXPECT_EQ(slider.value(), 10) << "held at the end";
    EXPECT_NEAR(UiKit::Centre(handle).x, w.max().x, 1e-3);
}

TEST(ScrollRect, DraggedContentFollowsThenCoastsAndSpringsBack) {
    UiKit ui;
    RectTransform& view = ui.Box("View", vec2(0), {200, 300});
    view.gameObject().AddComponent<RectMask2D>();
    RectTransform& content = ui.Box("Content", vec2(0), {200, 1000}, &view);
    // Anchors and pivot at the top edge make anchoredPosition().y the distance scrolled: 0 at the
    // top, and 1000 - 300 = 700 with the end of the list in view. The sides are stretched, so the
    // zero in the size delta means as wide as the view.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 1000});
    content.SetAnchoredPosition(vec2(0));
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.content = content;
    scroll.horizontal = false;
    vec2 c = UiKit::Centre(view);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-4) << "at the top";

    // The final false leaves the finger down, so position and velocity can be read before the Up
    // that is sent separately below.
    ui.Drag(c, c + vec2(0, 120), 6, 0, false);
    EXPECT_NEAR(content.anchoredPosition().y, 120, 1e-3) << "under the finger from where it came down";
    float speed = scroll.velocity.y;
    EXPECT_GT(speed, 100) << "units a second, from the last frames";
    ui.Pointer(PointerEvent::Phase::Up, c + vec2(0, 120));
    ui.t.Frame();
    float released = content.anchoredPosition().y;
    ui.t.Run(0.5);
    EXPECT_GT(content.anchoredPosition().y, released + 10) << "it coasts";
    EXPECT_LT(scroll.velocity.y, speed);
    ui.t.Run(5);
    // Compared exactly: the velocity has to be set to zero at some point, not just shrink towards
    // it.
    EXPECT_EQ(scroll.velocity.y, 0) << "and stops";

    // Dragged down past the top: it stretches less than the finger and springs back.
    scroll.SetVerticalNormalizedPosition(1);
    // The finger goes 210 down from the top, so content that followed it freely would be at -210.
    // The range of -200 to 0 therefore shows that the pull is resisted.
    ui.Drag(c, c - vec2(0, 210), 5, 0, false);
    float pulled = content.anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);
    ui.Pointer(PointerEvent::Phase::Up, c - vec2(0, 210));
    ui.t.Run(2);
    EXPECT_NEAR(content.anchoredPosition().y, 0, 0.5);
}

TEST(InputField, EditsByCharactersWithinItsLimit) {
    UiKit ui;
    RectTransform& box = ui.Box("Name", vec2(0), {200, 30});
    RectTransform& label = ui.Box("Label", vec2(0), {200, 30}, &box, false);
    auto& text = label.gameObject().AddComponent<Text>();
    text.raycastTarget = false;
    auto& field = box.gameObject().AddComponent<InputField>();
    field.textComponent = text;
    field.characterLimit = 4;
    std::string ended;
    int changes = 0;
    field.onValueChanged.AddListener([&](const std::string&) { ++changes; });
    field.onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    ui.Tap(UiKit::Centre(box));
    ASSERT_TRUE(field.isFocused());
    // The two Chinese characters take three bytes each in UTF-8, so this text is 8 bytes but 4
    // characters and just fits. The "cd" that comes in the same frame finds the field full and is
    // dropped.
    ui.events().text.push_back("城市ab");
    ui.events().text.push_back("cd");
    ui.t.Frame();
    EXPECT_EQ(field.text(), "城市ab") << "four characters, not four bytes";
    EXPECT_EQ(text.text, field.text());
    ui.events().keys.push_back({"Backspace", true});
    ui.t.Frame();
    EXPECT_EQ(field.text(), "城市a");
    // A slow frame that holds the last letter and the Return key keeps the letter.
    ui.events().keys.push_back({"Backspace", false});
    ui.events().text.push_back("x");
    ui.events().keys.push_back({"Return", true});
    ui.t.Frame();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, "城市ax");
    // One change for the first frame's text, one for Backspace and one for "x". The dropped "cd"
    // and the end of editing add none.
    EXPECT_EQ(changes, 3);

    field.contentType = InputField::ContentType::IntegerNumber;
    // The "x" is filtered out, and the "-123" that is left is exactly as long as the limit of 4
    // set above.
    field.SetText("-12x3");
    EXPECT_EQ(field.text(), "-123");
}

}  // namespace
}  // namespace ct

namespace ct {

/// Draws a button from its GUI hook and counts its clicks.
class GuiProbe : public Component {
public:
    int clicks = 0;
    static void Describe(Type<GuiProbe>&) {}

private:
    void OnGui() override {
        Gui::Box({0, 0, 300, 200}, "Debug");
        // The button has no object of its own: it exists by being asked for in each call of this
        // hook, and the call that returns true is the click.
        if (Gui::Button({10, 10, 100, 40}, "Go")) ++clicks;
    }
};
CT_COMPONENT(GuiProbe);

namespace {

TEST(Gui, AButtonDrawnFromTheHookIsClickedByATap) {
    UiKit ui;
    auto& probe = GameObject::Create("Probe").AddComponent<GuiProbe>();
    ui.t.Frame();
    ui.t.Frame();
    UiBatch batch;
    Application::Current().Get<GuiSystem>().FillUi(batch);
    EXPECT_FALSE(batch.vertices.empty()) << "last frame's drawing is shown";
    ui.Tap({50, 30});
    EXPECT_EQ(probe.clicks, 1);
    // Starts on Go, which spans 10 to 110 by 10 to 50, and ends at (250, 150): still inside the
    // Debug box, but off the button.
    ui.Drag({50, 30}, {250, 150}, 3);
    EXPECT_EQ(probe.clicks, 1) << "released off it";
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(Scrollbar, ItsHandleFollowsAListAndDragsIt) {
    UiKit ui;
    RectTransform& view = ui.Box("View", vec2(0), {200, 300});
    RectTransform& content = ui.Box("Content", vec2(0), {200, 900}, &view);
    content.SetPivot({0.5f, 1});
    content.SetAnchorMin({0.5f, 1});
    content.SetAnchorMax({0.5f, 1});
    content.SetAnchoredPosition(vec2(0));
    RectTransform& track = ui.Box("Track", {150, 0}, {20, 300});
    RectTransform& handle = ui.Box("Handle", vec2(0), vec2(0), &track);
    auto& bar = track.gameObject().AddComponent<Scrollbar>();
    bar.handleRect = handle;
    bar.direction = SlideDirection::BottomToTop;
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.content = content;
    scroll.verticalScrollbar = bar;
    scroll.SetEnabled(false);
    scroll.SetEnabled(true);  // listens to the bar it was given
    ui.t.Frame();
    // 300 of 900 units are visible, so the size is 1/3 and the handle covers 100 of the track's
    // 300.
    EXPECT_NEAR(bar.size, 1.f / 3, 1e-4) << "the view shows a third of the list";
    EXPECT_NEAR(bar.value(), 1, 1e-4);
    EXPECT_NEAR(handle.WorldRect().height, 100, 1e-3);
    EXPECT_NEAR(handle.WorldRect().max().y, track.WorldRect().max().y, 1e-3) << "at the top";

    // Dragging the handle to the bottom scrolls the list to its end.
    vec2 h = UiKit::Centre(handle);
    // A handle of 100 in a track of 300 can travel 200, so this drag takes the value from 1 to 0
    // and moves the list by 900 - 300 = 600.
    ui.Drag(h, h - vec2(0, 200), 4);
    EXPECT_NEAR(bar.value(), 0, 1e-4);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-3);
    EXPECT_NEAR(content.WorldRect().min().y, view.WorldRect().min().y, 1e-2);
}

}  // namespace
}  // namespace ct
