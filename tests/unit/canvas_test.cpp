// Rect maths, canvas scaling, drawing order, hit-testing and the layout pass.
#include <gtest/gtest.h>

#include "platform/canvas/font.h"
#include "platform/canvas/layout/layout.h"
#include "platform/canvas/text.h"
#include "platform/scene/prefab.h"
#include "tests/unit/ui_kit.h"

namespace ct {
namespace {

// Each case sets the five inputs on a new box and compares its screen rect. The size is the anchor
// span times the parent size plus the size delta, and the pivot is placed between the anchors by
// its own fraction. In the last case the width is (0.75 - 0.25) × 800 + 10 = 410 and the left edge
// is at 200. The height is 40 and hangs from y 300, so the bottom is at 260.
TEST(RectTransform, AnchorsPivotAndSizeGiveTheRectAndCorners) {
    UiKit ui(800, 600);  // the canvas rect is the screen: 800 × 600, centre at (400, 300)
    struct Case {
        vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect world;  // expected screen rect
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {690, 530, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 780, 560}},  // stretched, inset
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 5, 800, 30}},           // a bottom bar
        {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 1}, {0, 0}, {10, 40}, {200, 260, 410, 40}},
    };
    for (const Case& c : cases) {
        // The position is set last, so the final state does not depend on whether an earlier
        // setter of anchors, pivot or size shifts it.
        RectTransform& rt = ui.Box("R", vec2(0), vec2(10), nullptr, false);
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.size);
        rt.SetAnchoredPosition(c.pos);
        Rect w = rt.WorldRect();
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.anchorMin.x << "," << c.anchorMax.x;
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        EXPECT_NEAR(w.width, c.world.width, 1e-3);
        EXPECT_NEAR(w.height, c.world.height, 1e-3);
        EXPECT_EQ(rt.anchoredPosition(), c.pos);
        vec3 corners[4];
        rt.GetWorldCorners(corners);
        EXPECT_EQ(vec2(corners[0]), w.min()) << "bottom left first";
        EXPECT_EQ(vec2(corners[2]), w.max()) << "top right third";
        // The box goes before the next case makes another one of the same name under the same
        // canvas.
        Object::DestroyImmediate(&rt.gameObject());
    }
}

// Sizes and margins must come from the anchors and offsets again whenever the parent changes, so
// the same panel is measured before and after it grows.
TEST(RectTransform, OffsetsSizesAndParentResizesKeepTheAnchoredLayout) {
    UiKit ui(800, 600);
    RectTransform& panel = ui.Box("Panel", vec2(0), vec2(400, 300));
    RectTransform& inset = ui.Box("Inset", vec2(0), vec2(0), &panel);
    inset.SetAnchorMin(vec2(0));
    inset.SetAnchorMax(vec2(1));
    // With the anchors on opposite corners of the parent, the offsets are margins, and a negative
    // maximum pulls the top right corner inwards. The 400 × 300 panel leaves 400 - 10 - 30 = 360
    // by 300 - 20 - 40 = 240.
    inset.SetOffsetMin({10, 20});
    inset.SetOffsetMax({-30, -40});
    EXPECT_EQ(inset.rect().size(), vec2(360, 240));
    EXPECT_EQ(inset.offsetMin(), vec2(10, 20));

    // The parent grows: the stretched child keeps its margins, a corner-anchored one its corner.
    RectTransform& corner = ui.Box("Corner", {-5, -5}, {20, 20}, &panel);
    corner.SetAnchorMin(vec2(1));
    corner.SetAnchorMax(vec2(1));
    // The anchored position is counted from the anchors, so it is given again once they sit in the
    // top right corner.
    corner.SetAnchoredPosition({-5, -5});
    // Growing the panel to 600 × 500 leaves the margins at 40 and 60 in total, so the inset child
    // must become 560 × 440.
    panel.SetSizeDelta({600, 500});
    EXPECT_EQ(inset.rect().size(), vec2(560, 440));
    EXPECT_EQ(inset.offsetMin(), vec2(10, 20));
    // Read after the resize. The panel does not change again below, so its rect also serves the
    // check of the bar.
    Rect pw = panel.WorldRect(), cw = corner.WorldRect();
    // Centres are compared because the position places the pivot, which is the middle of this box:
    // 5 px left of and 5 px below the panel's top right corner.
    EXPECT_NEAR(cw.center().x, pw.max().x - 5, 1e-3);
    EXPECT_NEAR(cw.center().y, pw.max().y - 5, 1e-3);

    // The anchors still span the panel's 600 px, so a width of 100 has to come out as a size delta
    // of -500, not 100.
    inset.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_FLOAT_EQ(inset.rect().width, 100);
    EXPECT_EQ(inset.anchorMin(), vec2(0)) << "anchors stay";
    RectTransform& bar = ui.Box("Bar", vec2(0), vec2(10), &panel);
    // The inset is measured from the panel's top edge down to the bar's top edge, so the bar's top
    // lies 8 px below the panel's and the bar reaches 50 px further down.
    bar.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 8, 50);
    EXPECT_NEAR(bar.WorldRect().max().y, pw.max().y - 8, 1e-3);
    EXPECT_NEAR(bar.WorldRect().height, 50, 1e-3);
}

// A copy of a panel with a child must land on the same screen rects as the original, which needs
// the anchors, pivot, position and size of both to come through the copy.
TEST(RectTransform, ACopyKeepsTheRectAndItsChildren) {
    UiKit ui(800, 600);
    RectTransform& panel = ui.Box("Panel", {10, 20}, {300, 200});
    panel.SetAnchorMin({0, 0});
    panel.SetPivot({0, 0});
    RectTransform& child = ui.Box("Child", {5, 5}, {50, 50}, &panel);
    child.SetAnchorMin(vec2(1));
    child.SetAnchorMax(vec2(1));
    // The number of log lines is taken just before the copy is made, so a line logged while
    // copying makes the comparison fail, whatever its text.
    size_t lines = ui.t.app.log.Lines().size();
    GameObject& copy = Instantiate(panel.gameObject(), &ui.canvasObject->transform());
    EXPECT_EQ(ui.t.app.log.Lines().size(), lines) << "the copy's description reads without errors";
    // The object hands out its transform as the base type, so the cast shows whether the copy
    // really has a rect transform. The assertion stops the test here, before a null pointer would
    // be used below.
    auto* rt = dynamic_cast<RectTransform*>(&copy.transform());
    ASSERT_NE(rt, nullptr) << "a copy keeps the kind of transform";
    EXPECT_EQ(rt->WorldRect(), panel.WorldRect());
    ASSERT_EQ(rt->childCount(), 1);
    auto* c = dynamic_cast<RectTransform*>(rt->GetChild(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->anchorMin(), vec2(1));
    EXPECT_EQ(c->WorldRect(), child.WorldRect());
}

// The scale blends the width ratio and the height ratio as powers: the width ratio to 1 - match
// times the height ratio to match. At 0.5 that is the square root of their product. For 1024 × 768
// the ratios are 0.8 and about 1.067, which gives about 0.924.
TEST(CanvasScaler, ScalesWithTheScreenFrom4By3To21By9) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1280, 720, 0.5f, 1},                                           // the reference itself
        {1024, 768, 0.5f, std::sqrt((1024 / 1280.f) * (768 / 720.f))},  // 4:3: the log-space blend
        {1920, 1080, 0.5f, 1.5f},                                       // 16:9
        {2520, 1080, 1.f, 1.5f},                                        // 21:9 matched on height
        {2520, 1080, 0.f, 2520 / 1280.f},                               // matched on width
    };
    for (const Case& c : cases) {
        UiKit ui(c.w, c.h);
        auto& scaler = ui.canvasObject->AddComponent<CanvasScaler>();
        scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1280, 720};
        scaler.matchWidthOrHeight = c.match;
        // A full-width top bar must span the screen exactly at every aspect.
        RectTransform& bar = ui.Box("Bar", vec2(0), vec2(0));
        bar.SetAnchorMin({0, 1});
        bar.SetAnchorMax({1, 1});
        bar.SetPivot({0.5f, 1});
        // A width delta of 0 between anchors at 0 and 1 makes the bar as wide as the canvas. The
        // pivot on its top edge lets the 100 units of height grow downwards from the top of the
        // screen.
        bar.SetSizeDelta({0, 100});
        // The scaler gets a frame to apply its settings before the factor and the rects are read.
        ui.t.Frame();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
        auto* root = ui.canvas->rectTransform();
        // The root's rect is in canvas units, so it shrinks as the scale grows. For 2520 × 1080
        // matched on height it is 1680 units wide, and 1680 × 1.5 gives the 2520 px back.
        EXPECT_NEAR(root->rect().width * c.scale, c.w, 1e-2);
        Rect w = bar.WorldRect();
        EXPECT_NEAR(w.x, 0, 1e-2);
        EXPECT_NEAR(w.width, c.w, 1e-2);
        EXPECT_NEAR(w.max().y, c.h, 1e-2);
        EXPECT_NEAR(w.height, 100 * c.scale, 1e-2);
    }
}

// Each step changes one thing that decides the order, then asks what lies under the middle of the
// screen, where the boxes all overlap. The steps build on each other: a sibling order or sorting
// order set early still holds for the vertex checks at the end.
TEST(CanvasSystem, RaycastsFollowSortingOrderSiblingOrderAndCanvasGroups) {
    UiKit ui(800, 600);
    RectTransform& below = ui.Box("Below", vec2(0), vec2(200));
    RectTransform& above = ui.Box("Above", vec2(0), vec2(200));
    auto& canvases = Application::Current().Get<CanvasSystem>();
    // The list is built again after every change of order or group before the next raycast, so a
    // hit is judged by the new state and not by the list of the step before.
    canvases.BuildDrawList();
    vec2 centre(400, 300);
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &above.gameObject()) << "the later sibling is on top";
    // From here on Above lies under Below, in spite of its name, and stays there to the end of the
    // test.
    above.SetAsFirstSibling();
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &below.gameObject());

    // A second canvas sorted higher covers the first, whatever came first; lower, it does not.
    GameObject& top = GameObject::Create("Top");
    top.AddComponent<RectTransform>();
    auto& topCanvas = top.AddComponent<Canvas>();
    topCanvas.sortingOrder = 5;
    RectTransform& popup = ui.Box("Popup", vec2(0), vec2(50), &top.transform());
    ui.t.Frame();
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &popup.gameObject());
    // At -1 this canvas sorts under the first one, so the popup is covered from now on and its
    // quad comes first in the batch.
    topCanvas.sortingOrder = -1;
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &below.gameObject());

    // A nested canvas draws with its parent, unless it sorts on its own.
    RectTransform& badge = ui.Box("Badge", vec2(0), vec2(20), &above);
    auto& nested = badge.gameObject().AddComponent<Canvas>();
    ui.t.Frame();
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &below.gameObject()) << "inside Above, so under Below";
    // With its own sorting on, the badge's canvas leaves its place inside Above and competes by
    // its order with the other canvases. Order 1 beats the first canvas.
    nested.overrideSorting = true;
    nested.sortingOrder = 1;
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &badge.gameObject()) << "over everything of order 0";
    // The badge has to go before the last checks: it would still take the hit in the middle, and
    // its quad would add to the vertex count.
    Object::DestroyImmediate(&badge.gameObject());

    // A group that lets raycasts through hides its subtree from hits, not from drawing.
    auto& group = below.gameObject().AddComponent<CanvasGroup>();
    // Below is passed over, so the ray reaches Above next. The popup's canvas is lower still and
    // is not hit.
    group.blocksRaycasts = false;
    canvases.BuildDrawList();
    EXPECT_EQ(canvases.Raycast(centre).gameObject, &above.gameObject());
    group.alpha = 0.5f;
    UiBatch batch;
    canvases.FillUi(batch);
    ASSERT_FALSE(batch.vertices.empty());
    EXPECT_EQ(batch.calls.size(), 1u) << "plain quads share one call";
    // The popup's canvas (order -1) first, then Above (the first sibling now), then Below.
    ASSERT_EQ(batch.vertices.size(), 18u);
    // The popup is 50 px wide and high around (400, 300), so its first corner is at (400 - 25, 300
    // - 25).
    EXPECT_EQ(batch.vertices[0].position, vec2(375, 275));
    EXPECT_FLOAT_EQ(batch.vertices[6].color.a, 1);
    EXPECT_FLOAT_EQ(batch.vertices[12].color.a, 0.5f) << "Below at its group's alpha";
    EXPECT_EQ(canvases.Raycast({5, 5}).gameObject, nullptr) << "nothing under an empty corner";
}

// A mask on the parent must limit both what is drawn of the child and where the child can be hit.
TEST(CanvasSystem, MasksClipDrawingAndHits) {
    UiKit ui(800, 600);
    RectTransform& view = ui.Box("View", vec2(0), vec2(100));
    view.gameObject().AddComponent<RectMask2D>();
    RectTransform& item = ui.Box("Item", {150, 0}, vec2(100), &view);  // mostly outside the view
    auto& canvases = Application::Current().Get<CanvasSystem>();
    UiBatch batch;
    canvases.FillUi(batch);
    // The clip belongs to a whole call, so the view's unclipped quad and its clipped child cannot
    // share one.
    ASSERT_EQ(batch.calls.size(), 2u) << "the clipped item is a call of its own";
    ASSERT_TRUE(batch.calls[1].clip.has_value());
    // The clip is given as x, y, width and height in screen pixels: the view's own rect, 100 px
    // square around (400, 300).
    EXPECT_EQ(*batch.calls[1].clip, vec4(350, 250, 100, 100));
    // The item's centre is at (550, 300) and the clip ends at x 450, so a hit at the item's own
    // centre must find nothing.
    EXPECT_EQ(canvases.Raycast(Rect(item.WorldRect()).center()).gameObject, nullptr) << "clipped away";
}

// The row checks plain sharing of space. The grid then checks that sizes of zero give a finite
// layout, and a usable one once the cells have a size.
TEST(Layout, GroupsPlaceChildrenAndNothingLoopsOnZeroSizes) {
    UiKit ui(800, 600);
    RectTransform& row = ui.Box("Row", vec2(0), {300, 50}, nullptr, false);
    auto& h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    h.spacing = 10;
    h.padding = {5, 5, 0, 0};
    std::vector<RectTransform*> kids;
    // The children's own size of 10 × 10 must not survive the layout, which makes them 90 × 50.
    for (int i = 0; i < 3; ++i) kids.push_back(&ui.Box("K" + std::to_string(i), vec2(0), vec2(10), &row));
    ui.t.Frame();
    // 300 - 10 padding - 20 spacing = 270 shared by three flexible children.
    for (int i = 0; i < 3; ++i) {
        Rect w = kids[i]->WorldRect();
        EXPECT_NEAR(w.width, 90, 1e-3);
        // The row is 300 px wide around x 400, so it starts at 250. After 5 px of padding each
        // child begins 90 + 10 = 100 px after the one before: 255, 355, 455.
        EXPECT_NEAR(w.x, 250 + 5 + i * 100, 1e-3);
        EXPECT_NEAR(w.height, 50, 1e-3);
    }

    RectTransform& grid = ui.Box("Grid", vec2(0), {0, 0}, nullptr, false);
    auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
    // Cells of no width in a grid of no width leave the number of columns undefined by division
    // alone. The frame must still end, and the count must be at least one column.
    g.cellSize = {0, 0};
    for (int i = 0; i < 4; ++i) ui.Box("C" + std::to_string(i), vec2(0), vec2(10), &grid);
    auto& fit = grid.gameObject().AddComponent<ContentSizeFitter>();
    // Only the height is fitted. The width stays 0, which forces the single column checked further
    // down.
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    ui.t.Frame();  // must end
    EXPECT_GE(g.CellCounts(4).x, 1);
    g.cellSize = {50, 20};
    ui.t.Frame();
    EXPECT_EQ(g.CellCounts(4), ivec2(1, 4)) << "no width: a column";
    // Four rows of 20 px make 80. The grid's own height was 0, so the value can only come from the
    // fitter.
    EXPECT_NEAR(grid.rect().height, 80, 1e-3) << "the fitter takes the grid's preferred height";
}

// Widths follow from the size alone here, so each expected line can be worked out by counting
// characters.
TEST(Text, WrapsByCharactersAndReadsColourTags) {
    UiKit ui(800, 600);
    RectTransform& box = ui.Box("Label", vec2(0), {40, 200}, nullptr, false);
    auto& text = box.gameObject().AddComponent<Text>();
    text.fontSize = 10;          // the fallback face: 5 px an ASCII character, 10 a wide one
    text.text = "你好世界再见";  // 18 bytes, 6 characters of 10 px
    EXPECT_EQ(text.characterCount(), 6);
    // The box is 40 px wide, which holds four wide characters. Breaking happens between
    // characters, never inside the 3 bytes of one.
    EXPECT_EQ(text.Lines(), (std::vector<std::string>{"你好世界", "再见"}));
    text.text = "ab cd efghijklmn";
    // "ab cd " takes 30 px, and the next word does not fit in the 10 px left, so it moves to a new
    // line. At 50 px it is too long for that line as well and is cut after 8 characters. The space
    // before the break stays on the first line.
    EXPECT_EQ(text.Lines(), (std::vector<std::string>{"ab cd ", "efghijkl", "mn"}));

    text.text = "<color=#ff0000>red</color> <b>bold</b> <nope>";
    // 3 for "red", 4 for "bold", 2 spaces and the 6 characters of "<nope>" make 15.
    EXPECT_EQ(text.characterCount(), 15) << "tags are not counted; an unknown one is text";
    // The tags are gone from the result, so the indices count visible characters: 0 to 2 are
    // "red", 3 is the space, 4 to 7 are "bold" and 8 is the next space.
    auto chars = ParseRichText(text.text, true, false);
    EXPECT_TRUE(chars[0].colored);
    EXPECT_EQ(chars[0].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(chars[3].colored);
    EXPECT_TRUE(chars[4].bold);
    EXPECT_FALSE(chars[8].bold);

    box.SetSizeDelta({0, 0});
    text.text = "wrap me";
    // Six letters give six lines; the space between the words does not get one of its own.
    EXPECT_EQ(text.Lines().size(), 6u) << "no width: a character a line, and it ends";
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 4;
    text.resizeTextMaxSize = 30;
    box.SetSizeDelta({50, 12});
    text.text = "abcdefghij";  // ten characters of ceil(s / 2) px at size s; a line is s high
    EXPECT_EQ(text.Lines().size(), 1u);
    // At size 10 the ten characters take 10 × 5 = 50 px, exactly the width, and 10 of the 12 px of
    // height. At 11 each takes 6 px, 60 in all, and two lines of 11 need 22 px.
    EXPECT_EQ(text.fontSizeUsedForBestFit(), 10) << "size 11 would wrap to two lines, too high";
}

// Square glyphs as large as their pixel size, each filled with a coverage of its own.
class SquareFace : public FontFace {
public:
    FontMetrics Metrics(int px) override { return {float(px), 0, float(px)}; }
    bool Glyph(char32_t c, int px, GlyphBitmap& out) override {
        out = {};
        out.width = out.height = px;
        out.advance = float(px);
        // The value runs from 1 to 250 and is never 0, so an empty spot of the atlas cannot pass
        // for a glyph. It repeats after 250 characters, while neighbouring ones always differ.
        out.coverage.assign(size_t(px) * px, static_cast<uint8_t>(1 + c % 250));
        return true;
    }
};

// Two loops ask for new characters one after another, the first until the atlas has its largest
// size, the second until that is full. Both must end: 2048 px hold at most 20 glyphs of 100 px a
// side, 400 in all.
TEST(FontLibrary, TheAtlasGrowsKeepingItsGlyphsThenStartsAgainAndEveryGlyphReadsBackAtItsPlace) {
    FontLibrary fonts;
    // The face is replaced before the first glyph is asked for, so the atlas is filled from the
    // squares above and not from a real font.
    fonts.open = [](FontStyle) { return std::make_unique<SquareFace>(); };
    EXPECT_FALSE(fonts.atlas()->mipmaps) << "glyphs are drawn at their own size";
    // The size is read again at each call, because the atlas changes it while the test runs.
    auto extent = [&] { return vec2(fonts.atlas()->width(), fonts.atlas()->height()); };
    // The glyph's coverage, read from the atlas at the middle of its rectangle, and its size.
    auto covers = [&](const AtlasGlyph& g, char32_t c) {
        const vec2 mid = (g.uvMin + g.uvMax) * 0.5f * extent();
        const vec2 size = (g.uvMax - g.uvMin) * extent();
        // The alpha is turned back into the byte the face wrote, and the size must still be 100
        // px. For character 299 the expected byte is 1 + 49 = 50.
        return std::lround(fonts.atlas()->GetPixel(int(mid.x), int(mid.y)).a * 255) == 1 + long(c % 250) &&
               std::abs(size.x - 100) < 1e-3f && std::abs(size.y - 100) < 1e-3f;
    };
    // 100 px glyphs, until the atlas is at its largest: every glyph made so far reads back at each growth,
    // where it was.
    std::vector<vec2> sizes{extent()};
    std::vector<vec2> places;  // each glyph's corner in pixels
    // Places are kept in pixels because the UV coordinates change when the atlas grows. A corner
    // at pixel 128 is at 0.25 of a 512 px side and at 0.125 of a 1024 px side.
    auto place = [&](const AtlasGlyph& g) { return g.uvMin * extent(); };
    char32_t c = 0;
    while (sizes.back() != vec2(2048)) {
        const AtlasGlyph& g = fonts.Glyph(FontStyle::Normal, 100, c);
        ASSERT_TRUE(covers(g, c)) << int(c);
        places.push_back(place(g));
        if (extent() != sizes.back()) {
            sizes.push_back(extent());
            // The list starts with the first size, so its length less one is the number of
            // growths, and each growth must raise the generation by exactly one.
            EXPECT_EQ(fonts.generation(), int(sizes.size()) - 1) << "texts lay out again";
            for (char32_t old = 0; old < c; ++old) {
                const AtlasGlyph& kept = fonts.Glyph(FontStyle::Normal, 100, old);
                ASSERT_TRUE(covers(kept, old)) << int(old);
                ASSERT_EQ(place(kept), places[old]) << int(old) << " stays where it was";
            }
        }
        ++c;
    }
    // The height doubles first and then the width, so the atlas is either square or twice as high
    // as wide.
    EXPECT_EQ(sizes, (std::vector<vec2>{{512, 512}, {512, 1024}, {1024, 1024}, {1024, 2048}, {2048, 2048}}));
    // Filling the largest starts it again at the same size.
    const int generation = fonts.generation();
    // The characters go on from where the first loop stopped, so each request is for a new glyph
    // and takes up room. The glyph that causes the restart is checked too.
    while (fonts.generation() == generation) {
        ASSERT_TRUE(covers(fonts.Glyph(FontStyle::Normal, 100, c), c)) << int(c);
        ++c;
    }
    EXPECT_EQ(extent(), vec2(2048));
    EXPECT_TRUE(covers(fonts.Glyph(FontStyle::Normal, 100, 0), 0)) << "an old glyph is made again";
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

// The filled shape is judged by its area and its centre of gravity, so the test holds however the
// mesh is cut into triangles.
TEST(Image, FillsCoverTheirShareOfTheRectFromTheirOrigin) {
    UiKit ui;
    RectTransform& rt = ui.Box("Fill", vec2(0), {100, 100}, nullptr, false);
    auto& image = rt.gameObject().AddComponent<Image>();
    image.imageType = Image::ImageType::Filled;
    using M = Image::FillMethod;
    struct Case {
        M method;
        // Which edge or corner a number means depends on the method. For the horizontal fill 0 is
        // the left edge and 1 the right; for the full circle 0 starts at the bottom and 2 at the
        // top.
        int origin;
        bool clockwise;
        float amount;
        vec2 side;  // where the filled part's centre lies from the rect's centre (signs), 0: on it
    } cases[] = {
        {M::Horizontal, 0, true, 0.3f, {-1, 0}},  {M::Horizontal, 1, true, 0.3f, {1, 0}},
        {M::Vertical, 1, true, 0.5f, {0, 1}},     {M::Radial360, 0, true, 0.25f, {-1, -1}},
        {M::Radial360, 0, false, 0.25f, {1, -1}}, {M::Radial360, 2, true, 0.5f, {1, 0}},
        {M::Radial180, 0, true, 0.5f, {-1, 0}},   {M::Radial90, 0, true, 0.5f, {-1, 1}},
        {M::Radial90, 2, false, 0.5f, {-1, 1}},   {M::Radial360, 3, true, 1.f, {0, 0}},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        UiMesh mesh;
        image.PopulateMesh(mesh);
        float area = 0;
        vec2 centroid(0);
        // Every three vertices are one triangle. Each adds its area and its own centre weighted by
        // that area, and the sum is divided by the whole area afterwards.
        for (size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
            vec2 a = mesh.vertices[i].position, b = mesh.vertices[i + 1].position,
                 d = mesh.vertices[i + 2].position;
            // The absolute value makes the area independent of the direction in which the
            // triangle's corners run.
            float t = std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
            area += t;
            centroid += t * (a + b + d) / 3.f;
        }
        std::string what = std::to_string(int(c.method)) + "/" + std::to_string(c.origin);
        EXPECT_NEAR(area, 10000 * c.amount, 1e-1) << what;
        centroid /= area;
        for (int k = 0; k < 2; ++k) {
            // Positions are relative to the rect's middle. A horizontal fill of 0.3 from the left
            // covers x -50 to -20, so its centre is at -35, and -35 × -1 = 35 passes. A side of 0
            // asks for a centre on the axis itself.
            if (c.side[k] == 0)
                EXPECT_NEAR(centroid[k], 0, 1e-2) << what;
            else
                EXPECT_GT(centroid[k] * c.side[k], 1) << what << " axis " << k;
        }
    }
    // An empty fill must give no vertices at all, not triangles of no area.
    image.fillAmount = 0;
    UiMesh none;
    image.PopulateMesh(none);
    EXPECT_TRUE(none.vertices.empty());
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

// Calls can be shared only if moving a graphic to an earlier call does not change what covers
// what. The first half has nothing in the way, the second adds one panel that has.
TEST(CanvasSystem, GraphicsThatDoNotOverlapShareCallsAndOverlapsKeepTheirOrder) {
    UiKit ui(800, 600);
    for (int i = 0; i < 3; ++i) {
        // The panels are 200 px wide and 250 px apart, so 50 px stay free between them, and each
        // label overlaps only its own panel.
        RectTransform& b =
            ui.Box("Button" + std::to_string(i), {-250.f + 250 * i, 0}, {200, 60}, nullptr, false);
        b.gameObject().AddComponent<Image>().sprite = Sprites::Load("builtin/rounded");
        ui.Box("Label", vec2(0), {100, 20}, &b).gameObject().GetComponent<Graphic>()->color = Color::Black();
    }
    auto& canvases = Application::Current().Get<CanvasSystem>();
    UiBatch batch;
    canvases.FillUi(batch);
    // The hierarchy gives panel, label, panel, label and so on. The second and third panel touch
    // no label before them, so they may join the first call, and six graphics need two calls.
    ASSERT_EQ(batch.calls.size(), 2u) << "the panels in one call, the labels on them in the next";
    EXPECT_NE(batch.calls[0].texture, nullptr);
    EXPECT_EQ(batch.calls[1].texture, nullptr);
    EXPECT_EQ(batch.vertices[batch.calls[1].firstVertex].color, Color::Black());

    // A panel over the middle label must still cover it: it cannot join the first call.
    RectTransform& cover = ui.Box("Cover", vec2(0), {50, 50}, nullptr, false);
    cover.gameObject().AddComponent<Image>().sprite = Sprites::Load("builtin/rounded");
    // The batch is used again, so it is emptied first and the counts below are those of the second
    // fill alone.
    batch.Clear(800, 600);
    canvases.FillUi(batch);
    ASSERT_EQ(batch.calls.size(), 3u);
    EXPECT_NE(batch.calls[2].texture, nullptr) << "drawn last, over the label";
}

}  // namespace
}  // namespace ct
