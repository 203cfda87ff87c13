// The gauge: clamping, its value text, the shown fraction following the given one, the fill panels
// and the warning range, on the virtual clock.
#include <gtest/gtest.h>

#include "tests/unit/ui_kit.h"
#include "ui/image_slot.h"

namespace ct {
namespace {

// Checks a gauge that takes a value, clamps it to its maximum and shows it as a fill fraction and
// a text. The fixture wires a slot to a fill, a target fill and a label, and the tests add the
// optional parts they need: pole, needle, tint, tween panels, warning image. A value goes in
// through FreshInfo, whose flag decides whether the fill arrives at once or glides there over the
// following frames. Init comes before the first value, since it sets the maximum that the
// fractions are measured against.
struct Gauge : UiKit {
    Gauge() {
        GameObject& go = Box("Gauge", vec2(0), {200, 20}, nullptr, false).gameObject();
        // Set before the calls to Part below, which hang their boxes under the slot's transform.
        slot = &go.AddComponent<ImageSlot>();
        fill = &Part<Image>("Fill");
        targetFill = &Part<Image>("TargetFill");
        label = &Part<Text>("Label");
        slot->currentImage = fill;
        slot->currentTargetImage = targetFill;
        slot->text = label;
    }
    // Makes a child of the gauge that carries one component. The object owns the component; the
    // reference is only for wiring and reading.
    template <class T>
    T& Part(const std::string& name) {
        return Box(name, vec2(0), {10, 10}, &slot->transform(), false).gameObject().AddComponent<T>();
    }
    // Makes a panel whose tween grows to scale 1 and has no end of its own, so `isTweening`
    // turning false shows that the gauge stopped it.
    UITween& Panel(const std::string& name) {
        auto& p = Box(name, vec2(0), {10, 10}, &slot->transform()).gameObject().AddComponent<UITween>();
        p.tweenType = UITween::UITweenType::uiScale;
        p.showTargetScale = vec3(1);
        p.showLoopTime = -1;  // plays for as long as the gauge lets it
        return p;
    }
    ImageSlot* slot = nullptr;
    Image *fill = nullptr, *targetFill = nullptr;
    Text* label = nullptr;
};

TEST(ImageSlot, ValuesAreClampedAndTheTextShowsTheGivenValues) {
    Gauge ui;
    ImageSlot& s = *ui.slot;
    s.Init(10, 10);
    struct Case {
        float value;
        float fill;
        const char* text;
    };
    // Against a maximum of 10, 3 fills 0.3, 15 is cut to 10 and -2 is raised to 0. The closing "t"
    // is the gauge's default `trail`.
    for (Case c : {Case{3, 0.3f, "3/10t"}, Case{15, 1, "10/10t"}, Case{-2, 0, "0/10t"}}) {
        s.FreshInfo(c.value, true);
        EXPECT_NEAR(ui.fill->fillAmount, c.fill, 1e-6) << c.value;
        EXPECT_NEAR(ui.targetFill->fillAmount, c.fill, 1e-6) << c.value;
        EXPECT_EQ(ui.label->text, c.text);
    }
    s.FreshInfo(3, true);
    // The head is set but stays out of the short forms: the texts expected below have no "HP ".
    s.head = "HP ";
    s.onlyShowTotal = true;
    s.FreshPercentInfo();
    EXPECT_EQ(ui.label->text, "10t");
    s.onlyShowCurrent = true;
    s.FreshPercentInfo();
    EXPECT_EQ(ui.label->text, "3t") << "current wins over total";
    // The earlier flags are still on, so this also shows that percent wins over current and total.
    s.onlyShowPercent = true;
    s.strFormat = "f2";
    s.trail = "";
    s.FreshPercentInfo();
    EXPECT_EQ(ui.label->text, "0.30") << "the fraction, not a percentage";

    s.Init(0, 0);
    s.FreshInfo(5, true);
    // An exact comparison also catches 0 / 0, as a NaN equals nothing.
    EXPECT_EQ(ui.fill->fillAmount, 0)
        << "a maximum of 0 shows an empty gauge, not a fraction that is no number";
}

TEST(ImageSlot, TheShownFractionGlidesWhileTheFillPanelsPlay) {
    Gauge ui;
    ImageSlot& s = *ui.slot;
    auto& pole = ui.Part<Image>("Pole");
    auto& needle = ui.Part<Image>("Needle");
    auto& tint = ui.Part<Image>("Tint");
    s.currentPoleImage = &pole;
    // The ends are reached at fraction 1, so at 0.25 the pole stands at 25, the needle at 22.5
    // degrees and the tint a quarter of the way from black to white.
    s.targetPoleEndLocalPosition = {100, 0, 0};
    s.rotationPointer = &needle.transform();
    s.targetRotationPointerEndRotation = {0, 0, 90};
    s.colorChangeImage = &tint;
    s.normalColor = Color::Black();
    s.warningColor = Color::White();
    UITween& up = ui.Panel("Up");
    UITween& down = ui.Panel("Down");
    s.upFillTweening = {&up};
    s.downFillTweening = {&down};
    // One whole fraction a second: 0.25 s of gliding shows 0.25, and a target of 0.6 takes 0.6 s.
    s.maxDelataSpeed = 1;
    s.Init(10, 10);

    s.FreshInfo(6, false);
    // No frame has run yet: the target fill moves within the call, while the fill and the text
    // wait for the next frame.
    EXPECT_EQ(ui.fill->fillAmount, 0);
    EXPECT_NEAR(ui.targetFill->fillAmount, 0.6f, 1e-6);
    EXPECT_EQ(ui.label->text, "0/10t");
    ui.t.Run(0.25);
    EXPECT_NEAR(ui.fill->fillAmount, 0.25f, 0.01f);
    EXPECT_NEAR(pole.transform().localPosition().x, 25, 1);
    EXPECT_NEAR(needle.transform().localEulerAngles().z, 22.5f, 1);
    EXPECT_NEAR(tint.color.r, 0.25f, 0.01f);
    EXPECT_EQ(ui.label->text, "6/10t") << "the text jumps while the fill glides";
    EXPECT_TRUE(up.isTweening && !down.isTweening);
    ui.t.Run(0.5);
    EXPECT_NEAR(ui.fill->fillAmount, 0.6f, 1e-6);
    EXPECT_FALSE(up.isTweening) << "snapped hidden once the fraction arrives";
    EXPECT_EQ(up.transform().localScale(), vec3(0));

    s.FreshInfo(2, false);
    // The fill has come down from 0.6 to about 0.5 and is still above 0.2, so the down panel is
    // playing.
    ui.t.Run(0.1);
    EXPECT_TRUE(down.isTweening && !up.isTweening);

    s.maxDelataSpeed = 100;  // the default: any change arrives within a frame
    // Lets the fall to 0.2 finish and the panels settle before the one-frame case.
    ui.t.Run(1);
    s.FreshInfo(0, false);
    ui.t.Frame();
    EXPECT_TRUE(up.isTweening) << "a fall that arrives in one frame counts as not above the target";
    ui.t.Frame();
    EXPECT_FALSE(up.isTweening);
}

TEST(ImageSlot, TheWarningRangeIncludesItsEndsAndItsPanelPlaysOnce) {
    Gauge ui;
    ImageSlot& s = *ui.slot;
    auto& warning = ui.Part<Image>("Warning");
    s.warningImage = &warning;
    UITween& blink = ui.Panel("Blink");
    s.warningTween = &blink;
    // Fractions, not values: with a maximum of 10 the range runs from 2 to 5.
    s.warningFillValue = {0.2f, 0.5f};
    s.Init(10, 10);

    s.FreshInfo(2, true);  // exactly the low end
    ui.t.Run(1.5);
    EXPECT_EQ(warning.transform().localScale(), vec3(1));
    EXPECT_FALSE(blink.isTweening);
    s.FreshInfo(8, true);
    ui.t.Run(3);
    EXPECT_EQ(warning.transform().localScale(), vec3(0));
    EXPECT_FALSE(blink.isTweening) << "time outside the range does not count";
    s.FreshInfo(5, true);  // the high end
    // 1.5 s before and 0.6 s now make 2.1 s inside the range, just past the 2 s needed. The 3 s
    // spent at 0.8 in between add nothing.
    ui.t.Run(0.6);
    EXPECT_TRUE(blink.isTweening) << "2 s inside the range in all";

    // Stops the panel by hand, then leaves the range for a frame and comes back. The 5 s that
    // follow are well over 2 s, so a restarted count would show.
    blink.SetHide();
    s.FreshInfo(8, true);
    ui.t.Frame();
    s.FreshInfo(3, true);
    ui.t.Run(5);
    EXPECT_FALSE(blink.isTweening) << "never again";
}

}  // namespace
}  // namespace ct
