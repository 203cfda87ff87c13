// The drop-down list on a tiny canvas, on the virtual clock.
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "tests/unit/ui_kit.h"
#include "ui/drop_down_item.h"

namespace ct {
namespace {

using Dir = DropDownItem::DropDownDirction;

/// A drop-down of 200 × 40 with entries of 200 × 30, wired as its template is.
struct DropFixture : UiKit {
    // Builds the hierarchy by hand: the header, the list, the arrow and the mask are children of
    // the root, and the entry template sits inside the list. The listener captures this, so a
    // fixture must stay where it was created.
    DropFixture() {
        RectTransform& root = Box("Drop", {0, 0}, {200, 40}, nullptr, false);
        drop = &root.gameObject().AddComponent<DropDownItem>();
        drop->selectValue = Element("Select", {200, 40}, &root);
        // Starts with no height; Init gives the list its size from the number of entries.
        RectTransform& list = Box("List", {0, 0}, {200, 0}, &root, false);
        drop->itemButtonRoot = list;
        drop->itemPrefab = Element("Entry", {200, 30}, &list);
        drop->foldArrowFlag = Box("Arrow", {80, 0}, {20, 20}, &root);
        drop->menuBgMask = Box("Mask", {0, 0}, {0, 0}, &root);
        drop->ValueChangeEvent.AddListener([this](DropDownItem* d) { changes.push_back(d->Value()); });
    }
    // Makes a box with a label object below it and links the label's Text to the element, so that
    // text() and Init have something to read and write. Used for the header as well as for the
    // entry template.
    DropDownItemElement* Element(const std::string& name, vec2 size, Transform* parent) {
        RectTransform& rt = Box(name, {0, 0}, size, parent);
        auto& e = rt.gameObject().AddComponent<DropDownItemElement>();
        GameObject& label = GameObject::Create("Label", &rt);
        label.AddComponent<RectTransform>();
        e.elementText = &label.AddComponent<Text>();
        return &e;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (auto& e : drop->itemButtons) out.push_back(e->text());
        return out;
    }
    DropDownItem* drop = nullptr;
    std::vector<std::string> changes;
};

TEST(DropDownItem, InitSelectsAListedTextQuietlyAndAnUnlistedOneLoudly) {
    struct Case {
        std::string selected;
        std::string expected;
        std::vector<std::string> events;
        int errors;
    };
    const Case cases[] = {
        {"B", "B", {}, 0},
        {"Z", "", {""}, 1},
    };
    for (const Case& c : cases) {
        DropFixture ui;
        // Gives the drop-down an earlier selection, so the second Init has to replace "A" and
        // cannot just start from nothing.
        ui.drop->Init({"A"}, "A");
        ui.drop->Init({"B", "C"}, c.selected);
        EXPECT_EQ(ui.drop->Value(), c.expected) << c.selected;
        // The unlisted "Z" empties the value and raises one event with the empty text. The listed
        // "B" changes the value without any event.
        EXPECT_EQ(ui.changes, c.events) << c.selected;
        EXPECT_EQ(ui.t.LogCount("Drop didn't have a selection of Value(Z)"), c.errors);
        EXPECT_EQ(ui.drop->selectValue->text(), c.expected) << "the label shows the selection";
        EXPECT_TRUE(ui.drop->foldFlag) << "every Init ends folded";
    }
}

TEST(DropDownItem, InitWithAListKeepsAListedValueElseTakesTheFirst) {
    DropFixture ui;
    ui.drop->Init({"A", "B", "C"}, "B");
    // This form names no selection. B is still listed, so it is kept, although C now comes first.
    ui.drop->Init(std::vector<std::string>{"C", "B"});
    EXPECT_EQ(ui.drop->Value(), "B");
    ui.drop->Init(std::vector<std::string>{"X", "Y"});
    EXPECT_EQ(ui.drop->Value(), "X");
    EXPECT_TRUE(ui.changes.empty());
    // With no first entry to fall back on, the selection is emptied with an event and an error
    // that names the old value, X.
    ui.drop->Init(std::vector<std::string>{});
    EXPECT_EQ(ui.drop->Value(), "");
    EXPECT_EQ(ui.changes, std::vector<std::string>{""});
    EXPECT_EQ(ui.t.LogCount("didn't have a selection of Value(X)"), 1);
}

TEST(DropDownItem, DownLayoutAndReuseOfEntries) {
    DropFixture ui;
    ui.drop->Init({"A", "B", "C"}, "A");
    RectTransform& list = *ui.drop->itemButtonRoot;
    // 40 for the header plus three entries of 30.
    EXPECT_FLOAT_EQ(list.rect().height, 130);
    EXPECT_EQ(list.pivot(), vec2(0.5f, 1));
    EXPECT_EQ(ui.drop->foldScale, vec3(1, 0, 1));
    EXPECT_EQ(list.localScale(), vec3(1, 0, 1)) << "folded at once";
    // The first entry lies below the header's 40, and each following one is 30 lower: -40, -70,
    // -100.
    const float ys[] = {-40, -70, -100};
    for (int i = 0; i < 3; ++i) {
        RectTransform& e = ui.drop->itemButtons[size_t(i)]->elementRect();
        EXPECT_EQ(e.anchoredPosition(), vec2(0, ys[i])) << i;
        EXPECT_EQ(e.anchorMin(), vec2(0.5f, 1));
        EXPECT_TRUE(e.gameObject().activeSelf());
    }
    // The template serves only as the source of the entries and must not show among them.
    EXPECT_FALSE(ui.drop->itemPrefab->gameObject().activeSelf());

    ui.drop->Init({"1", "2", "3", "4", "5"}, "1");
    Ref<DropDownItemElement> kept = ui.drop->itemButtons[0], dropped = ui.drop->itemButtons[4];
    ui.drop->Init({"6", "7"}, "6");
    // Surplus entries are gone only after a frame has passed, so the check on dropped needs this
    // step.
    ui.t.Frame();
    EXPECT_EQ(ui.Labels(), (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(ui.drop->itemButtons[0], kept) << "entries are reused by index";
    // A Ref tests false once its object is destroyed, so it can be held safely across the removal.
    EXPECT_FALSE(dropped) << "surplus entries are destroyed";
    ui.drop->Init({"a", "b", "c"}, "a");
    EXPECT_EQ(ui.drop->itemButtons.size(), 3u);
    EXPECT_EQ(ui.drop->itemButtons[2]->elementRect().anchoredPosition(), vec2(0, -100));
    EXPECT_EQ(ui.drop->itemButtons[0]->gameObject().name(), "a");
}

TEST(DropDownItem, SideLayoutsFoldAcross) {
    DropFixture ui;
    // Set before Init, because Init computes the pivot, size and positions from the direction.
    ui.drop->direction = Dir::Left;
    ui.drop->Init({"A", "B"}, "A");
    EXPECT_EQ(ui.drop->foldScale, vec3(0, 1, 1));
    EXPECT_EQ(ui.drop->itemButtonRoot->pivot(), vec2(1, 0.5f));
    // Across, the header and both entries take 200 each, so the width is 600 and the second entry
    // sits at -(200 + 200) = -400.
    EXPECT_FLOAT_EQ(ui.drop->itemButtonRoot->rect().width, 600);
    EXPECT_EQ(ui.drop->itemButtons[1]->elementRect().anchoredPosition(), vec2(-400, 0));
}

TEST(DropDownItem, OpeningLiftsTheListAndTweensOnGameTime) {
    DropFixture ui;
    ui.drop->Init({"A", "B", "C"}, "A");
    // Longer than the 0.5 s tween, so the arrow is at rest before the list is opened.
    ui.t.Run(0.6);  // the arrow turns to its folded angle
    RectTransform& arrow = *ui.drop->foldArrowFlag;
    EXPECT_NEAR(arrow.localEulerAngles().z, 90, 1e-3);

    ui.drop->ToggleFold();
    EXPECT_FALSE(ui.drop->foldFlag);
    Transform& canvas = ui.canvasObject->transform();
    // Opening moves the whole drop-down to the end of the canvas's children, since later siblings
    // are drawn on top. The mask becomes a child of the canvas as well.
    EXPECT_EQ(ui.drop->transform().parent(), &canvas);
    EXPECT_EQ(canvas.GetChild(canvas.childCount() - 1), &ui.drop->transform()) << "drawn above the rest";
    EXPECT_EQ(ui.drop->menuBgMask->parent(), &canvas);
    EXPECT_TRUE(ui.drop->menuBgMask->gameObject().activeSelf());

    Time::SetScale(0);
    ui.t.Run(1);
    EXPECT_NEAR(arrow.localEulerAngles().z, 90, 1e-3) << "fold tweens stand still at time scale 0";
    Time::SetScale(1);
    // Time spent at scale 0 does not count, so only 0.45 s of the 0.5 s have passed here. The next
    // 0.1 s brings the total to 0.55 s and ends the tween.
    ui.t.Run(0.45);
    EXPECT_GT(arrow.localEulerAngles().z, 0.5f) << "not there before 0.5 s";
    ui.t.Run(0.1);
    // 0 and 360 degrees are the same angle; fmod turns 360 into 0.
    EXPECT_NEAR(std::fmod(arrow.localEulerAngles().z, 360.f), 0, 1e-2);
    EXPECT_EQ(ui.drop->itemButtonRoot->localScale(), vec3(1));

    ui.drop->ToggleFold();
    // The mask returns to the drop-down and is switched off at once, without waiting for the
    // closing tween.
    EXPECT_EQ(ui.drop->menuBgMask->parent(), &ui.drop->transform());
    EXPECT_FALSE(ui.drop->menuBgMask->gameObject().activeSelf());
}

TEST(DropDownItem, ElementToggleSelectsTheClickedEntry) {
    DropFixture ui;
    ui.drop->Init({"A", "B", "C"}, "A");
    DropDownItemElement& b = *ui.drop->itemButtons[1];
    // One toggle sets the value, raises one event and switches the other entries off.
    b.Toggle(true);
    EXPECT_EQ(ui.drop->Value(), "B");
    EXPECT_EQ(ui.changes, std::vector<std::string>{"B"});
    EXPECT_FALSE(ui.drop->itemButtons[0]->isOn());
    EXPECT_TRUE(b.isOn());

    // The header's element is not one of the entries, so toggling it selects nothing: the value
    // becomes empty, an error is logged and every entry goes off.
    ui.drop->OnElementToggle(ui.drop->selectValue.get());
    EXPECT_EQ(ui.drop->Value(), "");
    EXPECT_EQ(ui.t.LogCount("didn't have a selection of Value()"), 1);
    for (auto& e : ui.drop->itemButtons) EXPECT_FALSE(e->isOn());
}

enum class Weather { Sun, Rain, Fog };

}  // namespace

// A specialisation has to stand in a namespace enclosing its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
struct EnumText<Weather> {
    // Listed in the order of the enumerators, so Rain, whose value is 1, is names[1].
    static constexpr const char* names[] = {"Sun", "Rain", "Fog"};
};

namespace {

TEST(DropDownItem, FillsFromAnEnumerationAndReadsItBack) {
    DropFixture ui;
    EXPECT_EQ(DropDownItem::GetEnumStringList<Weather>(), (std::vector<std::string>{"Sun", "Rain", "Fog"}));
    ui.drop->Init(Weather::Rain);
    EXPECT_EQ(ui.Labels(), (std::vector<std::string>{"Sun", "Rain", "Fog"}));
    EXPECT_EQ(ui.drop->GetEnumValue<Weather>(), Weather::Rain);
    ui.drop->itemButtons[2]->Toggle(true);
    Weather w = Weather::Sun;
    EXPECT_TRUE(ui.drop->TryGetEnumValue(w));
    EXPECT_EQ(w, Weather::Fog);

    // Written straight to the field, past the list of entries, to get a text that names no
    // enumerator.
    ui.drop->_value = "Snow";
    EXPECT_THROW(ui.drop->GetEnumValue<Weather>(), std::exception);
    EXPECT_FALSE(ui.drop->TryGetEnumValue(w));
    // A failed parse leaves the caller's variable as it was. Both calls failed, but only one line
    // was logged.
    EXPECT_EQ(w, Weather::Fog);
    EXPECT_EQ(ui.t.LogCount("Parse Value(Snow) to  EnumType(ct::(anonymous namespace)::Weather) Exception :"),
              1);

    std::vector<DropDownItem*> items{ui.drop, nullptr};
    // Fills several drop-downs at once. The null at index 1 is reported and passed over, and the
    // entries follow the given order, Fog before Sun, not that of the enumeration.
    DropDownItem::Init(std::vector<Weather>{Weather::Fog, Weather::Sun}, Weather::Sun, items);
    EXPECT_EQ(ui.Labels(), (std::vector<std::string>{"Fog", "Sun"}));
    EXPECT_EQ(ui.t.LogCount("Init items Null Element Item At Index 1 -> "), 1);
}

}  // namespace
}  // namespace ct
