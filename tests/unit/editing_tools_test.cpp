// The developers' scene tools: spline joining, thinning, filling and meshes, the road builder's and
// grid's refusals, the object selector and its conditions, the transform tools and the template list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "career/parking/ride_trigers.h"
#include "openworld/props/layout_tools.h"
#include "openworld/roads/spline_mesh_makers.h"
#include "openworld/roads/spline_tools.h"
#include "openworld/traffic/path_deal.h"
#include "openworld/tree/creat_bt_code.h"
#include "platform/canvas/text.h"
#include "platform/physics/collider.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "platform/spline/spline.h"
#include "platform/tree/behavior_tree.h"
#include "tests/unit/test_app.h"
#include "ui/editing/object_selector.h"
#include "ui/editing/scene_building.h"
#include "ui/editing/transform_tools.h"

namespace ct {
namespace {

// Gives each scene-tool test its own headless app in edit mode, since gtest builds a new fixture
// for every test. The tests assemble a small scene by hand, run a tool method directly, and check
// the changed objects or the number of matching log lines. Where a tool collects its targets or
// finds its selector by itself, Hooks::Reset has to run after the scene is built and before the
// tool method. The template and binder tests below build their own app, because they need a folder
// of their own.
struct ToolsFixture : ::testing::Test {
    TestApp game{TestApp::Headless(AppOptions{.editMode = true})};

    // Builds a spline on a new GameObject and returns a reference to the component, so it must not
    // be used once that object is destroyed. Passing a parent puts the spline under a tool's root,
    // where the tool can collect it.
    Spline& Line(const std::string& name, std::vector<vec3> points, Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        auto& spline = go.AddComponent<Spline>();
        spline.interpolation = SplineInterpolation::Linear;
        for (vec3 p : points) spline.AddControlPoint(p);
        // Refresh runs once, after the last point is in, so the tools see a spline that matches
        // its control points.
        spline.Refresh();
        return spline;
    }
    // Copies world positions in control-point order, so checks do not depend on which object a
    // point ends up under after a join.
    static std::vector<vec3> Points(Spline& s) {
        std::vector<vec3> out;
        for (auto* p : s.ControlPoints()) out.push_back(p->transform().position());
        return out;
    }
};

// ---- Splines ---------------------------------------------------------------------------------------

TEST_F(ToolsFixture, SplinesWhoseEndsMeetAreJoined) {
    // Spline A ends at x 20 and B starts at x 20.4 but 3 higher. Ignoring height the gap is 0.4
    // and they join; counting height it is about 3.03 and they stay apart. Joining gives 3 + 3 = 6
    // points, or 5 when the two meeting points become one.
    struct Case {
        bool ignoreHeight, combine;
        int expectedPoints;  // on the first spline; 3 means not joined
    };
    for (Case c : {Case{true, true, 5}, Case{true, false, 6}, Case{false, true, 3}}) {
        GameObject& root = GameObject::Create("Root");
        Line("A", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, &root.transform());
        Line("B", {{20.4f, 3, 0}, {30, 0, 0}, {40, 0, 0}}, &root.transform());
        auto& connector = root.AddComponent<SplineConnector>();
        Hooks::Reset(connector);
        // The list was not filled by hand: Reset gathers the splines under the connector's own
        // object, in child order, so entry 0 is A.
        ASSERT_EQ(connector.sourceSplineList.size(), 2u);
        connector.ignoreHeighOffset = c.ignoreHeight;
        connector.combineTheTwoConnectPointToOnePoint = c.combine;
        connector.ConnectSplines();
        Spline* a = connector.sourceSplineList[0].get();
        EXPECT_EQ(a->controlPointCount(), c.expectedPoints) << c.ignoreHeight << c.combine;
        // A join keeps the first spline and takes the absorbed one off the list, so 2 entries
        // become 1.
        EXPECT_EQ(connector.sourceSplineList.size(), c.expectedPoints == 3 ? 2u : 1u);
        if (c.expectedPoints == 5) {
            // With the meeting points merged, the order is A's 0 and 10, the joint, then B's 30
            // and 40, which puts 30 at index 3.
            EXPECT_NEAR(Points(*a)[3].x, 30, 1e-4);
        }
        Object::DestroyImmediate(&root);
    }
}

// Both splines start near x 0, so one must be turned round to make a single line. The shorter one
// is reversed to run -20, -10, joint, and the longer one continues with 10, 20, 30. That is 3 + 4
// - 1 = 6 points.
TEST_F(ToolsFixture, FirstToFirstPutsTheShorterSplineReversedInFront) {
    GameObject& root = GameObject::Create("Root");
    Line("Long", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, &root.transform());
    Line("Short", {{0.1f, 0, 0}, {-10, 0, 0}, {-20, 0, 0}}, &root.transform());
    auto& connector = root.AddComponent<SplineConnector>();
    Hooks::Reset(connector);
    connector.targetConnectType = SplineConnectorType::FirstConnectFirst;
    connector.ConnectSplines();
    ASSERT_EQ(connector.sourceSplineList.size(), 1u);
    auto p = Points(*connector.sourceSplineList[0]);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_NEAR(p[0].x, -20, 1e-4);
    EXPECT_NEAR(p[1].x, -10, 1e-4);
    // The merged joint sits at the long spline's 0, not at the short spline's 0.1; the tolerance
    // is tight enough to tell them apart.
    EXPECT_NEAR(p[2].x, 0, 1e-4);
}

TEST_F(ToolsFixture, ThinningAndFillingFollowTheirDistances) {
    GameObject& root = GameObject::Create("Root");
    Spline& near = Line("Near", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, &root.transform());
    Spline& far = Line("Far", {{0, 0, 0}, {12, 0, 0}, {24, 0, 0}}, &root.transform());
    auto& manager = root.AddComponent<SplineSegmentManager>();
    Hooks::Reset(manager);
    // The thinning distance stays at its default. Points 5 apart fall under it, so Near loses its
    // middle point, while points 12 apart stay.
    manager.DecreaseSegmentCount();
    EXPECT_EQ(near.controlPointCount(), 2);
    EXPECT_EQ(far.controlPointCount(), 3);

    struct Gap {
        float length;
        std::vector<float> inserted;
    };
    // With maxDistance 10, a gap of 25 takes one full step to 10, and the remaining 15 is halved
    // at 17.5. A gap of 18 is halved at 9 rather than leaving a short piece of 8. A gap of 14
    // stays whole although it is longer than maxDistance.
    for (Gap g : {Gap{25, {10, 17.5f}}, Gap{18, {9}}, Gap{14, {}}}) {
        Spline& s = Line("Gap", {{0, 0, 0}, {g.length, 0, 0}});
        manager.results = {Ref<Spline>(&s)};
        manager.maxDistance = 10;
        manager.IncreaseSegmentCount();
        auto p = Points(s);
        // The two end points remain, so the expected size is the inserted points plus 2. The check
        // must stop the test on a mismatch, because the loop below indexes into p.
        ASSERT_EQ(p.size(), g.inserted.size() + 2) << g.length;
        for (size_t i = 0; i < g.inserted.size(); ++i)
            EXPECT_NEAR(p[i + 1].x, g.inserted[i], 1e-4) << g.length;
    }
    // A spacing of 0 or less is refused instead of filling without end.
    Spline& s = Line("Zero", {{0, 0, 0}, {25, 0, 0}});
    manager.results = {Ref<Spline>(&s)};
    for (float bad : {0.f, -3.f}) {
        manager.maxDistance = bad;
        manager.IncreaseSegmentCount();
        EXPECT_EQ(s.controlPointCount(), 2);
    }
    EXPECT_EQ(game.LogCount("maxDistance must be above 0"), 2);
}

// A fence has two vertices per point and two triangles per segment: 3 open points give 6 vertices
// and 2 x 2 = 4 triangles. Closing it repeats the first column, giving 8 vertices and 3 x 2 = 6
// triangles. A plane uses its points as the outline, so 5 points give 5 vertices and 5 - 2 = 3
// triangles.
TEST_F(ToolsFixture, FenceAndPlaneMeshesHaveTheirCounts) {
    struct Case {
        bool fence, closed;
        int points, vertices, trianglesPerSide;
    };
    for (Case c : {Case{true, false, 3, 6, 4}, Case{true, true, 3, 8, 6}, Case{false, false, 5, 5, 3}}) {
        std::vector<vec3> pts;
        // The points lie on a circle of radius 5, 1.2 radians apart. Five of them span 4.8
        // radians, less than a full turn, so the outline is convex and does not cross itself.
        for (int i = 0; i < c.points; ++i) pts.push_back({std::cos(i * 1.2f) * 5, 0, std::sin(i * 1.2f) * 5});
        Spline& s = Line("Mesh", pts);
        s.closed = c.closed;
        s.gameObject().AddComponent<MeshFilter>();
        // One arm is cast to the base class so that the conditional has a common type; the two
        // makers are otherwise unrelated reference types to it.
        SplineMeshMaker& maker =
            c.fence ? static_cast<SplineMeshMaker&>(s.gameObject().AddComponent<SplineFenceMaker>())
                    : s.gameObject().AddComponent<SplinePlaneMaker>();
        Hooks::Reset(maker);
        // The direction changes triangles and not vertices: Both writes each triangle twice for
        // the two sides, and None leaves the vertices with an empty index list.
        for (auto [dir, factor] :
             {std::pair{NormalDirection::Front, 1}, {NormalDirection::Both, 2}, {NormalDirection::None, 0}}) {
            maker.normalDirection = dir;
            maker.UpdateMesh();
            const Mesh& mesh = *s.GetComponent<MeshFilter>()->sharedMesh;
            EXPECT_EQ(mesh.vertices().size(), static_cast<size_t>(c.vertices));
            // The triangle list holds indices, three per triangle, hence the factor 3.
            EXPECT_EQ(mesh.triangles().size(), static_cast<size_t>(3 * c.trianglesPerSide * factor));
        }
        EXPECT_FALSE(maker.refresh);
        // The test added only a MeshFilter and the maker, so the collider comes with the maker.
        EXPECT_TRUE(s.GetComponent<MeshCollider>());
    }
    // A single point has no segment to build from, so UpdateMesh logs the limit instead of making
    // a fence.
    Spline& one = Line("One", {{0, 0, 0}});
    one.gameObject().AddComponent<MeshFilter>();
    auto& fence = one.gameObject().AddComponent<SplineFenceMaker>();
    Hooks::Reset(fence);
    fence.UpdateMesh();
    EXPECT_EQ(game.LogCount("Point Count Limit Large Than 1"), 1);
}

TEST_F(ToolsFixture, RoadAndGridBuildersRefuseCountsAndSpacingsThatNeverEnd) {
    GameObject& root = GameObject::Create("Roads");
    Line("Street", {{0, 0, 0}, {20, 0, 0}}, &root.transform());
    auto& deal = root.AddComponent<PathDeal>();
    // Each bad distance is tried on both trigger builders, and each refusal logs once: 2 distances
    // x 2 calls = 4 lines. The road list must stay empty, so the refusal comes before anything is
    // recorded.
    for (float bad : {0.f, -1.f}) {
        deal.creatDistance = bad;
        deal.CreatTrigger();
        deal.CreatCarTrigger();
    }
    EXPECT_TRUE(deal.roadList.empty());
    EXPECT_EQ(game.LogCount("creatDistance must be above 0"), 4);

    GameObject& grid = GameObject::Create("Grid");
    // The children start at 7, 7, 7, away from the origin, so a layout pass that ran in spite of
    // the bad counts would show as a move.
    for (int i = 0; i < 3; ++i)
        GameObject::Create("c", &grid.transform()).transform().SetLocalPosition({7, 7, 7});
    auto& layout = grid.AddComponent<GridSetPosition>();
    Hooks::Reset(layout);
    // Zero columns, zero rows and a negative count are tried separately, so checking just one of
    // the two counts would not pass.
    for (auto [cols, rows] : {std::pair{0, 5}, {5, 0}, {-2, 3}}) {
        layout.columnCount = cols;
        layout.rowCount = rows;
        layout.SortPosition();
    }
    EXPECT_EQ(grid.transform().GetChild(2)->localPosition(), vec3(7, 7, 7));
    EXPECT_EQ(game.LogCount("columnCount and rowCount must be above 0"), 3);
}

TEST_F(ToolsFixture, TheNearestControlPointIsFound) {
    Spline& s = Line("S", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    auto& custom = s.gameObject().AddComponent<SplineCustom>();
    Hooks::Reset(custom);
    // The distances from 12, 0, 1 are about 12.04 to the first point, the square root of 2 x 2 + 1
    // x 1 = 5 (about 2.24) to the second, and about 8.06 to the third.
    custom.paintedPosition = {12, 0, 1};
    custom.CheckNearestPoint();
    EXPECT_EQ(custom.nearstPoint.get(), s.ControlPoints()[1]);
    EXPECT_NEAR(custom.minDistance, std::sqrt(5.f), 1e-5);
}

// The key is looked for in the name of the spline's parent, not in the spline's own name, and a
// partial match is enough: Road_A contains Road, Fence_B does not.
TEST_F(ToolsFixture, TheSelectorKeepsSplinesUnderKeyedParents) {
    GameObject& root = GameObject::Create("Root");
    GameObject& a = GameObject::Create("Road_A", &root.transform());
    GameObject& b = GameObject::Create("Fence_B", &root.transform());
    Line("s1", {{0, 0, 0}, {1, 0, 0}}, &a.transform());
    Line("s2", {{0, 0, 0}, {1, 0, 0}}, &b.transform());
    auto& selector = root.AddComponent<SplineSelector>();
    selector.root = &root.transform();
    selector.parentKeyStr = "Road";
    selector.SearchChildrenSpline();
    ASSERT_EQ(selector.childrenSpline.size(), 1u);
    EXPECT_EQ(selector.childrenSpline[0]->gameObject().name(), "s1");
}

// ---- Object selector -------------------------------------------------------------------------------

TEST_F(ToolsFixture, CountSuffixesAndRenaming) {
    struct Case {
        const char* text;
        int index;
    };
    // The result is the position of the colon that starts a whole-number suffix, or -1 without
    // one. The last colon counts and a minus sign is allowed, so A:1:-3 gives 3; a colon followed
    // by nothing or by a letter does not count.
    for (Case c : {Case{"Road:12", 4}, {"Road:", -1}, {"Road:x", -1}, {"A:1:-3", 3}, {"Road", -1}})
        EXPECT_EQ(GameObjectSelector::indexOfCountId(c.text), c.index) << c.text;
    // An existing count is replaced rather than extended, so Road:12 with 15 children becomes
    // Road:15 and not Road:12:15. A name without a count gets one added.
    for (const char* name : {"Road:12", "Road"}) {
        GameObject& go = GameObject::Create(name);
        for (int i = 0; i < 15; ++i) GameObject::Create("k", &go.transform());
        GameObjectSelector::RenameWithChildCount(go);
        EXPECT_EQ(go.name(), "Road:15");
    }
    EXPECT_EQ(GameObjectSelector::GetFilterStr(GameObjectSelector::AssetType::All), "t:object");
    EXPECT_EQ(GameObjectSelector::GetFilterStr(GameObjectSelector::AssetType::Mesh), "t:Mesh");
    // GameObjects are searched for as prefabs, and the trailing space is part of the expected
    // filter text.
    EXPECT_EQ(GameObjectSelector::GetFilterStr("Engine.GameObject"), "t:Prefab ");
    EXPECT_TRUE(GameObjectSelector::IsSubAssetType("Engine.Sprite"));
    EXPECT_FALSE(GameObjectSelector::IsSubAssetType("Engine.Light"));
}

TEST_F(ToolsFixture, DuplicatesLeaveTheirLastOccurrence) {
    GameObject& a = GameObject::Create("A");
    GameObject& b = GameObject::Create("B");
    GameObject& c = GameObject::Create("C");
    // A stands at 0 and 2, B at 1 and 4, C at 3. Keeping the last of each leaves 2, 3 and 4, so
    // the order is A, C, B, and the null entry goes too.
    std::vector<Ref<GameObject>> list = {&a, &b, &a, &c, &b, Ref<GameObject>()};
    SelectorCondition::CullDuplicateItems(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].get(), &a);
    EXPECT_EQ(list[1].get(), &c);
    EXPECT_EQ(list[2].get(), &b);
}

TEST_F(ToolsFixture, TheSelectorSearchesItsRootsAndConditionsNarrowTheResults) {
    GameObject& top = GameObject::Create("Top");
    GameObject& left = GameObject::Create("Left", &top.transform());
    GameObject& right = GameObject::Create("Right", &top.transform());
    GameObject::Create("LampPost", &left.transform()).transform().SetLocalPosition({1, 0, 0});
    GameObject::Create("Bench", &left.transform()).transform().SetLocalPosition({2, 0, 0});
    GameObject::Create("Lamp", &right.transform()).transform().SetLocalPosition({3, 0, 0});
    GameObject& tool = GameObject::Create("Tool");
    auto& selector = tool.AddComponent<GameObjectSelector>();
    Hooks::Reset(selector);  // its own transform is a root
    GameObject& gone = GameObject::Create("Gone");
    selector.roots = {&left.transform(), &gone.transform(), &right.transform()};
    // The object is destroyed after it was put in the roots, which leaves a dead reference at
    // index 1. The search must log that index and still go on to Right.
    Object::DestroyImmediate(&gone);
    selector.SearchType();
    EXPECT_EQ(game.LogCount("Null Root Item Elemnt At Index1"), 1);
    EXPECT_EQ(selector.results.size(), 5u);  // Left and two children, Right and one child

    // The condition is not handed a selector; it works on the one that sits on the same
    // GameObject, so the selector has to be added first.
    auto& names = tool.AddComponent<SelectorNameCondition>();
    Hooks::Reset(names);
    names.selfExpectWords = {"lamp"};  // names are compared upper-case
    // CullResult narrows the results already there, here to LampPost and Lamp.
    // CullResultWithResearch searches again first, which is why the next call can get back to 5.
    names.CullResult();
    ASSERT_EQ(selector.results.size(), 2u);
    names.selfExpectWords = {""};  // an empty expect word keeps everything
    names.selfExceptWords = {""};  // an empty except word removes nothing
    names.CullResultWithResearch();
    EXPECT_EQ(selector.results.size(), 5u);
    names.selfExceptWords = {};
    names.selfExpectWords = {};
    names.parentKeyWords = {"left"};
    names.CullResult();
    EXPECT_EQ(selector.results.size(), 2u);  // Left's two children; Left, Right and Lamp have other parents
    auto& transforms = tool.AddComponent<SelectorTransformCondition>();
    Hooks::Reset(transforms);
    transforms.targetValue = 1;
    transforms.flag = 1;
    // With a target of 1, flag 1 drops LampPost at x 1 and keeps Bench at x 2. Flag 2 then drops
    // Bench, and as nothing is searched again the results end up empty.
    transforms.CullTranformLocalPositionX();
    ASSERT_EQ(selector.results.size(), 1u);
    EXPECT_EQ(selector.results[0]->gameObject().name(), "Bench");
    transforms.flag = 2;
    transforms.CullTranformLocalPositionX();
    EXPECT_TRUE(selector.results.empty());
}

TEST_F(ToolsFixture, CountConditionsKeepAllWithBothFlagsAndDropNeighboursTogether) {
    GameObject& root = GameObject::Create("Root");
    auto mesh = [](int subMeshes) {
        auto m = std::make_shared<Mesh>();
        m->SetSubMeshCount(subMeshes);
        return m;
    };
    // The two meshes with several sub-meshes stand next to each other on purpose: a loop that
    // removes an entry and then steps past the next one would leave the second behind.
    for (int n : {2, 3, 1}) {
        GameObject& go = GameObject::Create("M", &root.transform());
        go.AddComponent<MeshFilter>().sharedMesh = mesh(n);
    }
    auto& selector = root.AddComponent<GameObjectSelector>();
    Hooks::Reset(selector);
    auto& condition = root.AddComponent<SelectorMeshFilterCondition>();
    Hooks::Reset(condition);
    // The condition's Reset sets the type the selector searches for, so it has to run after the
    // selector exists and has had its own Reset.
    EXPECT_EQ(selector.targetTypeName, "MeshFilter");
    condition.requireSingleSubMesh = condition.requireMultiSubMesh = true;
    condition.CullResultWithResearch();
    EXPECT_EQ(selector.results.size(), 3u);
    condition.requireMultiSubMesh = false;
    condition.CullResultWithResearch();  // the two neighbours with many sub-meshes both go
    EXPECT_EQ(selector.results.size(), 1u);
}

// No font is assigned here, so the font name follows the style: the bold texts count as
// Roboto-Bold and the normal one as Roboto-Regular.
TEST_F(ToolsFixture, TheTextConditionGoesByFontThenByStyle) {
    GameObject& root = GameObject::Create("Root");
    for (FontStyle style : {FontStyle::Bold, FontStyle::Normal, FontStyle::Bold})
        GameObject::Create("T", &root.transform()).AddComponent<Text>().fontStyle = style;
    auto& selector = root.AddComponent<GameObjectSelector>();
    Hooks::Reset(selector);
    auto& condition = root.AddComponent<SelectorTextCondition>();
    Hooks::Reset(condition);
    EXPECT_EQ(selector.targetTypeName, "Text");
    struct Case {
        std::vector<std::string> except, expect;
        size_t left;
    };
    // An empty list does not filter, and a text has to pass both lists. In the last case the
    // except list drops the normal text and the expect list drops both bold ones, leaving 0.
    for (const Case& c : {Case{{"Roboto-Bold"}, {}, 1}, Case{{}, {"Roboto-Bold"}, 2},
                          Case{{}, {"Roboto-Regular", "Roboto-Bold"}, 3}, Case{{}, {"Serif"}, 0},
                          Case{{"Roboto-Regular"}, {"Roboto-Regular"}, 0}}) {
        condition.exceptFonts = c.except;
        condition.expectFonts = c.expect;
        condition.CullResultWithResearch();
        EXPECT_EQ(selector.results.size(), c.left)
            << ::testing::PrintToString(c.except) << " " << ::testing::PrintToString(c.expect);
    }
    // Fonts and styles narrow one after the other.
    condition.exceptFonts = {};
    condition.expectFonts = {"Roboto-Bold"};
    condition.exceptFontsStyle = {FontStyle::Normal};
    condition.CullResultWithResearch();
    // The font list leaves the two bold texts, and excluding the normal style takes nothing more
    // away. Expecting the normal style afterwards removes both, because CullResult works on what
    // is left.
    EXPECT_EQ(selector.results.size(), 2u);
    condition.expectFontsStyle = {FontStyle::Normal};
    condition.CullResult();
    EXPECT_TRUE(selector.results.empty());
}

TEST_F(ToolsFixture, MaterialReplaceRunsThePairsInOrder) {
    auto m1 = std::make_shared<Material>(), m2 = std::make_shared<Material>(),
         m3 = std::make_shared<Material>();
    GameObject& root = GameObject::Create("Root");
    auto& renderer = GameObject::Create("R", &root.transform()).AddComponent<MeshRenderer>();
    renderer.sharedMaterials = {m1, m3};
    auto& selector = root.AddComponent<GameObjectSelector>();
    Hooks::Reset(selector);
    auto& condition = root.AddComponent<SelectorRendererCondition>();
    Hooks::Reset(condition);
    condition.CullResultWithResearch();
    ASSERT_EQ(selector.results.size(), 1u);
    auto& replace = root.AddComponent<MaterialReplace>();
    Hooks::Reset(replace);
    // The pairs form a chain. The first slot goes from m1 to m2 by the first pair and on to m3 by
    // the second, so the order of the lists matters. The second slot holds m3, which is not an old
    // material, and stays.
    replace.oldMaterials = {m1, m2};
    replace.newMaterials = {m2, m3};
    replace.Replace();
    EXPECT_EQ(renderer.sharedMaterials[0], m3);
    EXPECT_EQ(renderer.sharedMaterials[1], m3);
}

// ---- Transform tools -------------------------------------------------------------------------------

TEST_F(ToolsFixture, SnappingRoundsHalvesToEvenAndLeavesUnitsOfZero) {
    struct Case {
        float value, unit, snapped;
    };
    // The value is divided by the unit, rounded with halves going to the even number, and
    // multiplied back: 5 / 2 = 2.5 becomes 2 and gives 4, while 7 / 2 = 3.5 becomes 4 and gives 8.
    // A unit of 0 or less returns the value unchanged, which also avoids dividing by zero.
    for (Case c : {Case{5, 2, 4},
                   {7, 2, 8},
                   {3, 2, 4},
                   {2.5f, 1, 2},
                   {-2.5f, 1, -2},
                   {3.3f, 0, 3.3f},
                   {3.3f, -1, 3.3f}})
        EXPECT_FLOAT_EQ(SnapTransformValue::snapFloat(c.value, c.unit), c.snapped)
            << c.value << " " << c.unit;
}

TEST_F(ToolsFixture, AdjustingInLocalSpaceAddsToTheLocalValue) {
    GameObject& parent = GameObject::Create("P");
    // Parent and child are both turned, so that local, own-axis and world moves give different
    // results.
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& go = GameObject::Create("G", &parent.transform());
    go.transform().SetLocalEulerAngles({0, 45, 0});
    auto& adjust = go.AddComponent<TransformAdjust>();
    adjust.targetSpace = TransformAdjustSpace::Local;
    adjust.adjustValue = {1, 0, 0};
    adjust.Adjust();
    EXPECT_NEAR(glm::length(go.transform().localPosition() - vec3(1, 0, 0)), 0, 1e-5);
    adjust.targetSpace = TransformAdjustSpace::Self;  // along its own axes instead
    adjust.Adjust();
    // The object's own x axis is 45 degrees off its parent's, so the second step ends about 0.77
    // away from 2, 0, 0, well over the limit of 0.1.
    EXPECT_GT(glm::length(go.transform().localPosition() - vec3(2, 0, 0)), 0.1f);

    auto& pivot = GameObject::Create("Q").AddComponent<PivotBottomOffset>();
    EXPECT_FALSE(pivot.GetComponent<TransformAdjust>());
    // The pivot tool adds a TransformAdjust when there is none, sets it to a world-space move
    // straight up, and applies it in the same call.
    pivot.MoveTargetOffset(2.5f);
    auto* added = pivot.GetComponent<TransformAdjust>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->targetSpace, TransformAdjustSpace::World);
    EXPECT_EQ(added->adjustValue, vec3(0, 2.5f, 0));
    EXPECT_NEAR(pivot.transform().position().y, 2.5f, 1e-5);
}

TEST_F(ToolsFixture, TrackersCopyFlaggedAxesAndAnchorsKeepChildrenInPlace) {
    GameObject& target = GameObject::Create("T");
    target.transform().SetPosition({3, 4, 5});
    GameObject& self = GameObject::Create("S");
    self.transform().SetPosition({0, 9, 0});
    auto& track = self.AddComponent<TransformTrack>();
    Hooks::Reset(track);
    track.targetTrackPositionTransform = &target.transform();
    // Each flag is a multiplier as well as a switch: x is 3 x 1 = 3, z is 5 x 2 = 10, and the 0
    // for y leaves the object's own 9.
    track.trackPositionFlag = {1, 0, 2};
    track.TrackInfo();
    EXPECT_EQ(self.transform().position(), vec3(3, 9, 10));

    GameObject& holder = GameObject::Create("H");
    GameObject& kid = GameObject::Create("K", &holder.transform());
    GameObject& grandkid = GameObject::Create("GK", &kid.transform());
    kid.transform().SetLocalPosition({1, 0, 0});
    grandkid.transform().SetLocalPosition({0, 1, 0});
    auto& anchor = holder.AddComponent<AnchorLocalPosition>();
    Hooks::Reset(anchor);
    anchor.targetPosition = {10, 0, 0};
    // The holder moves from 0 to 10 on x, so the kid's local x has to become -9 to keep its world
    // position. The grandkid needs no correction of its own, since its parent has not moved in the
    // world; correcting it too would shift it.
    anchor.SetToTargetPositionWithoutChangeChildren();
    EXPECT_EQ(holder.transform().position(), vec3(10, 0, 0));
    EXPECT_EQ(kid.transform().position(), vec3(1, 0, 0));
    EXPECT_EQ(grandkid.transform().position(), vec3(1, 1, 0));
}

TEST_F(ToolsFixture, ARectUnderAPlainParentSitsInItsMiddle) {
    GameObject& parent = GameObject::Create("P");
    GameObject& child = GameObject::Create("C", &parent.transform());
    // A GameObject starts with a plain transform, which is swapped here for a RectTransform. The
    // reference is taken from the swap, and the parent stays plain, so there is no parent
    // rectangle to measure against and the middle is returned.
    auto& rect =
        static_cast<RectTransform&>(game.app.world().ReplaceTransform(child, TypeOf<RectTransform>()));
    EXPECT_EQ(RectTransformInfoViewer::CaculateInParentAnchor(rect), vec2(0.5f, 0.5f));
    RectTransformInfoViewer::SetToParentAnchorByAxis(nullptr, {0, 0}, RectTransform::Axis::Horizontal);
    EXPECT_EQ(game.LogCount("SetToParentAnchorByAxis Null targetRect value"), 1);
}

// ---- Scene building --------------------------------------------------------------------------------

TEST(SceneBuildingTools, TemplateListSortsLogsConflictsAndFindsTheLast) {
    // The names inside the files differ from the file names, and two files share the name B, so
    // sorting and conflicts can be seen to go by the stored name.
    TempAssets assets({{"resources/P/b1.json", R"({"name": "B"})"},
                       {"resources/P/a.json", R"({"name": "A"})"},
                       {"resources/P/b2.json", R"({"name": "B"})"}});
    TestApp game(assets.root);
    auto& list = GameObject::Create("List").AddComponent<SceneObjectPrefabList>();
    list.prefabs = {{"P/b1"}, {"P/a"}, {"P/b2"}, {""}};
    list.SortPrefabList();
    ASSERT_EQ(list.prefabs.size(), 3u);
    EXPECT_EQ(list.prefabs[0].path, "P/a");
    // The indices are those after sorting: the empty entry is dropped and the order is A, B, B, so
    // the clash is between 1 and 2.
    EXPECT_EQ(game.LogCount("ListError name Conflict with element index 1 and 2"), 1);
    // Of two templates with the same name the later one is returned. The comparison goes through
    // the list, so it does not matter which B file sorted last. The lookup is case-sensitive, and
    // an unknown name gives an empty entry.
    EXPECT_EQ(list.GetPrefab("B").path, list.prefabs[2].path);
    EXPECT_TRUE(list.GetPrefab("b").empty());
}

TEST(SceneBuildingTools, FileNamesAndTransformCopies) {
    // Both kinds of slash count as separators, and a path without one is returned whole.
    for (auto [in, out] : {std::pair{"a/b/c.anim", "c.anim"}, {"a\\b.anim", "b.anim"}, {"c.anim", "c.anim"}})
        EXPECT_EQ(AnimatorStatePreview::GetFileName(in), out);
    TestApp game;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& source = GameObject::Create("Source", &parent.transform());
    source.transform().SetLocalPosition({1, 2, 3});
    source.transform().SetLocalScale({2, 2, 2});
    GameObject& target = GameObject::Create("Target");
    target.transform().SetLocalScale({5, 5, 5});
    // With these two flags the name, parent and local position are copied, while the target keeps
    // its own scale of 5.
    SceneObjectPrefabReplace::CopyTransformInfo(source.transform(), target.transform(), false, true);
    EXPECT_EQ(target.name(), "Source");
    EXPECT_EQ(target.transform().parent(), &parent.transform());
    EXPECT_EQ(target.transform().localPosition(), vec3(1, 2, 3));
    EXPECT_EQ(target.transform().localScale(), vec3(5, 5, 5));
}

// ---- Binder generator ------------------------------------------------------------------------------

TEST(BinderGenerator, WritesAFieldPerTreeVariableIntoTheDataFolder) {
    // The app's data folder is a temporary one, so the generated file lands there and can be read
    // back.
    TempAssets data({});
    TestApp game(TestApp::Headless(AppOptions{.dataDir = data.root, .editMode = true}));
    GameObject& go = GameObject::Create("Npc");
    go.AddComponent<BehaviorTree>().asset = "BT/npc";
    auto& maker = go.AddComponent<CreatBTCODE>();
    // BinderSource returns the text without writing it, so the same string serves for the content
    // checks and for comparing with the file. The class name comes from the last part of the asset
    // path: BT/npc gives npc_ExBt.
    const std::string code = maker.BinderSource();
    EXPECT_NE(code.find("class npc_ExBt : public Component"), std::string::npos);
    EXPECT_NE(code.find("std::vector<Ref<GameObject>> 枪支列表{};"), std::string::npos);
    EXPECT_NE(code.find("StateEnum::HumanState 当前的状态{};"), std::string::npos);
    // The tree variable's name is used unchanged both as the field's name and as the key, so the
    // generated code writes the field back to the variable it came from.
    EXPECT_NE(code.find("tree->SetVariableValue(\"生命值\", 生命值);"), std::string::npos);
    EXPECT_NE(code.find("bt->SetAsset(\"BT/npc\");"), std::string::npos);
    // Made twice: the old file is deleted first, so it holds one copy.
    maker.CrearCode();
    maker.CrearCode();
    std::ifstream in(data.root / "npc_ExBt.cpp");
    std::stringstream text;
    text << in.rdbuf();
    // Writing adds one newline after the source; a second copy left in the file would make this
    // comparison fail.
    EXPECT_EQ(text.str(), code + "\n");
    // A folder that does not exist gives false rather than an exception, so deleting before a
    // first write does no harm.
    EXPECT_FALSE(CreatBTCODE::DeleteFiles(data.root / "absent", "npc_ExBt.cpp"));
}

}  // namespace
}  // namespace ct
