// The editor's document: saving keeps files and template uses as they were, writes only what
// changed, refuses bad commands without touching the file, and what it saves loads in the game.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "openworld/roads/spline_mesh_makers.h"
#include "openworld/roads/spline_tools.h"
#include "openworld/traffic/path_system.h"
#include "platform/physics/collider.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/scene/prefab.h"
#include "platform/scene/world.h"
#include "platform/spline/spline.h"
#include "tests/unit/test_app.h"
#include "tools/edit/document.h"
#include "tools/edit/editor.h"

namespace ct {
namespace {

// Opens small scene files in the editor's document, changes them by text commands, saves them and
// checks the JSON that lands on disk. Each test works in a scratch folder named after the process,
// so test programs running side by side do not share files, and the folder is removed at the end.
// The game runs in edit mode, and it must be alive before a document is opened. Files are written
// and read in binary, so comparisons see the exact bytes, and tests that reopen a saved file close
// the first document beforehand.
struct EditFixture : ::testing::Test {
    TestApp game{TestApp::Headless(AppOptions{.editMode = true})};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("crosstown-edit-test-" + std::to_string(::getpid()));

    EditFixture() { std::filesystem::create_directories(dir); }
    ~EditFixture() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not end the program from within a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// A hand-written scene: its own layout, a template use with an override, references by path.
const char* kScene = R"({
  "note": "kept as written",
  "objects": [
    {"name": "Point", "template": "TRiger", "position": [1, 0, 2],
     "components": [{"type": "SphereCollider", "radius": 2}]},
    {"name": "Holder", "components": [{"type": "SplineCustom", "targetSpline": "Line", "minDistance": 3}],
      "children": [{"name": "Kid", "position": [0, 1.5, 0]}]},
    {"name": "Line", "components": [{"type": "Spline"}]}
  ]
}
)";

TEST_F(EditFixture, SavingWithoutChangeLeavesEveryFileAsItWas) {
    // Real assets of both kinds and the hand-written scene, each in its own layout.
    std::vector<std::filesystem::path> files = {Write("hand.json", kScene)};
    for (const char* asset :
         {"scenes/TrafficLab.json", "scenes/AdsLab.json", "resources/Weapons/gun1.json"}) {
        // Only the file name is kept, so assets from different folders lie side by side in the
        // scratch folder and the originals are never saved over.
        std::filesystem::path copy = dir / std::filesystem::path(asset).filename();
        std::filesystem::copy_file(std::filesystem::path(CROSSTOWN_ASSETS_DIR) / asset, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        files.push_back(copy);
    }
    for (auto& file : files) {
        // Read before Open, so that a write during opening would show as well.
        const std::string before = Read(file);
        EditDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Open(file, error)) << error;
        EXPECT_FALSE(doc.Changed()) << file;
        ASSERT_TRUE(doc.Save({}, error)) << error;
        // Compares bytes and not parsed JSON: writing the same data in a different layout would
        // fail here.
        EXPECT_EQ(Read(file), before) << file;
    }
}

TEST_F(EditFixture, ChangesInsideATemplateUseAreWrittenAsOverridesOfTheUse) {
    auto file = Write("scene.json", kScene);
    EditDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Open(file, error)) << error;
    Editor editor(doc);
    // Each command acts on the open document; the file changes only with the save at the end.
    ASSERT_TRUE(editor.Run("set Point position [5,0,2]"));
    ASSERT_TRUE(editor.Run("set Point QervTriger.isfrist true"));
    ASSERT_TRUE(editor.Run("set Holder/Kid name Child"));
    ASSERT_TRUE(editor.Run("add Holder SplineSegmentManager"));
    ASSERT_TRUE(editor.Run("save"));

    const Json saved = Json::parse(Read(file));
    const Json& use = saved["objects"][0];
    EXPECT_EQ(use["template"], "TRiger");
    EXPECT_EQ(use["position"], Json::parse("[5.0, 0.0, 2.0]"));
    // The override from the hand-written file keeps its place and content, since no command
    // touched it.
    EXPECT_EQ(use["components"][0], Json::parse(R"({"type": "SphereCollider", "radius": 2})"));
    // Only the changed field is written. The template's other values for this component stay out
    // of the file, so later changes to the template still reach this use.
    EXPECT_EQ(use["components"][1], Json::parse(R"({"type": "QervTriger", "isfrist": true})"));
    EXPECT_EQ(use.size(), 4u) << use.dump();  // name, template, position, components: nothing else
    const Json& holder = saved["objects"][1];
    EXPECT_EQ(holder["children"][0]["name"], "Child");
    // The new component follows SplineCustom, which was there before it.
    EXPECT_EQ(holder["components"][1]["type"], "SplineSegmentManager");
    // The reset ran: the new manager lists the splines below its object (none here).
    EXPECT_EQ(saved["note"], "kept as written");
}

TEST_F(EditFixture, BadCommandsFailAndLeaveTheFileUntouched) {
    auto file = Write("scene.json", kScene);
    const std::string before = Read(file);
    EditDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Open(file, error)) << error;
    Editor editor(doc);
    // Each command fails for a different reason: unknown object, unknown field, type not on the
    // object, unknown action label, unknown type to add, text for a number, and an unknown
    // command.
    for (const char* bad :
         {"set Nobody position [0,0,0]", "set Holder SplineCustom.nothing 1", "set Holder NoSuchType.field 1",
          "run Holder \"No Such Label\"", "add Holder NoSuchType",
          "set Holder SplineCustom.minDistance \"many\"", "frobnicate"})
        EXPECT_FALSE(editor.Run(bad)) << bad;
    // No save was run, so this shows that failing commands do not write to the file themselves.
    EXPECT_EQ(Read(file), before);

    EditDocument missing;
    EXPECT_FALSE(missing.Open(dir / "absent.json", error));
    auto broken = Write("broken.json", R"({"objects": [{"components": [{"type": "NoSuchComponent"}]}]})");
    EditDocument unknown;
    // Cleared because the failed Open above may have left a message, which must not be taken for
    // this one.
    error.clear();
    EXPECT_FALSE(unknown.Open(broken, error));
    // The message has to name the unknown type, so that a user can find it in the scene.
    EXPECT_NE(error.find("NoSuchComponent"), std::string::npos) << error;
}

TEST_F(EditFixture, AComponentThatATemplateGivesCannotBeRemovedSilently) {
    auto file = Write("scene.json", kScene);
    const std::string before = Read(file);
    EditDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Open(file, error)) << error;
    // Destroys the component directly, without an editor command, and at once, so it is already
    // gone when Save compares the object with its template.
    Object::DestroyImmediate(doc.Find("Point")->GetComponent<QervTriger>());
    // Overrides can change or add to what a template gives but not take it away. Saving without an
    // error would bring the component back at the next load, so Save refuses and leaves the file
    // alone.
    EXPECT_FALSE(doc.Save({}, error));
    EXPECT_NE(error.find("cannot be removed"), std::string::npos) << error;
    EXPECT_EQ(Read(file), before);
}

// Two roads whose ends meet 0.4 m apart (3 m apart in height) and a fence line.
const char* kRoads = R"({
  "objects": [
    {"name": "Roads",
     "components": [{"type": "PathDeal", "creatDistance": 4},
                    {"type": "SplineConnector", "sourceSplineList": ["Roads/West", "Roads/East"]}],
     "children": [
       {"name": "West", "components": [{"type": "Spline", "interpolation": "Linear"}],
        "children": [{"name": "a", "components": [{"type": "SplineControlPoint"}]},
                     {"name": "b", "position": [10, 0, 0], "components": [{"type": "SplineControlPoint"}]},
                     {"name": "c", "position": [20, 0, 0], "components": [{"type": "SplineControlPoint"}]}]},
       {"name": "East", "components": [{"type": "Spline", "interpolation": "Linear"}],
        "children": [{"name": "a", "position": [20.4, 3, 0], "components": [{"type": "SplineControlPoint"}]},
                     {"name": "b", "position": [30, 0, 0], "components": [{"type": "SplineControlPoint"}]},
                     {"name": "c", "position": [40, 0, 0], "components": [{"type": "SplineControlPoint"}]}]}]},
    {"name": "Fence",
     "components": [{"type": "Spline", "interpolation": "Linear"}, {"type": "MeshFilter"}, {"type": "MeshRenderer"},
                    {"type": "SplineFenceMaker", "targetMeshFilter": "Fence", "targetSpline": "Fence",
                     "fenceHeight": 1.5, "meshColliderFlag": false}],
     "children": [{"name": "a", "position": [0, 0, 5], "components": [{"type": "SplineControlPoint"}]},
                  {"name": "b", "position": [8, 0, 5], "components": [{"type": "SplineControlPoint"}]},
                  {"name": "c", "position": [8, 0, 12], "components": [{"type": "SplineControlPoint"}]}]}
  ]
}
)";

TEST_F(EditFixture, RoadsJoinedFencedAndPointedInTheEditorLoadInTheGame) {
    auto file = Write("roads.json", kRoads);
    {
        EditDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Open(file, error)) << error;
        Editor editor(doc);
        // Joined before the traffic points are made, so that these run along one road and not two.
        ASSERT_TRUE(editor.Run("run Roads SplineConnector ConnectSplines"));
        ASSERT_TRUE(editor.Run("run Fence UpdateMesh"));
        ASSERT_TRUE(editor.Run("run Roads 创建交通触发器"));
        ASSERT_TRUE(editor.Run("save"));
    }
    // In the game: the saved scene built and woken as a scene load does it.
    const Json saved = Json::parse(Read(file));
    Scene& scene = SceneManager::CreateScene("Loaded");
    ReadContext ctx;
    auto roots = Prefab::BuildScene(saved, scene, ctx);
    // Checked before roots is used, since the steps below index it and rely on a complete scene.
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0].ToText();
    // Building alone does not wake the objects. This activates each root, and the short run after
    // it gives the components time to start.
    for (GameObject* r : roots) game.app.world().RefreshActive(*r);
    game.Run(0.1);

    GameObject* roads = roots[0];
    auto splines = roads->GetComponentsInChildren<Spline>(true);
    // Passing true includes inactive objects, so the count of one shows that East's spline is gone
    // and not merely switched off.
    ASSERT_EQ(splines.size(), 1u);  // East was joined onto West
    // Three points from each road, with the two ends that meet merged into one: 3 + 3 - 1 = 5.
    EXPECT_EQ(splines[0]->controlPointCount(), 5);
    // After West's a, b and c comes East's b, at x = 30, so index 3 also proves the order of the
    // joined points.
    EXPECT_NEAR(glm::length(splines[0]->ControlPoints()[3]->transform().position() - vec3(30, 0, 0)), 0,
                1e-4);

    auto* road = roads->transform().Find("CarRoad_0")->gameObject().GetComponent<QervRoad>();
    ASSERT_TRUE(road);
    // 40 m divided by 4 m gives 10 as the lower bound; the exact count depends on how the ends are
    // handled.
    ASSERT_GE(road->points.size(), 10u);  // about 40 m at 4 m apart
    QervTriger* first = road->points.front().get();
    QervTriger* last = road->points.back().get();
    ASSERT_TRUE(first && last);
    EXPECT_TRUE(first->isfrist);
    EXPECT_TRUE(last->islast);
    // The first point's predecessor is the last one. Such references between objects are stored in
    // the file and must find the same objects again on loading.
    EXPECT_EQ(first->previous.get(), last);  // the ring survived the save
    EXPECT_EQ(road->points[1]->previous.get(), first);
    EXPECT_TRUE(first->CompareTag("CarPoint"));

    // A made mesh is not kept in the file: the fence makes it again when it wakes.
    auto* filter = roots[1]->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter->sharedMesh);
    // Two vertices for each of the fence's three control points.
    EXPECT_EQ(filter->sharedMesh->vertices().size(), 6u);
}

TEST_F(EditFixture, ANewTemplateUseIsSavedAsAUse) {
    auto file = Write("scene.json", kScene);
    EditDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Open(file, error)) << error;
    Editor editor(doc);
    // The arguments are the template, the parent and the name of the new object.
    ASSERT_TRUE(editor.Run("use TRiger Holder Marker"));
    ASSERT_TRUE(editor.Run("set Holder/Marker position [0,2,0]"));
    ASSERT_TRUE(editor.Run("object Holder/Plain"));
    ASSERT_TRUE(editor.Run("save"));
    const Json kids = Json::parse(Read(file))["objects"][1]["children"];
    // The scene's own Kid comes first, followed by the two new objects in the order they were
    // made.
    ASSERT_EQ(kids.size(), 3u);
    // Only the template's name, the object's name and the changed position are stored. Components
    // written out here would cut the use off from later changes to its template.
    EXPECT_EQ(kids[1],
              Json::parse(R"({"template": "TRiger", "name": "Marker", "position": [0.0, 2.0, 0.0]})"));
    // An object with nothing but default values is saved as its name alone.
    EXPECT_EQ(kids[2], Json::parse(R"({"name": "Plain"})"));
}

TEST_F(EditFixture, EveryComponentTypeCanBeAddedSavedAndOpenedAgain) {
    auto file = Write("all.json", R"({"objects": []})");
    std::vector<std::string> added;
    {
        EditDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Open(file, error)) << error;
        Editor editor(doc);
        for (const TypeInfo* type : TypeInfo::All()) {
            // Abstract types cannot be created, and every object already has a transform, so that
            // type and those derived from it are left out.
            if (!type->IsComponent() || type->IsAbstract() || type->IsA(TypeOf<Transform>())) continue;
            // The prefix and the type name give each object a name of its own, so the add command
            // finds the right one by path.
            const std::string name = "With" + type->name();
            ASSERT_TRUE(editor.Run("object " + name));
            ASSERT_TRUE(editor.Run("add " + name + " " + type->name())) << type->name();
            added.push_back(type->name());
        }
        ASSERT_TRUE(editor.Run("save"));
    }
    // The first document has been closed by the end of its block, so everything found below was
    // built from the file.
    EditDocument again;
    std::string error;
    ASSERT_TRUE(again.Open(file, error)) << error;
    // A reset may rename its object (a singleton takes its type's name), so look by type.
    std::set<std::string> found;
    for (GameObject* root : again.Roots())
        for (auto& c : root->components()) found.insert(c->type().name());
    // Some types may occur more than once, for example when adding one brings in another, so this
    // checks presence and not the number.
    for (const std::string& type : added) EXPECT_TRUE(found.count(type)) << type;
}

// A batching root over a template use, a plain child and an inactive branch with another use.
const char* kBatch = R"({
  "objects": [
    {"name": "Block", "components": [{"type": "BatchScene"}],
     "children": [
       {"name": "Point", "template": "TRiger", "position": [1, 0, 2]},
       {"name": "Plain", "position": [0, 1, 0]},
       {"name": "Off", "active": false, "children": [{"name": "Kept", "template": "TRiger"}]}]}
  ]
}
)";

TEST_F(EditFixture, BatchSceneClearTurnsTheUsesBelowItIntoPlainObjects) {
    auto file = Write("batch.json", kBatch);
    Json templateObject;
    {
        EditDocument doc;
        std::string error;
        ASSERT_TRUE(doc.Open(file, error)) << error;
        // Taken before the clear, while Point is still a use, as the expected content of the plain
        // object.
        templateObject = Prefab::Save(*doc.Find("Block/Point"), true);
        Editor editor(doc);
        ASSERT_TRUE(editor.Run("run Block clear"));
        ASSERT_TRUE(editor.Run("save"));
    }
    const Json kids = Json::parse(Read(file))["objects"][0]["children"];
    ASSERT_EQ(kids.size(), 3u);
    // Without the template's name the object must carry everything itself, so its components now
    // have to be in the file.
    EXPECT_FALSE(kids[0].contains("template"));
    EXPECT_EQ(kids[0]["name"], "Point");
    ASSERT_TRUE(kids[0].contains("components"));
    EXPECT_EQ(kids[0]["components"], templateObject["components"]);
    // The plain child had no template to replace and comes through unchanged.
    EXPECT_EQ(kids[1], Json::parse(R"({"name": "Plain", "position": [0, 1, 0]})"));
    EXPECT_EQ(kids[2]["children"][0]["template"], "TRiger");  // an inactive branch is left alone

    // The plain copy builds as the use did.
    EditDocument reopened;
    std::string error;
    ASSERT_TRUE(reopened.Open(file, error)) << error;
    // QervTriger came from the template before. Finding it after reopening shows that the written
    // components are enough to rebuild the object.
    EXPECT_TRUE(reopened.Find("Block/Point")->GetComponent<QervTriger>());
}

}  // namespace
}  // namespace ct
