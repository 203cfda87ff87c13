// The colour picker: its conversions, its six fields and its two markers.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "tests/unit/ui_kit.h"
#include "ui/widgets/color_slot.h"

namespace ct {
namespace {

/// A picker with its six fields, a hue arrow on a strip from y -100 to 100 and a dot on a square
/// from (-50, -50) to (50, 50), all centred on an 800 × 600 screen.
struct PickerFixture : UiKit {
    // Wires the picker by hand in place of a laid out scene. The begin and end positions are in
    // the local space of the strip and the square, and the closing frame lets the components start
    // before a test uses them.
    PickerFixture() {
        RectTransform& root = Box("Picker", vec2(0), {400, 300}, nullptr, false);
        picker = &root.gameObject().AddComponent<ColorSlot>();
        picker->hInputField = Field("H", root);
        picker->sInputField = Field("S", root);
        picker->vInputField = Field("V", root);
        picker->rInputField = Field("R", root);
        picker->gInputField = Field("G", root);
        picker->bInputField = Field("B", root);
        RectTransform& strip = Box("Strip", vec2(0), {20, 200}, &root, false);
        picker->hArrowTransform = Box("Arrow", vec2(0), {20, 6}, &strip, false);
        picker->hArrowBeginPositon = {0, -100, 0};
        picker->hArrowEndPosition = {0, 100, 0};
        RectTransform& square = Box("Square", vec2(0), {100, 100}, &root, false);
        picker->svDotTransform = Box("Dot", vec2(0), {8, 8}, &square, false);
        picker->svDotBeginPositon = {-50, -50, 0};
        picker->svDotEndPosition = {50, 50, 0};
        picker->ColorImage =
            &Box("Preview", vec2(0), {40, 40}, &root, false).gameObject().AddComponent<Image>();
        t.Frame();
    }
    // Puts the text and the input field on one object. The returned pointer is owned by the scene.
    InputField* Field(const std::string& name, RectTransform& parent) {
        RectTransform& box = Box(name, vec2(0), {60, 30}, &parent, false);
        box.gameObject().AddComponent<Text>();
        auto& field = box.gameObject().AddComponent<InputField>();
        field.textComponent = box.gameObject().GetComponent<Text>();
        return &field;
    }
    std::array<int, 3> Rgb() const { return {picker->r(), picker->g(), picker->b()}; }
    std::array<int, 3> Hsb() const { return {picker->h(), picker->s(), picker->v()}; }
    ColorSlot* picker = nullptr;
};

// Results are cut to whole numbers, not rounded. For (255, 0, 128) the hue is 360 - 60 × 128 / 255
// = 329.9, which becomes 329.
TEST(ColorSlot, DerivesHueSaturationAndBrightnessFromTheColour) {
    struct Case {
        Color32 colour;
        std::array<int, 3> hsb;
    };
    const Case cases[] = {
        {{128, 128, 128, 255}, {0, 0, 50}},  // grey: no hue, no saturation
        {{0, 0, 0, 255}, {0, 0, 0}},           {{255, 255, 255, 255}, {0, 0, 100}},
        {{255, 0, 0, 255}, {0, 100, 100}},     {{0, 255, 0, 255}, {120, 100, 100}},
        {{255, 0, 128, 255}, {329, 100, 100}},  // red largest, green below blue
    };
    PickerFixture ui;
    for (const Case& c : cases) {
        ui.picker->SetColorValueProperty(c.colour);
        EXPECT_EQ(ui.Hsb(), c.hsb) << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
    }
    // The argument types choose the overload: floats take saturation and brightness from 0 to 1,
    // whole numbers take percents. At 50 percent the weaker channels are 127.5, cut to 127.
    EXPECT_EQ(ui.picker->HSB2Color32(300.f, 1.f, 1.f), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(ui.picker->HSB2Color32(0, 50, 100), (Color32{255, 127, 127, 255})) << "whole percents";
}

TEST(ColorSlot, TypedValuesAreClampedAndAHueReachesItsLargest) {
    struct Case {
        const char* field;
        std::string typed;
        std::array<int, 3> rgb;
    };
    // From (10, 20, 30).
    const Case cases[] = {
        {"R", "", {0, 20, 30}},      {"R", "0", {0, 20, 30}},
        {"G", "lots", {10, 20, 30}},  // not a number: unchanged
        {"B", "-5", {10, 20, 0}},    {"B", "900", {10, 20, 255}},
        {"H", "300", {255, 0, 255}},  // at full saturation and brightness
        {"H", "400", {255, 0, 4}},    // held at hue 359
    };
    // Each case gets a new picker, so no typed value carries over to the next.
    for (const Case& c : cases) {
        PickerFixture ui;
        ui.picker->SetColorValue({10, 20, 30, 255}, true, false);
        // Hue cases start from pure red, because the result keeps the current saturation and
        // brightness. Hue 400 is held at 359, where blue is 255 / 60 = 4.25, cut to 4.
        if (std::string(c.field) == "H") ui.picker->SetColorValue({255, 0, 0, 255}, true, false);
        ColorSlot& p = *ui.picker;
        const std::map<std::string, Ref<InputField>> fields = {{"H", p.hInputField}, {"S", p.sInputField},
                                                               {"V", p.vInputField}, {"R", p.rInputField},
                                                               {"G", p.gInputField}, {"B", p.bInputField}};
        fields.at(c.field)->SetText(c.typed);
        // The handler is called by its name, SetR for the field R, after the text is in place,
        // since it reads the value from the field.
        ui.picker->gameObject().SendMessage(std::string("Set") + c.field);
        EXPECT_EQ(ui.Rgb(), c.rgb) << c.field << " " << c.typed;
        EXPECT_EQ(ui.picker->rInputField->text(), std::to_string(c.rgb[0])) << "the fields show the colour";
    }
    PickerFixture ui;
    ui.picker->SetColorValue({255, 0, 0, 255}, true, false);
    ui.picker->hInputField->SetText("300");
    ui.picker->SetH(ui.picker->hInputField.get());
    EXPECT_EQ(ui.picker->h(), 300) << "reads back as the typed hue";
}

TEST(ColorSlot, SaturationOnRedAndWhatEachComponentMoves) {
    PickerFixture ui;
    ui.picker->SetColorValue({255, 0, 0, 255}, true, true);
    // Holds on to the texture so that later checks can tell a kept one from one built again by
    // comparing pointers.
    auto texture = ui.picker->colorTexture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 256);
    ui.picker->SetSValue(50);
    EXPECT_EQ(ui.Rgb(), (std::array<int, 3>{255, 127, 127}));
    EXPECT_EQ(ui.Hsb(), (std::array<int, 3>{0, 50, 100}));
    // Saturation 50 is the middle of the square, x 0, and brightness 100 is its top edge, y 50.
    EXPECT_EQ(ui.picker->svDotTransform->anchoredPosition(), vec2(0, 50)) << "s moves the dot";
    EXPECT_EQ(ui.picker->colorTexture, texture) << "and keeps the texture";

    vec2 arrow = ui.picker->hArrowTransform->anchoredPosition();
    ui.picker->SetHValue(120);
    EXPECT_EQ(ui.picker->hArrowTransform->anchoredPosition(), arrow) << "h leaves the arrow";
    ASSERT_NE(ui.picker->colorTexture, texture) << "and builds the texture again";
    Color top = ui.picker->colorTexture->GetPixel(255, 255);
    EXPECT_EQ(Color32::From(top), (Color32{0, 255, 0, 255})) << "full saturation and brightness of hue 120";
    texture = ui.picker->colorTexture;
    // The colour was (127, 255, 127) and becomes (255, 255, 127), so its hue drops from 120 to 60.
    // The arrow follows this, yet the texture is not built again.
    ui.picker->SetRValue(255);
    EXPECT_NE(ui.picker->hArrowTransform->anchoredPosition(), arrow) << "r moves the markers";
    EXPECT_EQ(ui.picker->colorTexture, texture);
}

TEST(ColorSlot, AFieldShowingTheValueIsNotRewritten) {
    PickerFixture ui;
    ui.picker->SetColorValue({10, 20, 30, 255}, false, false);
    int changes = 0;
    // The listener counts how often the red field's text changes. A change to green must not touch
    // it, and a new red value must write it once, not several times.
    ui.picker->rInputField->onValueChanged.AddListener([&](std::string) { ++changes; });
    ui.picker->SetGValue(40);
    EXPECT_EQ(changes, 0);
    ui.picker->SetRValue(11);
    EXPECT_EQ(changes, 1);
}

TEST(ColorSlot, TheHueArrowFollowsThePointerClampedAtTheStripEnds) {
    PickerFixture ui;
    ui.picker->SetColorValue({255, 0, 0, 255}, true, false);
    ui.picker->SetInChangeSlotFlag(true);
    vec2 centre(400, 300);
    // The pointer is 150 of 200 units up the strip, and 0.75 × 359 = 269.25 gives hue 269. The
    // sideways offset in the next move has no effect on the arrow.
    ui.Pointer(PointerEvent::Phase::Down, centre + vec2(0, 50));
    ui.t.Frame();
    EXPECT_EQ(ui.picker->hArrowTransform->anchoredPosition(), vec2(0, 50));
    EXPECT_EQ(ui.picker->h(), 268) << "hue 269, three quarters up, read back through the colour";
    ui.Pointer(PointerEvent::Phase::Move, centre + vec2(40, 250));
    ui.t.Frame();
    EXPECT_EQ(ui.picker->hArrowTransform->anchoredPosition(), vec2(0, 100));
    EXPECT_EQ(ui.picker->h(), 359);
    ui.Pointer(PointerEvent::Phase::Move, centre - vec2(0, 250));
    ui.t.Frame();
    EXPECT_EQ(ui.picker->h(), 0);
    ui.picker->SetInChangeSlotFlag(false);
    // The middle of the strip would mean a hue near 179, so an arrow still following the pointer
    // would show here.
    ui.Pointer(PointerEvent::Phase::Move, centre);
    ui.t.Frame();
    EXPECT_EQ(ui.picker->h(), 0) << "only while dragging";

    // Relative to the square this is 75 of 100 across and 5 of 100 up. The dot handler is then
    // called directly, after red has been set to give hue 0. Brightness 5 percent makes the red
    // channel 12, and 12 / 255 reads back as 4.
    ui.Pointer(PointerEvent::Phase::Move, centre + vec2(25, -45));
    ui.t.Frame();
    ui.picker->SetColorValue({255, 0, 0, 255}, false, false);
    ui.picker->OnUpdateColorTransform();
    EXPECT_EQ(ui.Hsb(), (std::array<int, 3>{0, 75, 4})) << "(12, 3, 3): s 75 and v 5, read back as 4";
}

}  // namespace
}  // namespace ct
