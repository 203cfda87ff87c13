// The renderer: camera projections, culling by frustum, layer and distance with visibility hooks,
// model recipes, batching, picture coders, frames drawn with no display and read back, and scenes drawn
// ahead at their load.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "backend/render/gl_device.h"
#include "backend/render/render_backend.h"
#include "backend/text/freetype_fonts.h"
#include "platform/animation/skeleton.h"
#include "platform/assets/asset_check.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/core/screen.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/light.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/components/model.h"
#include "platform/render/components/static_batching.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/scene/prefab.h"
#include "tests/unit/test_app.h"

namespace ct {

/// Counts its object's visibility changes.
class VisibilityProbe : public Component {
public:
    int shown = 0, hidden = 0;

private:
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};
CT_COMPONENT(VisibilityProbe);

namespace {

struct RenderTest : ::testing::Test {
    TestApp game;
    RenderTest() {
        InstallRenderBackend(game.app);
        Screen::SetSize(160, 90);
    }
    Camera& MakeCamera(vec3 position = {0, 0, -10}, vec3 euler = {0, 0, 0}) {
        GameObject& go = GameObject::Create("Camera");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
    MeshRenderer& MakeCube(vec3 position, MaterialPtr material = nullptr, std::string name = "Cube") {
        GameObject& go = GameObject::Create(std::move(name));
        go.transform().SetPosition(position);
        go.AddComponent<MeshFilter>().sharedMesh = RenderAssets::Get().LoadMesh("builtin/cube");
        auto& r = go.AddComponent<MeshRenderer>();
        if (material) r.sharedMaterials = {material};
        return r;
    }
    size_t Drawn(const Camera& cam) {
        std::vector<DrawItem> opaque, transparent;
        RenderSystem::Get().Collect(cam, opaque, transparent);
        return opaque.size() + transparent.size();
    }
};

TEST_F(RenderTest, WorldToScreenRoundTripsAndKeepsTheSpaceLeftHanded) {
    struct Case {
        bool ortho;
        vec3 position, euler, point;
    } cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {2, 1, 3}},
        {false, {3, 4, -8}, {20, 35, 0}, {1, 2, 5}},
        {true, {0, 5, -5}, {45, 0, 0}, {1.5f, 0, 2}},
    };
    for (const Case& c : cases) {
        Camera& cam = MakeCamera(c.position, c.euler);
        cam.orthographic = c.ortho;
        vec3 s = cam.WorldToScreenPoint(c.point);
        vec3 back = cam.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, c.point), 0, 1e-3f) << "ortho " << c.ortho;
        Ray ray = cam.ScreenPointToRay(vec2(s));
        vec3 toPoint = glm::normalize(c.point - ray.origin);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f);
        cam.gameObject().SetActive(false);
    }
    // Ahead is the centre, +x is to the right, +y up, and z is the distance in front.
    Camera& cam = MakeCamera();
    vec3 centre = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 80, 1e-3f);
    EXPECT_NEAR(centre.y, 45, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 0}).x, 80);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 0}).y, 45);
    // A camera turned by a positive yaw looks to the right.
    cam.transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(cam.WorldToScreenPoint({10, 0, -10}).x, 80, 1e-3f);
}

TEST_F(RenderTest, CullingByFrustumLayerAndDistanceDrivesVisibilityHooks) {
    Camera& cam = MakeCamera();
    cam.layerCullDistances.assign(32, 0);
    cam.layerCullDistances[5] = 20;
    MeshRenderer& ahead = MakeCube({0, 0, 0}, nullptr, "Ahead");
    MeshRenderer& behind = MakeCube({0, 0, -20}, nullptr, "Behind");
    MeshRenderer& farOnLayer5 = MakeCube({0, 0, 30}, nullptr, "Far");
    farOnLayer5.gameObject().SetLayer(5);
    MeshRenderer& nearOnLayer5 = MakeCube({0, 0, 5}, nullptr, "Near");
    nearOnLayer5.gameObject().SetLayer(5);
    auto& probe = ahead.gameObject().AddComponent<VisibilityProbe>();
    auto& behindProbe = behind.gameObject().AddComponent<VisibilityProbe>();
    game.Frame();
    EXPECT_TRUE(ahead.isVisible());
    EXPECT_FALSE(behind.isVisible());
    EXPECT_FALSE(farOnLayer5.isVisible());
    EXPECT_TRUE(nearOnLayer5.isVisible());
    EXPECT_EQ(probe.shown, 1);
    EXPECT_EQ(behindProbe.shown, 0);

    // Leaving the mask hides layer 0; the hook comes once, on the change.
    cam.cullingMask = 1 << 5;
    game.Frame();
    game.Frame();
    EXPECT_FALSE(ahead.isVisible());
    EXPECT_TRUE(nearOnLayer5.isVisible());
    EXPECT_EQ(probe.hidden, 1);
    // A turned camera sees what was behind it.
    cam.cullingMask = -1;
    cam.transform().SetEulerAngles({0, 180, 0});
    game.Frame();
    EXPECT_TRUE(behind.isVisible());
    EXPECT_EQ(behindProbe.shown, 1);
    EXPECT_FALSE(ahead.isVisible());
}

/// Hears only that its object's renderer went out of view.
class HiddenProbe : public Component {
public:
    int hidden = 0;

private:
    void OnBecameInvisible() override { ++hidden; }
};
CT_COMPONENT(HiddenProbe);

TEST_F(RenderTest, ARendererThatNothingHearsOfAnswersWhenAskedAndOneThatComesToBeHeardTellsOnlyLaterChanges) {
    MakeCamera();
    MeshRenderer& cube = MakeCube({0, 0, 0});
    MeshRenderer& other = MakeCube({3, 0, 0}, nullptr, "Other");
    auto& heard = other.gameObject().AddComponent<HiddenProbe>();
    // In view, out of it and back: its object's types hear neither change.
    for (const float dz : {0.f, -30.f, 30.f}) {
        cube.transform().Translate({0, 0, dz});
        game.Frame();
        EXPECT_EQ(cube.isVisible(), dz >= 0) << dz;
    }
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    EXPECT_TRUE(other.isVisible());
    // A listener that joins while the cube is in view hears nothing until it goes out of view.
    auto& probe = cube.gameObject().AddComponent<VisibilityProbe>();
    game.Frame();
    EXPECT_EQ(probe.shown, 0);
    for (MeshRenderer* r : {&cube, &other}) r->transform().Translate({0, 0, -30});
    game.Frame();
    EXPECT_FALSE(cube.isVisible());
    EXPECT_EQ(probe.hidden, 1);
    // A type that hears only one of the two changes is still told it.
    EXPECT_EQ(heard.hidden, 1);
    // Heard of no more, the cube is asked again, in view and out of it.
    Object::DestroyImmediate(&probe);
    cube.transform().Translate({0, 0, 30});
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    cube.transform().Translate({0, 0, -30});
    game.Frame();
    EXPECT_FALSE(cube.isVisible());
}

TEST_F(RenderTest, RenderersStayInTheOrderTheyWereEnabledThroughManyRemovals) {
    // Enough to close the gaps more than once, disabled and destroyed out of order, some back again.
    std::vector<MeshRenderer*> all;
    for (int i = 0; i < 300; ++i) all.push_back(&MakeCube({0, 0, 0}, nullptr, "Cube " + std::to_string(i)));
    std::vector<Renderer*> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            all[i]->SetEnabled(false);
        } else if (i % 3 == 1) {
            Object::DestroyImmediate(&all[i]->gameObject());
        } else {
            expected.push_back(all[i]);
        }
    }
    for (int i = 297; i >= 0; i -= 6) {
        all[i]->SetEnabled(true);
        expected.push_back(all[i]);
    }
    all[2]->SetEnabled(false);
    all[2]->SetEnabled(true);
    std::erase(expected, all[2]);
    expected.push_back(all[2]);
    EXPECT_EQ(RenderSystem::Get().renderers(), expected);
    Camera& cam = MakeCamera();
    EXPECT_EQ(Drawn(cam), expected.size()) << "each enabled renderer is drawn once";
}

TEST_F(RenderTest, VisibilityIsEachFramesOwnOverAllCamerasAndAfterEveryComingAndGoing) {
    Camera& front = MakeCamera();
    Camera& back = MakeCamera({0, 0, 30}, {0, 180, 0});  // facing the first
    back.cullingMask = 1 << 5;
    MeshRenderer& cube = MakeCube({0, 0, 20});
    auto& probe = cube.gameObject().AddComponent<VisibilityProbe>();
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    // Seen by the second camera alone: still visible, with no hook in between.
    front.cullingMask = 0;
    cube.gameObject().SetLayer(5);
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    EXPECT_EQ(probe.hidden, 0);
    back.cullingMask = 0;
    game.Frame();
    EXPECT_FALSE(cube.isVisible());
    EXPECT_EQ(probe.hidden, 1);
    // Turned off it is hidden at once, and turned on it is seen again from the next frame.
    back.cullingMask = -1;
    game.Frame();
    ASSERT_TRUE(cube.isVisible());
    cube.SetEnabled(false);
    EXPECT_FALSE(cube.isVisible());
    game.Frame();
    cube.SetEnabled(true);
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    // Its object made inactive and active again in one frame: the next frame sees it anew.
    cube.gameObject().SetActive(false);
    cube.gameObject().SetActive(true);
    EXPECT_FALSE(cube.isVisible());
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
    EXPECT_EQ(probe.shown, 4);
}

TEST_F(RenderTest, AStillRenderersBoxFollowsEveryLaterChange) {
    // The world box is kept between frames; each kind of change must still reach it and the culling.
    MakeCamera();
    GameObject& holder = GameObject::Create("Holder");
    MeshRenderer& cube = MakeCube({0, 0, 0});
    cube.transform().SetParent(&holder.transform(), false);
    game.Frame();
    game.Frame();
    ASSERT_TRUE(cube.isVisible());
    EXPECT_NEAR(cube.bounds().center.x, 0, 1e-5f);

    holder.transform().SetPosition({0, 0, -30});  // a parent moved it behind the camera
    game.Frame();
    EXPECT_FALSE(cube.isVisible());
    EXPECT_NEAR(cube.bounds().center.z, -30, 1e-4f);

    holder.transform().SetPosition({0, 0, 0});
    holder.transform().SetLocalScale({4, 1, 1});
    EXPECT_NEAR(cube.bounds().extents.x, 2, 1e-5f);
    game.Frame();
    EXPECT_TRUE(cube.isVisible());

    // The mesh's own points change, and then the mesh is swapped for another.
    MeshFilter& filter = *cube.GetComponent<MeshFilter>();
    Mesh& own = *filter.mesh();
    std::vector<vec3> points = own.vertices();
    for (vec3& v : points) v += vec3(0, 0, -30);
    own.SetVertices(points);
    EXPECT_NEAR(cube.bounds().center.z, -30, 1e-4f);
    game.Frame();
    EXPECT_FALSE(cube.isVisible());
    filter.sharedMesh = RenderAssets::Get().LoadMesh("builtin/cube");
    EXPECT_NEAR(cube.bounds().center.z, 0, 1e-4f);
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
}

TEST(RenderStillGrid, AMemberOfTheGridOfStillRenderersIsSeenToChangeInEveryWay) {
    // A renderer that keeps still joins a grid whose cells are culled whole; each change below must take
    // it out again (or out of the render system), so that the culling sees what it is now. Most start
    // out of view and come into it: a cell culled whole on what a member was would miss that.
    struct Scene {
        GameObject* holder;
        MeshRenderer* cube;
        MeshFilter* filter;
        Camera* cam;
    };
    auto moved = [](float z) {
        auto mesh = std::make_shared<Mesh>(*RenderAssets::Get().LoadMesh("builtin/cube"));
        std::vector<vec3> points = mesh->vertices();
        for (vec3& v : points) v.z += z;
        mesh->SetVertices(points);
        return mesh;
    };
    struct Case {
        const char* what;
        vec3 at;  ///< where the cube starts, seen from a camera at z -10 looking along +z
        int layer;
        std::function<void(Scene&)> change;
        bool visibleAfter;
    };
    const vec3 behind{0, 0, -30}, ahead{0, 0, 0};
    const Case cases[] = {
        {"moved into view", behind, 0,
         [](Scene& s) {
             s.cube->transform().SetPosition({0, 0, 0});
         },
         true},
        {"its parent moved", behind, 0,
         [](Scene& s) {
             s.holder->transform().SetPosition({0, 0, 30});
         },
         true},
        {"re-parented", behind, 0,
         [](Scene& s) {
             GameObject& other = GameObject::Create("Other");
             other.transform().SetPosition({0, 0, 30});
             s.cube->transform().SetParent(&other.transform(), false);
         },
         true},
        {"grown into view",
         {0, 0, -13},
         0,
         [](Scene& s) { s.cube->transform().SetLocalScale(vec3(12)); },
         true},
        {"moved to a layer of longer reach", ahead, 5, [](Scene& s) { s.cube->gameObject().SetLayer(0); },
         true},
        {"moved to a layer of shorter reach", ahead, 0, [](Scene& s) { s.cube->gameObject().SetLayer(5); },
         false},
        {"disabled", ahead, 0, [](Scene& s) { s.cube->SetEnabled(false); }, false},
        {"enabled again in view", behind, 0,
         [](Scene& s) {
             s.cube->SetEnabled(false);
             s.cube->transform().SetPosition({0, 0, 0});
             s.cube->SetEnabled(true);
         },
         true},
        {"its object deactivated", ahead, 0, [](Scene& s) { s.cube->gameObject().SetActive(false); }, false},
        {"destroyed", ahead, 0, [](Scene& s) { Object::DestroyImmediate(&s.cube->gameObject()); }, false},
        {"its mesh swapped", behind, 0, [&](Scene& s) { s.filter->sharedMesh = moved(30); }, true},
        {"its mesh's points changed", behind, 0,
         [](Scene& s) {
             std::vector<vec3> points = s.filter->sharedMesh->vertices();
             for (vec3& v : points) v.z += 30;
             s.filter->sharedMesh->SetVertices(points);
         },
         true},
        {"its mesh filter destroyed", ahead, 0, [](Scene& s) { Object::DestroyImmediate(s.filter); }, false},
        {"seen by the camera turned", behind, 0,
         [](Scene& s) {
             s.cam->transform().SetEulerAngles({0, 180, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp game;
        InstallRenderBackend(game.app);
        GameObject& camera = GameObject::Create("Camera");
        camera.transform().SetPosition({0, 0, -10});
        Scene s{&GameObject::Create("Holder"), nullptr, nullptr, &camera.AddComponent<Camera>()};
        s.cam->layerCullDistances.assign(32, 0);
        s.cam->layerCullDistances[5] = 5;  // nearer than the cube ahead
        GameObject& go = GameObject::Create("Cube");
        go.transform().SetParent(&s.holder->transform(), false);
        go.transform().SetPosition(c.at);
        go.SetLayer(c.layer);
        s.filter = &go.AddComponent<MeshFilter>();
        s.filter->sharedMesh = moved(0);  // a mesh of its own
        s.cube = &go.AddComponent<MeshRenderer>();
        Ref<MeshRenderer> cube(*s.cube);
        Ref<VisibilityProbe> probe(go.AddComponent<VisibilityProbe>());
        for (int i = 0; i < 60; ++i) game.Frame();
        ASSERT_EQ(RenderSystem::Get().stillCount(), 1u) << "the still cube is in the grid";
        ASSERT_EQ(s.cube->isVisible(), !c.visibleAfter);
        c.change(s);
        game.Frame();
        MeshRenderer* now = cube.get();
        EXPECT_EQ(now && now->isVisible(), c.visibleAfter);
        if (now && now->isActiveAndEnabled()) {
            EXPECT_EQ(probe.get()->shown + probe.get()->hidden, c.visibleAfter ? 1 : 2) << "one hook";
        }
        // Kept still again as it is now, it joins the grid again and stays as it is.
        for (int i = 0; i < 60; ++i) game.Frame();
        EXPECT_EQ(now && now->isVisible(), c.visibleAfter);
        if (!now || !now->isActiveAndEnabled()) {
            EXPECT_EQ(RenderSystem::Get().stillCount(), 0u);
        }
    }
}

}  // namespace

/// Writes its object's name and + or - to a shared log as its renderer is shown and hidden.
class VisibilityLog : public Component {
public:
    std::vector<std::string>* log = nullptr;

private:
    void OnBecameVisible() override {
        if (log) log->push_back(gameObject().name() + "+");
    }
    void OnBecameInvisible() override {
        if (log) log->push_back(gameObject().name() + "-");
    }
};
CT_COMPONENT(VisibilityLog);

namespace {

TEST_F(RenderTest, VisibilityIsToldInTheRenderersOrderThroughEveryChange) {
    // The pass tells the renderers that were shown and are seen no more, and those seen that were not
    // shown: in the order the renderers were enabled in, whatever order they moved in, and never one
    // that has gone.
    MakeCamera();
    std::vector<std::string> log;
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 5; ++i) {
        cubes.push_back(&MakeCube({i * 1.5f - 3, 0, 0}, nullptr, "c" + std::to_string(i)));
        cubes.back()->gameObject().AddComponent<VisibilityLog>().log = &log;
    }
    auto move = [&](int i, float z) {
        vec3 p = cubes[i]->transform().position();
        cubes[i]->transform().SetPosition({p.x, p.y, z});
    };
    auto frame = [&] {
        log.clear();
        game.Frame();
        size_t visible = 0;
        for (const Renderer* r : RenderSystem::Get().renderers()) visible += r->isVisible();
        EXPECT_EQ(RenderSystem::Get().shownCount(), visible)
            << "the list of visible ones holds them all, once";
        std::string all;
        for (const std::string& e : log) all += e + " ";
        return all;
    };
    EXPECT_EQ(frame(), "c0+ c1+ c2+ c3+ c4+ ");
    move(3, -30);
    move(1, -30);
    EXPECT_EQ(frame(), "c1- c3- ");
    move(3, 0);
    move(1, 0);
    EXPECT_EQ(frame(), "c1+ c3+ ");
    EXPECT_EQ(frame(), "");
    cubes[2]->SetEnabled(false);
    EXPECT_EQ(log, std::vector<std::string>{"c2-"}) << "hidden as it is disabled";
    EXPECT_EQ(frame(), "");
    cubes[2]->SetEnabled(true);
    EXPECT_EQ(frame(), "c2+ ") << "shown again once enabled in view";
    Object::DestroyImmediate(&cubes[0]->gameObject());
    EXPECT_EQ(frame(), "");
    for (int i = 1; i < 5; ++i) move(i, -30);
    // c2, enabled again, comes last.
    EXPECT_EQ(frame(), "c1- c3- c4- c2- ") << "the one destroyed while shown is not told";
    for (int i = 4; i >= 1; --i) move(i, 0);
    EXPECT_EQ(frame(), "c1+ c3+ c4+ c2+ ");
    // The log goes with the test: the cubes go first.
    for (int i = 1; i < 5; ++i) Object::DestroyImmediate(&cubes[i]->gameObject());
}

}  // namespace

/// Runs a step of the test when its object's renderer is shown.
class ShownHook : public Component {
public:
    std::function<void()> run;

private:
    void OnBecameVisible() override {
        if (run) run();
    }
};
CT_COMPONENT(ShownHook);

namespace {

TEST_F(RenderTest, AHookOfTheVisibilityPassSeesLaterChangesOfThatPassUndoneWithTheRenderersItTookAway) {
    // c0, c1 and c2 come into view in one pass; c0's hook takes c2 away before c2 is told. Only a
    // renderer that is still enabled when its turn comes is told and listed, whatever the hook did.
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> hook;
        const char* told;
        bool c2Visible;
    };
    const Case cases[] = {
        {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }, "c0+ c1+ ", false},
        {"its object made inactive", [](MeshRenderer& r) { r.gameObject().SetActive(false); }, "c0+ c1+ ",
         false},
        {"destroyed at once", [](MeshRenderer& r) { Object::DestroyImmediate(&r.gameObject()); }, "c0+ c1+ ",
         false},
        {"disabled and enabled again",
         [](MeshRenderer& r) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         "c0+ c1+ c2+ ", true},
    };
    Camera& cam = MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam.transform().SetPosition({0, 0, -10});
        std::vector<std::string> log;
        std::vector<Ref<MeshRenderer>> cubes;
        for (int i = 0; i < 3; ++i) {
            MeshRenderer& r = MakeCube({i * 1.5f - 1.5f, 0, 0}, nullptr, "c" + std::to_string(i));
            r.gameObject().AddComponent<VisibilityLog>().log = &log;
            cubes.emplace_back(&r);
        }
        cubes[0]->gameObject().AddComponent<ShownHook>().run = [&] {
            if (MeshRenderer* r = cubes[2].get()) c.hook(*r);
        };
        game.Frame();
        std::string all;
        for (const std::string& e : log) all += e + " ";
        EXPECT_EQ(all, c.told);
        MeshRenderer* c2 = cubes[2].get();
        EXPECT_EQ(c2 && c2->isVisible(), c.c2Visible);
        size_t visible = 0;
        for (const Renderer* r : RenderSystem::Get().renderers()) visible += r->isVisible();
        EXPECT_EQ(visible, c.c2Visible ? 3u : 2u);
        EXPECT_EQ(RenderSystem::Get().shownCount(), visible) << "the list of visible ones holds them all";
        // Everything out of view: each shown one is told once, and nothing else.
        log.clear();
        cam.transform().SetPosition({0, 0, 30});
        game.Frame();
        all.clear();
        for (const std::string& e : log) all += e + " ";
        EXPECT_EQ(all, c.c2Visible ? "c0- c1- c2- " : "c0- c1- ");
        EXPECT_EQ(RenderSystem::Get().shownCount(), 0u);
        for (const Ref<MeshRenderer>& r : cubes)
            if (r) Object::DestroyImmediate(&r->gameObject());
    }
}

TEST_F(RenderTest, ARendererSeesItsMeshFilterGoAndAnotherCome) {
    // The renderer keeps the filter it found; a filter destroyed, or one added later, must still show.
    MakeCamera();
    MeshRenderer& cube = MakeCube({0, 0, 0});
    game.Frame();
    ASSERT_TRUE(cube.isVisible());
    MeshFilter* filter = cube.GetComponent<MeshFilter>();
    Object::DestroyImmediate(filter);
    EXPECT_EQ(cube.DrawnMesh(), nullptr);
    game.Frame();
    EXPECT_FALSE(cube.isVisible());

    auto& other = cube.gameObject().AddComponent<MeshFilter>();
    other.sharedMesh = RenderAssets::Get().LoadMesh("builtin/cube");
    EXPECT_EQ(cube.DrawnMesh(), other.sharedMesh);
    game.Frame();
    EXPECT_TRUE(cube.isVisible());
}

TEST_F(RenderTest, ShapesFaceOutwardAndRecipesReportWhereTheyAreWrong) {
    const char* shapes[] = {
        R"({"shape": "box", "size": [1, 2, 3]})",
        R"({"shape": "roundedBox", "size": [2, 1, 1], "radius": 0.3, "segments": 3})",
        R"({"shape": "cylinder", "radius": 0.5, "height": 2})",
        R"({"shape": "cone", "radius": 1, "height": 2, "segments": 7})",
        R"({"shape": "sphere", "radius": 1, "segments": 9, "rings": 6})",
        R"({"shape": "extrusion", "points": [[0, 0], [2, 0], [2, 2], [1, 1], [0, 2]], "depth": 1})",
    };
    for (const char* shape : shapes) {
        ReadContext ctx;
        auto model = BuildModel(Json::parse(std::string(R"({"shapes": [)") + shape + "]}"), ctx);
        ASSERT_TRUE(ctx.errors.empty()) << shape << ": " << ctx.errors[0].ToText();
        ASSERT_TRUE(model->mesh) << shape;
        const Mesh& m = *model->mesh;
        const vec3 centre = m.bounds().center;
        const auto tris = m.triangles();
        ASSERT_GT(tris.size(), 0u);
        for (size_t i = 0; i < tris.size(); i += 3) {
            vec3 a = m.vertices()[tris[i]], b = m.vertices()[tris[i + 1]], c = m.vertices()[tris[i + 2]];
            vec3 front = glm::cross(b - a, c - a);
            EXPECT_GT(glm::dot(front, m.normals()[tris[i]]), 0) << shape;
            // Convex shapes: every front faces away from the middle (the extrusion's notch is not).
            if (std::string(shape).find("extrusion") == std::string::npos) {
                EXPECT_GT(glm::dot(front, (a + b + c) / 3.f - centre), 0) << shape;
            }
        }
    }
    ReadContext ctx;
    ctx.file = "models/bad.json";
    BuildModel(
        Json::parse(
            R"({"parts": [{"name": "A", "shapes": [{"shape": "torus"}, {"shape": "box", "sise": 1}]}]})"),
        ctx);
    ASSERT_EQ(ctx.errors.size(), 2u);
    EXPECT_EQ(ctx.errors[0].ToText(), "models/bad.json: parts[0].shapes[0].shape: unknown shape \"torus\"");
    EXPECT_EQ(ctx.errors[1].place, "parts[0].shapes[1].sise");
}

TEST_F(RenderTest, TheCarModelHasNamedWheelsAndGlass) {
    GameObject& car = GameObject::Create("Car");
    std::string error;
    auto model = RenderAssets::Get().LoadModel("models/car.json", &error);
    ASSERT_TRUE(model) << error;
    Model::Build(car, *model);
    for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        EXPECT_NE(car.transform().Find(wheel), nullptr) << wheel;
    auto materials = car.GetComponent<MeshRenderer>()->DrawnMaterials();
    EXPECT_TRUE(std::any_of(materials.begin(), materials.end(), [](auto& m) { return m->transparent(); }));
}

TEST_F(RenderTest, StaticBatchingMergesColoursIntoOneDrawByLayerAndKeepsThePicture) {
    Camera& cam = MakeCamera({0, 5, -20}, {10, 0, 0});
    cam.clearFlags = ClearFlags::SolidColor;
    // Red and blue differ only in colour: one draw. The lit one and the one on layer 5 draw apart.
    auto red = std::make_shared<Material>("Unlit"), blue = std::make_shared<Material>("Unlit");
    auto lit = std::make_shared<Material>("Lit");
    red->SetColorMain({1, 0, 0});
    blue->SetColorMain({0, 0, 1});
    lit->SetColorMain({0.2f, 0.9f, 0.3f});
    GameObject& root = GameObject::Create("Block");
    for (int i = 0; i < 12; ++i) {
        MeshRenderer& r = MakeCube({i * 1.3f - 7.5f, 0, 0}, i == 10 ? lit : i % 2 ? red : blue);
        r.transform().SetParent(&root.transform());
        r.transform().SetLocalScale(vec3(1 + i * 0.05f));
        if (i == 11) r.gameObject().SetLayer(5);
    }
    std::string error;
    TexturePtr before = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(before) << error;
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 12);
    EXPECT_EQ(StaticBatching::Combine(root), 3);
    TexturePtr after = RenderSystem::Get().Capture();
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 3);
    EXPECT_EQ(Drawn(cam), 3u);
    int differing = 0;
    for (int y = 0; y < before->height(); ++y)
        for (int x = 0; x < before->width(); ++x) {
            Color a = before->GetPixel(x, y), b = after->GetPixel(x, y);
            if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.05f) ++differing;
        }
    EXPECT_LE(differing, 8);
    // The batch of layer 5 keeps that layer's cull distance.
    cam.layerCullDistances.assign(32, 0);
    cam.layerCullDistances[5] = 5;
    EXPECT_EQ(Drawn(cam), 2u);
}

TEST_F(RenderTest, ABatchDrawsItsMembersAsOneMeshForEachMaterialWithTheSamePicture) {
    Camera& cam = MakeCamera({0, 2, -12}, {8, 0, 0});
    cam.clearFlags = ClearFlags::SolidColor;
    // A body of parts in lit colours and glass, one part mirrored, one hanging off a turning joint.
    auto lit = std::make_shared<Material>("Lit"), red = std::make_shared<Material>("Lit");
    auto glass = std::make_shared<Material>("Transparent");
    red->SetColorMain({0.9f, 0.2f, 0.2f});
    glass->SetColorMain({0.3f, 0.5f, 0.9f, 0.6f});
    GameObject& root = GameObject::Create("Body");
    std::vector<Renderer*> parts;
    for (int i = 0; i < 6; ++i) {
        Renderer* r = nullptr;
        if (i == 3) {
            // A limb of a person: its colour is its tint.
            auto& limb = GameObject::Create("Limb").AddComponent<BonePart>();
            limb.size = vec3(1);
            limb.color = {0.9f, 0.4f, 0.1f};
            r = &limb;
        } else {
            r = &MakeCube({}, i == 4 ? glass : i == 2 ? red : lit);
        }
        r->transform().SetParent(&root.transform());
        r->transform().SetLocalPosition({i * 1.4f - 3.5f, 0, 0});
        parts.push_back(r);
    }
    parts[1]->transform().SetLocalScale({-1, 1.5f, 1});
    parts[2]->transform().SetEulerAngles({0, 30, 20});
    GameObject& joint = GameObject::Create("Joint", &parts[5]->transform());
    MeshRenderer& hand = MakeCube({0, 0, 0}, lit, "Hand");
    hand.transform().SetParent(&joint.transform());
    hand.transform().SetLocalPosition({0, 1.2f, 0});
    hand.transform().SetLocalScale(vec3(0.5f));
    std::string error;
    TexturePtr before = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(before) << error;
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 7);

    BatchRenderers(root);
    TexturePtr after = RenderSystem::Get().Capture();
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 2);  // the lit colours folded into one, the glass
    auto differing = [](const TexturePtr& a, const TexturePtr& b) {
        int n = 0;
        for (int y = 0; y < a->height(); ++y)
            for (int x = 0; x < a->width(); ++x) {
                Color p = a->GetPixel(x, y), q = b->GetPixel(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.05f) ++n;
            }
        return n;
    };
    EXPECT_LE(differing(before, after), 8);

    // Still, the mesh is not made again; a turned joint moves the hand in it; a part culled away leaves it.
    const MeshPtr merged = parts[0]->batch->mesh;
    const uint64_t version = merged->version();
    RenderSystem::Get().Capture();
    EXPECT_EQ(merged->version(), version);
    const Bounds still = merged->bounds();
    joint.transform().SetLocalEulerAngles({90, 0, 0});
    RenderSystem::Get().Capture();
    EXPECT_NE(merged->version(), version);
    EXPECT_FALSE(still.Contains(hand.bounds().center));
    EXPECT_TRUE(merged->bounds().Contains(hand.bounds().center));
    parts[0]->SetEnabled(false);
    parts[5]->transform().SetLocalPosition({0, 0, -40});  // behind the camera, with its hand
    RenderSystem::Get().Capture();
    const size_t cube = RenderAssets::Get().LoadMesh("builtin/cube")->vertices().size();
    EXPECT_EQ(merged->vertexCount(), 3 * cube + 24);  // three cubes and the limb
    EXPECT_GT(merged->bounds().min().x, -3.f);
}

TEST_F(RenderTest, ADrawnBatchLetsGoOfItsListsAndIsMadeAgainForADeviceWithoutItsCopy) {
    Camera& cam = MakeCamera({0, 0, -10});
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    auto red = std::make_shared<Material>("Lit"), blue = std::make_shared<Material>("Lit");
    red->SetColorMain({0.9f, 0.2f, 0.2f});
    blue->SetColorMain({0.2f, 0.3f, 0.9f});
    GameObject& root = GameObject::Create("Body");
    for (int i = 0; i < 3; ++i) {
        MeshRenderer& r = MakeCube({}, i == 1 ? blue : red);
        r.transform().SetParent(&root.transform());
        r.transform().SetLocalPosition({i * 1.5f - 1.5f, 0, 0});
    }
    BatchRenderers(root);
    std::string error;
    TexturePtr first = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(first) << error;
    const MeshPtr merged = root.GetComponentInChildren<Renderer>()->batch->mesh;
    ASSERT_TRUE(merged->released()) << "the device holds the copy it draws";
    EXPECT_TRUE(merged->vertices().empty());
    EXPECT_EQ(merged->vertexCount(), 3 * RenderAssets::Get().LoadMesh("builtin/cube")->vertices().size());
    EXPECT_EQ(merged->triangleCount(), 36u);
    const uint64_t version = merged->version();
    TexturePtr again = RenderSystem::Get().Capture();
    EXPECT_EQ(merged->version(), version) << "drawn from the device's copy, not made again";
    // A new device has no copy: the batch is made again for it, and looks the same.
    RenderSystem::Get().SetDevice(nullptr);
    TexturePtr fresh = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_NE(merged->version(), version);
    int lit = 0, differing = 0;
    for (int y = 0; y < first->height(); ++y)
        for (int x = 0; x < first->width(); ++x) {
            const Color a = first->GetPixel(x, y), b = again->GetPixel(x, y), c = fresh->GetPixel(x, y);
            lit += a.r + a.g + a.b > 0.3f;
            differing += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.02f;
            differing += std::fabs(a.r - c.r) + std::fabs(a.g - c.g) + std::fabs(a.b - c.b) > 0.02f;
        }
    EXPECT_GT(lit, 100) << "the cubes are in the picture";
    EXPECT_EQ(differing, 0);
}

TEST_F(RenderTest, ADrawOnlyMeshLetsGoOfItsListsOnceDrawnAndIsStillDrawnAndCulledAsBefore) {
    Camera& cam = MakeCamera({0, 0, -10});
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    MeshRenderer& kept = MakeCube({-1.5f, 0, 0});
    MeshRenderer& dropped = MakeCube({1.5f, 0, 0});
    const MeshPtr plain = std::make_shared<Mesh>(*RenderAssets::Get().LoadMesh("builtin/cube"));
    const MeshPtr drawOnly = std::make_shared<Mesh>(*plain);
    drawOnly->drawOnly = true;
    kept.GetComponent<MeshFilter>()->sharedMesh = plain;
    dropped.GetComponent<MeshFilter>()->sharedMesh = drawOnly;
    // Out of view too: it goes to the device all the same.
    const MeshPtr unseen = std::make_shared<Mesh>(*plain);
    unseen->drawOnly = true;
    MeshRenderer& behind = MakeCube({0, 0, -30});
    behind.GetComponent<MeshFilter>()->sharedMesh = unseen;
    const Bounds bounds = drawOnly->bounds();
    const size_t vertices = drawOnly->vertexCount(), triangles = drawOnly->triangleCount();
    std::string error;
    TexturePtr first = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(first) << error;
    const std::vector<Color> before = first->GetPixels();
    EXPECT_FALSE(plain->released()) << "a mesh that others may read keeps its lists";
    ASSERT_TRUE(drawOnly->released());
    EXPECT_TRUE(unseen->released());
    EXPECT_TRUE(drawOnly->vertices().empty());
    EXPECT_EQ(drawOnly->vertexCount(), vertices);
    EXPECT_EQ(drawOnly->triangleCount(), triangles);
    EXPECT_EQ(drawOnly->bounds().center, bounds.center);
    EXPECT_EQ(drawOnly->bounds().extents, bounds.extents);
    // Later frames draw it from the device's copy: the same picture.
    TexturePtr again = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(again) << error;
    int lit = 0, differing = 0;
    for (int y = 0; y < again->height(); ++y)
        for (int x = 0; x < again->width(); ++x) {
            const Color a = before[static_cast<size_t>(y * again->width() + x)], b = again->GetPixel(x, y);
            lit += x >= again->width() / 2 && a.r + a.g + a.b > 0.3f;
            differing += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.02f;
        }
    EXPECT_GT(lit, 50) << "the cube on the right is in the picture";
    EXPECT_EQ(differing, 0);
    // Its triangles taken out of the device's copy and put back, a few twice: gone, then as before.
    RenderDevice& device = *RenderSystem::Get().device();
    ASSERT_TRUE(device.HideTriangles(*drawOnly, 0, 0, 8));
    ASSERT_TRUE(device.HideTriangles(*drawOnly, 0, 4, 100));
    EXPECT_FALSE(device.HideTriangles(Mesh(*plain), 0, 0, 12)) << "a mesh it holds no copy of";
    TexturePtr hidden = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(hidden) << error;
    int left = 0, right = 0;
    for (int y = 0; y < hidden->height(); ++y)
        for (int x = 0; x < hidden->width(); ++x) {
            const Color c = hidden->GetPixel(x, y);
            (x < hidden->width() / 2 ? left : right) += c.r + c.g + c.b > 0.3f;
        }
    EXPECT_GT(left, 50);
    EXPECT_EQ(right, 0);
    device.ShowTriangles(*drawOnly);
    TexturePtr shown = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(shown) << error;
    differing = 0;
    for (int y = 0; y < shown->height(); ++y)
        for (int x = 0; x < shown->width(); ++x) {
            const Color a = before[static_cast<size_t>(y * shown->width() + x)], b = shown->GetPixel(x, y);
            differing += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.02f;
        }
    EXPECT_EQ(differing, 0);
    // Kept still, both join the grid of still renderers, which culls them by their boxes as before (heard
    // of, so that each pass culls them).
    for (MeshRenderer* r : {&kept, &dropped, &behind}) r->gameObject().AddComponent<VisibilityProbe>();
    for (int i = 0; i < 60; ++i) game.Frame();
    EXPECT_EQ(RenderSystem::Get().stillCount(), 3u);
    EXPECT_TRUE(dropped.isVisible());
    cam.transform().SetEulerAngles({0, 180, 0});
    game.Frame();
    EXPECT_FALSE(dropped.isVisible());
}

TEST_F(RenderTest, PartsOfOneShapeShareAMeshAndEachKeepsItsOwnColour) {
    Camera& cam = MakeCamera({0, 0, -10});
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    // Two limbs of one shape, one red and one blue, drawn on their own; a third of another size.
    auto limb = [](vec3 at, vec3 size, Color color) -> BonePart& {
        auto& part = GameObject::Create("Limb").AddComponent<BonePart>();
        part.transform().SetPosition(at);
        part.size = size;
        part.color = color;
        return part;
    };
    BonePart& red = limb({-3, 0, 0}, vec3(2), {0.9f, 0.1f, 0.1f});
    BonePart& blue = limb({3, 0, 0}, vec3(2), {0.1f, 0.1f, 0.9f});
    BonePart& small = limb({0, 3, 0}, vec3(1), {0.9f, 0.9f, 0.9f});
    EXPECT_EQ(red.DrawnMesh(), blue.DrawnMesh());
    EXPECT_NE(red.DrawnMesh(), small.DrawnMesh());
    std::string error;
    TexturePtr shot = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(shot) << error;
    auto at = [&](vec3 p) {
        const vec3 s = cam.WorldToScreenPoint(p);
        return shot->GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // The shared mesh carries no colour: each is drawn in its own.
    const Color r = at({-3, 0, -1}), b = at({3, 0, -1});
    EXPECT_GT(r.r, 2 * r.b) << "the red limb is red";
    EXPECT_GT(b.b, 2 * b.r) << "the blue limb is blue";

    // A limb that changes its shape takes another mesh; the one it shared stays as it was.
    const MeshPtr shared = blue.DrawnMesh();
    const std::vector<vec3> vertices = shared->vertices();
    const uint64_t version = shared->version();
    red.size = vec3(1);
    EXPECT_EQ(red.DrawnMesh(), small.DrawnMesh());
    EXPECT_EQ(blue.DrawnMesh(), shared);
    EXPECT_EQ(shared->version(), version);
    EXPECT_EQ(shared->vertices(), vertices);
    // Back in its old shape, it shares the old mesh again; a change of taper alone is a change too.
    red.size = vec3(2);
    EXPECT_EQ(red.DrawnMesh(), shared);
    red.taper = 0.5f;
    EXPECT_NE(red.DrawnMesh(), shared);
    for (vec3 v : red.DrawnMesh()->vertices()) EXPECT_FLOAT_EQ(std::fabs(v.x), v.y < 0 ? 0.5f : 1.f);
}

TEST_F(RenderTest, TheDevicesWarmUpLeavesNoMeshOrTextureBehind) {
    std::string error;
    ASSERT_TRUE(RenderSystem::Get().EnsureDevice(&error)) << error;
    auto* device = dynamic_cast<GlDevice*>(RenderSystem::Get().device());
    ASSERT_TRUE(device);
    EXPECT_EQ(device->held(), 0u);
}

// When frames are drawn, a scene is drawn once, unshown, as its load ends: its frames then hand the
// device nothing new, yet look as they do when drawn first there, and its renderers hear that they
// became visible in its first frame, not at the load, before their objects' first hooks. What a
// listener of the load made after the renderer's own (a panel with a picture and a text, a black fade
// over the whole screen) is drawn ahead too, and so is the world under the fade: the first frame after
// the fade is gone has nothing to hand over either.
TEST(RenderAhead, ALoadedSceneIsDrawnAtItsEndSoThatItsFirstFrameHandsTheDeviceNothingAndLooksTheSame) {
    TempAssets files{{{"scenes/build.json", R"({ "scenes": ["Yard"] })"}, {"scenes/Yard.json", R"({
        "objects": [
            { "name": "Camera", "position": [0, 2, -8], "rotation": [10, 0, 0],
              "components": [ { "type": "Camera" } ] },
            { "name": "Sun", "rotation": [50, -30, 0],
              "components": [ { "type": "Light", "lightType": "Directional" } ] },
            { "name": "Ground", "scale": [4, 1, 4], "components": [ { "type": "MeshFilter", "mesh": "builtin/plane" },
                { "type": "MeshRenderer", "materials": [ { "shader": "Lit", "_Color": "#8DBE6A" } ] } ] },
            { "name": "Shed", "children": [
                { "name": "Wall", "position": [-1, 1, 2], "components": [ { "type": "MeshFilter", "mesh": "builtin/cube" },
                    { "type": "MeshRenderer", "materials": [ { "shader": "Lit", "_Color": "#C04030" } ] } ] },
                { "name": "Roof", "position": [1, 1, 2], "components": [ { "type": "MeshFilter", "mesh": "builtin/sphere" },
                    { "type": "MeshRenderer", "materials": [ { "shader": "Lit", "_Color": "#3050C0" } ] } ] } ] }
        ]
    })"}}};
    TexturePtr pictures[2];
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "frames drawn" : "frames not drawn");
        TestApp game(files.root);
        InstallRenderBackend(game.app);
        InstallFreeTypeFonts();
        Screen::SetSize(320, 180);
        RenderSystem& rs = RenderSystem::Get();
        std::string error;
        ASSERT_TRUE(rs.EnsureDevice(&error)) << error;
        const auto& device = dynamic_cast<const GlDevice&>(*rs.device());
        rs.drawWithoutDisplay = ahead;
        VisibilityProbe* probe = nullptr;
        SceneManager::OnSceneLoaded([&](Scene&, LoadMode) {
            probe = &GameObject::Find("Ground")->AddComponent<VisibilityProbe>();
            BatchRenderers(*GameObject::Find("Shed"));
            GameObject& canvas = GameObject::Create("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            GameObject& badge = GameObject::Create("Badge", &canvas.transform());
            badge.AddComponent<RectTransform>().SetSizeDelta({90, 40});
            badge.AddComponent<Image>().sprite = Sprites::Load("builtin/rounded");
            GameObject& label = GameObject::Create("Label", &canvas.transform());
            label.AddComponent<RectTransform>().SetSizeDelta({90, 40});
            label.AddComponent<Text>().text = "Ready 42";
            GameObject& fade = GameObject::Create("Fade", &canvas.transform());
            auto& cover = fade.AddComponent<RectTransform>();
            cover.SetAnchorMin(vec2(0));
            cover.SetAnchorMax(vec2(1));
            cover.SetSizeDelta(vec2(0));
            fade.AddComponent<Image>().color = Color::Black();
        });
        ASSERT_TRUE(SceneManager::LoadSceneNow("Yard"));
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->shown, 0) << "nothing is told at the load";
        const size_t uploads = device.uploads();
        game.Frame();
        EXPECT_EQ(probe->shown, 1);
        EXPECT_TRUE(probe->GetComponent<Renderer>()->isVisible());
        GameObject::Find("Canvas/Fade")->SetActive(false);
        game.Frame();
        pictures[ahead] = rs.Capture(&error);
        ASSERT_TRUE(pictures[ahead]) << error;
        if (ahead)
            EXPECT_EQ(device.uploads(), uploads) << "all was handed over at the load";
        else
            EXPECT_GT(device.uploads(), uploads + 3) << "the first draw hands over the meshes and pictures";
    }
    ASSERT_EQ(pictures[0]->byteSize(), pictures[1]->byteSize());
    EXPECT_EQ(std::memcmp(pictures[0]->data(), pictures[1]->data(), pictures[0]->byteSize()), 0);
}

TEST_F(RenderTest, TheGlObjectsOfMeshesThatAreGoneAreDeletedSoonAlsoWhenFramesAreFew) {
    MakeCamera();
    std::string error;
    ASSERT_TRUE(RenderSystem::Get().Capture(&error)) << error;
    auto* device = dynamic_cast<GlDevice*>(RenderSystem::Get().device());
    ASSERT_TRUE(device);
    const size_t before = device->held();
    // Three scenes' worth of meshes, made, drawn once and dropped, with a picture now and then only.
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 600; ++i) {
            MeshRenderer& r = MakeCube({(i % 30) * 0.3f - 4.5f, (i / 30) * 0.2f - 2, 2});
            MeshFilter& filter = *r.GetComponent<MeshFilter>();
            filter.sharedMesh = std::make_shared<Mesh>(*filter.sharedMesh);  // a mesh of its own
            made.push_back(&r.gameObject());
        }
        ASSERT_TRUE(RenderSystem::Get().Capture());
        for (GameObject* go : made) Object::DestroyImmediate(go);
    }
    RenderSystem::Get().Capture();
    RenderSystem::Get().Capture();
    EXPECT_LT(device->held(), before + 300);
}

TEST_F(RenderTest, LargePicturesThatAreGoneAreDeletedSoonAlsoWhenTheyAreFewAndFramesAreFewer) {
    MakeCamera();
    MeshRenderer& cube = MakeCube({0, 0, 2});
    std::string error;
    ASSERT_TRUE(RenderSystem::Get().Capture(&error)) << error;
    auto* device = dynamic_cast<GlDevice*>(RenderSystem::Get().device());
    ASSERT_TRUE(device);
    const size_t before = device->held();
    // A large picture a time, drawn once and dropped: far too few to count, some 4 MB each.
    for (int round = 0; round < 24; ++round) {
        auto material = std::make_shared<Material>("Unlit");
        material->SetMainTexture(std::make_shared<Texture>(1024, 1024, Color::White()));
        cube.sharedMaterials = {material};
        ASSERT_TRUE(RenderSystem::Get().Capture());
    }
    cube.sharedMaterials = {};
    RenderSystem::Get().Capture();
    EXPECT_LT(device->held(), before + 6) << "at most 16 MB of them wait for a sweep";
}

TEST_F(RenderTest, APointLightAddsItsShareOnlyWhereItReaches) {
    Camera& cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetLocalScale(vec3(2));
    ground.AddComponent<MeshFilter>().sharedMesh = RenderAssets::Get().LoadMesh("builtin/plane");
    auto grey = std::make_shared<Material>("Lit");
    grey->SetColorMain({0.5f, 0.5f, 0.5f});
    ground.AddComponent<MeshRenderer>().sharedMaterials = {grey};
    const vec3 lit = cam.WorldToScreenPoint({-3, 0, 0}), unlit = cam.WorldToScreenPoint({3, 0, 1});
    auto at = [](const TexturePtr& t, vec3 p) {
        return t->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    TexturePtr before = RenderSystem::Get().Capture();
    ASSERT_TRUE(before);
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 1);

    GameObject& lamp = GameObject::Create("Lamp");
    lamp.transform().SetPosition({-3, 0.5f, 0});
    Light& light = lamp.AddComponent<Light>();
    light.color = {1, 0.2f, 0.2f};
    light.range = 2.5f;
    TexturePtr after = RenderSystem::Get().Capture();
    EXPECT_EQ(RenderSystem::Get().stats().drawCalls, 2);  // the ground, then the lamp's share on it
    EXPECT_GT(at(after, lit).r - at(before, lit).r, 0.2f);
    EXPECT_LT(at(after, lit).g - at(before, lit).g, 0.1f);
    EXPECT_EQ(at(after, unlit), at(before, unlit));
}

TEST_F(RenderTest, FramesReadBackAtTheScreenSizeAndOffScreenCamerasFillTheirTexture) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    std::string error;
    TexturePtr frame = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(frame) << error;
    EXPECT_EQ(frame->width(), 160);
    EXPECT_EQ(frame->height(), 90);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{159, 89}, std::pair{80, 45}}) {
        Color c = frame->GetPixel(x, y);
        EXPECT_NEAR(c.r, 0.2f, 0.01f);
        EXPECT_NEAR(c.g, 0.4f, 0.01f);
        EXPECT_NEAR(c.b, 0.6f, 0.01f);
    }
    // A white unlit cube ahead: white in the middle. Bottom-left origin: a cube below the middle
    // shows in the lower rows.
    auto white = std::make_shared<Material>("Unlit");
    MakeCube({0, -2.5f, 0}, white);
    Screen::SetSize(64, 64);
    frame = RenderSystem::Get().Capture();
    ASSERT_EQ(frame->width(), 64);
    EXPECT_EQ(frame->GetPixel(32, 16), Color::White());
    EXPECT_NE(frame->GetPixel(32, 48), Color::White());

    auto target = std::make_shared<Texture>(32, 16);
    Camera& offscreen = MakeCamera({0, -2.5f, -3});
    offscreen.targetTexture = target;
    offscreen.clearFlags = ClearFlags::SolidColor;
    offscreen.backgroundColor = {1, 0, 0, 1};
    offscreen.depth = -1;
    frame = RenderSystem::Get().Capture();
    EXPECT_EQ(target->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(target->GetPixel(16, 8), Color::White());
    EXPECT_NEAR(frame->GetPixel(0, 0).b, 0.6f, 0.01f);  // the frame stays the main camera's
}

TEST_F(RenderTest, AFrameReadBackIsTheCallersAloneAndItsPngHoldsThePixelsDrawn) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 1, 1};
    MakeCube({0, -2.5f, 0}, std::make_shared<Material>("Unlit"));  // white, in the lower rows
    std::string error;
    TexturePtr first = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first.use_count(), 1) << "the device keeps nothing of the frame";
    const std::vector<uint8_t> drawn(first->data(), first->data() + first->byteSize());
    cam.backgroundColor = {1, 0, 0, 1};
    TexturePtr second = RenderSystem::Get().Capture();
    EXPECT_EQ(std::vector<uint8_t>(first->data(), first->data() + first->byteSize()), drawn)
        << "a later read leaves the picture held untouched";
    EXPECT_EQ(second->GetPixel(0, 0), Color(1, 0, 0, 1));
    // Written as PNG straight from the frame's rows, the picture comes back the right way up.
    for (const TexturePtr& frame : {first, second}) {
        TexturePtr back = ImageIo::Decode(ImageIo::EncodePng(*frame, &error), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(std::vector<uint8_t>(back->data(), back->data() + back->byteSize()),
                  std::vector<uint8_t>(frame->data(), frame->data() + frame->byteSize()));
    }
    EXPECT_EQ(first->GetPixel(80, 22), Color::White());
    EXPECT_EQ(first->GetPixel(80, 60), Color(0, 0, 1, 1));
}

TEST_F(RenderTest, OneTextureCoordinateAtEveryCornerIsSampledForEachMeshAndCanStartToVary) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 1, 1};
    // Two texels, red on the left and green on the right, sampled as they are.
    auto picture = std::make_shared<Texture>(2, 1);
    picture->filter = Texture::Filter::Point;
    picture->SetPixel(0, 0, {1, 0, 0, 1});
    picture->SetPixel(1, 0, {0, 1, 0, 1});
    picture->Apply();
    auto material = std::make_shared<Material>("Unlit");
    material->SetMainTexture(picture);
    auto cube = [&](float x, vec2 uv) {
        MeshRenderer& r = MakeCube({x, 0, 0}, material);
        r.transform().SetLocalScale(vec3(3));
        MeshFilter& filter = *r.GetComponent<MeshFilter>();
        auto mesh = std::make_shared<Mesh>(*filter.sharedMesh);
        mesh->SetUVs(std::vector<vec2>(mesh->vertices().size(), uv));
        filter.sharedMesh = mesh;
        return mesh;
    };
    // Drawn one after the other, each with its own one coordinate.
    cube(-3, {0.75f, 0.5f});
    MeshPtr right = cube(3, {0.25f, 0.5f});
    auto red = [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
    auto green = [](Color c) { return c.g > 0.9f && c.r < 0.1f && c.b < 0.1f; };
    auto rgb = [](Color c) {
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    };
    std::string error;
    TexturePtr frame = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(frame) << error;
    EXPECT_TRUE(green(frame->GetPixel(52, 45))) << rgb(frame->GetPixel(52, 45));
    EXPECT_TRUE(red(frame->GetPixel(107, 45))) << rgb(frame->GetPixel(107, 45));
    // The right cube's coordinates come to differ across it: its left half red, its right half green.
    std::vector<vec2> uv;
    for (vec3 v : right->vertices()) uv.push_back({v.x < 0 ? 0.25f : 0.75f, 0.5f});
    right->SetUVs(std::move(uv));
    frame = RenderSystem::Get().Capture();
    EXPECT_TRUE(red(frame->GetPixel(99, 45))) << rgb(frame->GetPixel(99, 45));
    EXPECT_TRUE(green(frame->GetPixel(115, 45))) << rgb(frame->GetPixel(115, 45));
    EXPECT_TRUE(green(frame->GetPixel(52, 45))) << rgb(frame->GetPixel(52, 45));
}

TEST_F(RenderTest, FogTurnsWhatLiesBeyondItsEndToItsColour) {
    Camera& cam = MakeCamera({0, 0, -10});
    cam.clearFlags = ClearFlags::SolidColor;
    auto white = std::make_shared<Material>("Unlit");
    MeshRenderer& wall = MakeCube({0, 0, 40}, white);
    wall.transform().SetLocalScale({200, 200, 1});
    RenderSettings& air = RenderSystem::Get().settings;
    air.fog = true;
    air.fogColor = {0.2f, 0.6f, 0.4f, 1};
    struct Case {
        float start, end;
        Color expected;
    } cases[] = {
        {10, 30, {0.2f, 0.6f, 0.4f, 1}},        // the wall, 49.5 m ahead, is past the end
        {60, 90, Color::White()},               // and short of the start
        {29.5f, 69.5f, {0.6f, 0.8f, 0.7f, 1}},  // half way
    };
    for (const Case& c : cases) {
        air.fogStart = c.start;
        air.fogEnd = c.end;
        TexturePtr frame = RenderSystem::Get().Capture();
        ASSERT_TRUE(frame);
        for (auto [x, y] : {std::pair{80, 45}, std::pair{2, 2}}) {
            const Color got = frame->GetPixel(x, y);
            EXPECT_NEAR(got.r, c.expected.r, 0.02f) << c.start << " at " << x;
            EXPECT_NEAR(got.g, c.expected.g, 0.02f) << c.start << " at " << x;
        }
    }
}

/// Two rectangles: a red one clipped to the screen's left half, then a half-clear white one over all.
struct TwoRects : UiSource {
    void FillUi(UiBatch& b) override {
        auto quad = [&](vec2 lo, vec2 hi, Color c) {
            for (vec2 p : {lo, vec2(lo.x, hi.y), hi, lo, hi, vec2(hi.x, lo.y)})
                b.vertices.push_back({p, {0, 0}, c});
        };
        const float w = static_cast<float>(b.screenWidth), h = static_cast<float>(b.screenHeight);
        quad({0, 0}, {w, h / 2}, {1, 0, 0, 1});
        b.calls.push_back({nullptr, vec4(0, 0, w / 2, h), 0, 6});
        quad({0, h / 2}, {w, h}, {1, 1, 1, 0.5f});
        b.calls.push_back({nullptr, std::nullopt, 6, 6});
    }
};

TEST_F(RenderTest, TheUiIsDrawnOverTheSceneWithClipsAndBlending) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    TwoRects rects;
    game.app.Get<UiSources>().Add(&rects);
    TexturePtr frame = RenderSystem::Get().Capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(10, 10), Color(1, 0, 0, 1));  // bottom left: red, inside the clip
    EXPECT_EQ(frame->GetPixel(150, 10), Color::Black());    // bottom right: clipped away
    EXPECT_NEAR(frame->GetPixel(80, 80).r, 0.5f, 0.01f);    // top: half white over black
    game.app.Get<UiSources>().Remove(&rects);
}

/// The whole screen, its left half sampling the picture's left texel and its right half the right one.
struct Stretched : UiSource {
    std::shared_ptr<const Texture> texture;
    bool alpha = false;
    void FillUi(UiBatch& b) override {
        const float w = static_cast<float>(b.screenWidth), h = static_cast<float>(b.screenHeight);
        for (vec2 p : {vec2(0), vec2(0, h), vec2(w, h), vec2(0), vec2(w, h), vec2(w, 0)})
            b.vertices.push_back({p, {p.x / w, 0.5f}, Color::White()});
        b.calls.push_back({texture, std::nullopt, 0, 6, alpha});
    }
};

TEST_F(RenderTest, APictureWhiteButForItsAlphaDrawsAsItIsAndTakesColourFromAChangeOfItsRows) {
    // The device holds such a picture as its alpha alone: what is drawn must not tell.
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    auto picture = std::make_shared<Texture>(2, 1, Color(1, 1, 1, 1));
    picture->filter = Texture::Filter::Point;
    picture->mipmaps = false;
    picture->SetPixel(1, 0, {1, 1, 1, 0.2f});
    picture->Apply();
    Stretched quad;
    quad.texture = picture;
    game.app.Get<UiSources>().Add(&quad);
    for (bool alpha : {false, true}) {
        quad.alpha = alpha;
        TexturePtr frame = RenderSystem::Get().Capture();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetPixel(10, 45), Color::White()) << alpha;
        EXPECT_NEAR(frame->GetPixel(150, 45).r, 0.2f, 0.01f) << alpha;
        EXPECT_NEAR(frame->GetPixel(150, 45).g, 0.2f, 0.01f) << alpha;
    }
    // A colour comes in by a change of rows (as a glyph comes into an atlas): it is drawn in colour.
    quad.alpha = false;
    picture->SetPixel(1, 0, {1, 0, 0, 1});
    picture->ApplyRows(0, 1);
    TexturePtr frame = RenderSystem::Get().Capture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(150, 45), Color(1, 0, 0, 1));
    EXPECT_EQ(frame->GetPixel(10, 45), Color::White());
    // And white again, wholly: the alpha alone once more.
    picture->SetPixel(1, 0, {1, 1, 1, 0.2f});
    picture->Apply();
    frame = RenderSystem::Get().Capture();
    EXPECT_NEAR(frame->GetPixel(150, 45).g, 0.2f, 0.01f);
    EXPECT_NEAR(frame->GetPixel(150, 45).b, 0.2f, 0.01f);
    game.app.Get<UiSources>().Remove(&quad);
}

TEST_F(RenderTest, APictureThatCanBeReadAgainLetsGoOfItsPixelsOnceDrawnAndNothingTells) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    auto original = [] {
        auto t = std::make_shared<Texture>(2, 1, Color(1, 0, 0, 1));
        t->SetPixel(1, 0, {0, 1, 0, 1});
        return t;
    };
    int reads = 0;
    auto picture = original();
    picture->filter = Texture::Filter::Point;
    picture->SetSource([&] { return ++reads, original(); });
    Stretched quad;
    quad.texture = picture;
    game.app.Get<UiSources>().Add(&quad);
    auto drawn = [&] {
        TexturePtr frame = RenderSystem::Get().Capture();
        return std::pair(frame->GetPixel(10, 45), frame->GetPixel(150, 45));
    };
    EXPECT_EQ(drawn(), std::pair(Color(1, 0, 0, 1), Color(0, 1, 0, 1)));
    EXPECT_FALSE(picture->pixelsHeld()) << "the device holds the copy";
    EXPECT_EQ(reads, 0);
    // Asked for, the pixels come back as they were, read once; drawing again reads nothing.
    EXPECT_EQ(picture->GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(picture->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(drawn(), std::pair(Color(1, 0, 0, 1), Color(0, 1, 0, 1)));
    EXPECT_TRUE(picture->pixelsHeld()) << "nothing new was uploaded";
    // A change in memory makes the picture its own: its source is forgotten and its pixels stay.
    picture->SetPixel(0, 0, Color::White());
    picture->Apply();
    EXPECT_FALSE(picture->hasSource());
    EXPECT_EQ(drawn(), std::pair(Color::White(), Color(0, 1, 0, 1)));
    EXPECT_TRUE(picture->pixelsHeld());
    EXPECT_EQ(picture->GetPixel(0, 0), Color::White());
    EXPECT_EQ(reads, 1);
    // A copy has all the pixels, and a source that gives another size leaves the picture clear.
    auto wrong = original();
    wrong->SetSource([] { return std::make_shared<Texture>(3, 1, Color::White()); });
    ASSERT_TRUE(wrong->ReleasePixels());
    EXPECT_EQ(wrong->byteSize(), 8u);
    EXPECT_EQ(Texture(*wrong).GetPixel(1, 0), Color::Clear());
    auto kept = original();
    kept->SetSource(original);
    ASSERT_TRUE(kept->ReleasePixels());
    EXPECT_EQ(Texture(*kept).GetPixels(), original()->GetPixels());
    EXPECT_FALSE(Texture(2, 1).ReleasePixels()) << "a picture made in memory has nowhere to be read again";
    game.app.Get<UiSources>().Remove(&quad);
}

/// A rectangle over the screen as two triangles, in one draw call; `cut` leaves the second triangle
/// across the other diagonal, so that a quarter of the screen stays open.
struct Cover : UiSource {
    Color color{0, 0, 1, 1};
    vec2 lo{0}, hiInset{0};
    std::optional<vec4> clip;
    std::shared_ptr<const Texture> texture;
    bool cut = false;
    void FillUi(UiBatch& b) override {
        const vec2 hi = vec2(static_cast<float>(b.screenWidth), static_cast<float>(b.screenHeight)) - hiInset;
        const vec2 tl(lo.x, hi.y), br(hi.x, lo.y);
        for (vec2 p : {lo, tl, hi, lo, hi, br}) b.vertices.push_back({p, {0, 0}, color});
        if (cut) b.vertices[b.vertices.size() - 3].position = tl;  // lo, hi, br becomes tl, hi, br
        b.calls.push_back({texture, clip, static_cast<uint32_t>(b.vertices.size() - 6), 6});
    }
};

TEST_F(RenderTest, AnOpaqueRectangleOverTheWholeScreenHidesTheViewsWhichStillSeeWhatTheySee) {
    Camera& cam = MakeCamera();
    cam.clearFlags = ClearFlags::SolidColor;
    cam.backgroundColor = Color::Black();
    MeshRenderer& cube = MakeCube({0, 0, 0});
    auto& probe = cube.gameObject().AddComponent<VisibilityProbe>();
    auto white = std::make_shared<Texture>(4, 4, Color::White());
    auto holed = std::make_shared<Texture>(4, 4, Color::White());
    holed->SetPixel(1, 2, Color(1, 1, 1, 0.5f));
    struct Case {
        const char* what;
        bool hides;
        std::function<void(Cover&)> set;
    } cases[] = {
        {"plain", true, [](Cover&) {}},
        {"opaque picture", true, [&](Cover& c) { c.texture = white; }},
        {"clip beyond the screen", true, [](Cover& c) { c.clip = vec4(-5, -5, 500, 500); }},
        {"not quite opaque", false, [](Cover& c) { c.color.a = 0.99f; }},
        {"picture with a clear texel", false, [&](Cover& c) { c.texture = holed; }},
        {"clipped to half", false, [](Cover& c) { c.clip = vec4(0, 0, 80, 90); }},
        {"a pixel short", false, [](Cover& c) { c.hiInset = vec2(1, 0); }},
        {"a corner open", false, [](Cover& c) { c.cut = true; }},
    };
    for (const Case& c : cases) {
        Cover cover;
        c.set(cover);
        game.app.Get<UiSources>().Add(&cover);
        TexturePtr frame = RenderSystem::Get().Capture();
        ASSERT_TRUE(frame);
        EXPECT_EQ(RenderSystem::Get().stats().drawCalls == 0, c.hides) << c.what;
        EXPECT_TRUE(cube.isVisible()) << c.what;
        if (c.hides) {
            EXPECT_EQ(frame->GetPixel(80, 45), Color(0, 0, 1, 1)) << c.what;
        }
        game.app.Get<UiSources>().Remove(&cover);
    }
    // Seen from the first frame on, hidden or not: the hook came once.
    EXPECT_EQ(probe.shown, 1);
    EXPECT_EQ(probe.hidden, 0);
    // Turned away under the cover, the cube is no longer seen.
    Cover cover;
    game.app.Get<UiSources>().Add(&cover);
    cam.transform().SetEulerAngles({0, 180, 0});
    ASSERT_TRUE(RenderSystem::Get().Capture());
    EXPECT_FALSE(cube.isVisible());
    EXPECT_EQ(probe.hidden, 1);
    game.app.Get<UiSources>().Remove(&cover);
}

TEST_F(RenderTest, PicturesRoundTripAndBadOnesAreErrors) {
    Texture t(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) t.SetPixel(x, y, Color(x / 6.f, y / 4.f, 0.5f, (x + y) % 2 ? 1.f : 0.5f));
    std::string error;
    auto png = ImageIo::EncodePng(t, &error);
    ASSERT_FALSE(png.empty()) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(ImageIo::ReadSize(png, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    TexturePtr back = ImageIo::Decode(png, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(std::vector<uint8_t>(back->data(), back->data() + back->byteSize()),
              std::vector<uint8_t>(t.data(), t.data() + t.byteSize()));

    Texture big(64, 32, Color(0.8f, 0.3f, 0.1f));
    auto jpeg = ImageIo::EncodeJpeg(big, 90, &error);
    ASSERT_FALSE(jpeg.empty()) << error;
    back = ImageIo::Decode(jpeg, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 64);
    EXPECT_NEAR(back->GetPixel(10, 10).r, 0.8f, 0.03f);
    EXPECT_LT(ImageIo::EncodeJpeg(big, 10).size(), ImageIo::EncodeJpeg(big, 100).size());

    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="0" y="5" width="10" height="5" fill="#00ff00"/></svg>)";
    TexturePtr drawn = ImageIo::DecodeSvg(std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()),
                                          40, 20, &error);
    ASSERT_TRUE(drawn) << error;
    EXPECT_EQ(drawn->width(), 40);
    EXPECT_EQ(drawn->height(), 20);
    EXPECT_NEAR(drawn->GetPixel(20, 2).g, 1, 0.01f);  // the rectangle is the picture's lower half
    EXPECT_NEAR(drawn->GetPixel(20, 17).a, 0, 0.01f);

    // A header that claims a huge picture is refused before anything is decoded; damage is an error.
    auto huge = png;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;  // 100000 wide
    std::vector<uint8_t> truncated(png.begin(), png.begin() + 40), garbage(200, 0x42);
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* says;
    } bad[] = {
        {huge, "too large"}, {truncated, ""}, {garbage, "not a PNG or JPEG"}, {{}, "not a PNG or JPEG"}};
    for (auto& b : bad) {
        error.clear();
        EXPECT_EQ(ImageIo::Decode(b.bytes, &error), nullptr) << b.says;
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
    EXPECT_EQ(ImageIo::DecodeSvg(std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), 100000,
                                 10, &error),
              nullptr);
}

TEST(RenderAssetsPictures, APictureLoadedFromAFileReadsItsPixelsAgainFromThatFile) {
    std::string png;
    {
        TestApp encoder;
        InstallRenderBackend(encoder.app);
        Texture t(3, 2, Color(0, 0, 1, 1));
        t.SetPixel(2, 1, Color(1, 0.5f, 0, 1));
        const std::vector<uint8_t> bytes = ImageIo::EncodePng(t);
        png.assign(bytes.begin(), bytes.end());
    }
    TempAssets files({{"pictures/dot.png", png}});
    TestApp game(files.root);
    InstallRenderBackend(game.app);
    TexturePtr t = RenderAssets::Get().LoadTexture("pictures/dot.png");
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->pixelsHeld()) << "checked, and held only when asked for";
    EXPECT_EQ(t->width(), 3);
    const std::vector<Color> read = t->GetPixels();
    EXPECT_EQ(read[0], Color(0, 0, 1, 1));
    EXPECT_NEAR(t->GetPixel(2, 1).g, 0.5f, 0.01f);
    ASSERT_TRUE(t->ReleasePixels());
    EXPECT_EQ(t->GetPixels(), read);
}

TEST(RenderSceneSettings, AreReadFromTheSceneFile) {
    TempAssets files({{"scenes/Lit.json",
                       R"({"settings": {"fog": true, "fogEnd": 80, "ambient": "#102030"}, "objects": []})"},
                      {"scenes/Plain.json", R"({"objects": []})"}});
    TestApp game(files.root);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Lit"));
    EXPECT_TRUE(RenderSettings::Current().fog);
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEnd, 80);
    EXPECT_NEAR(RenderSettings::Current().ambient.g, 0x20 / 255.f, 1e-6f);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Plain"));
    EXPECT_FALSE(RenderSettings::Current().fog);
}

}  // namespace
}  // namespace ct

namespace ct {
namespace {

TEST(RenderAssetsInSceneData, LoadByPathAndTheAssetCheckNamesWhatIsWrong) {
    TempAssets files({
        {"scenes/Good.json", R"({"objects": [{"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "models/crate.json"},
            {"type": "MeshRenderer", "materials": ["Materials/Shiny", {"shader": "Unlit", "_Color": "#FF000080"}]}]}]})"},
        {"scenes/Bad.json", R"({"objects": [{"name": "Box", "components": [
            {"type": "MeshFilter", "mesh": "models/none.json"},
            {"type": "MeshRenderer", "materials": [{"shader": "Shiny"}, {"_MainTex": "pictures/missing.png"}]}]}]})"},
        {"models/crate.json", R"({"shapes": [{"shape": "box", "size": [1, 1, 1], "color": "#C08040"}]})"},
        {"resources/Materials/Shiny.json", R"({"shader": "Lit", "_Color": "#FFFFFF", "_Glossiness": 0.8})"},
    });
    TestApp game(files.root);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    auto* box = GameObject::Find("Box");
    ASSERT_NE(box, nullptr);
    MeshPtr mesh = box->GetComponent<MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->triangleCount(), 12u);
    EXPECT_EQ(mesh, RenderAssets::Get().LoadMesh("models/crate.json"));  // loaded once, shared
    auto& materials = box->GetComponent<MeshRenderer>()->sharedMaterials;
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_FLOAT_EQ(materials[0]->GetFloat("_Glossiness"), 0.8f);
    EXPECT_TRUE(materials[1]->unlit());
    EXPECT_FALSE(materials[1]->transparent());  // the shader decides blending, not the colour
    EXPECT_NEAR(materials[1]->color().a, 0.5f, 0.01f);
    // Written back by path, or in place.
    Json saved = Prefab::Save(*box);
    EXPECT_EQ(saved["components"][0]["mesh"], "models/crate.json");
    EXPECT_EQ(saved["components"][1]["materials"][0], "Materials/Shiny");
    EXPECT_EQ(saved["components"][1]["materials"][1]["shader"], "Unlit");
    // An object's own copy is a mesh of its own for the renderer too.
    MeshPtr own = box->GetComponent<MeshFilter>()->mesh();
    EXPECT_NE(own, mesh);
    EXPECT_NE(own->id(), mesh->id());
    EXPECT_EQ(own->triangleCount(), 12u);

    std::vector<std::string> found;
    for (auto& e : CheckAllAssets()) found.push_back(e.ToText());
    auto has = [&](const std::string& start) {
        return std::any_of(found.begin(), found.end(), [&](auto& f) { return f.starts_with(start); });
    };
    EXPECT_TRUE(has("scenes/Bad.json: objects[0].components[0].mesh: ")) << testing::PrintToString(found);
    EXPECT_TRUE(
        has("scenes/Bad.json: objects[0].components[1].materials[0].shader: unknown shader \"Shiny\""));
    EXPECT_TRUE(has("scenes/Bad.json: objects[0].components[1].materials[1]._MainTex: pictures/missing.png"));
    EXPECT_FALSE(has("scenes/Good.json"));
}

TEST(TextureRows, OnlyRowChangesSinceAVersionAreToldAndTheyAddUp) {
    Texture t(8, 8);
    const uint64_t start = t.version();
    EXPECT_FALSE(t.RowsChangedSince(start)) << "nothing changed";
    t.ApplyRows(2, 3);
    const uint64_t afterFirst = t.version();
    t.ApplyRows(5, 7);
    EXPECT_EQ(t.RowsChangedSince(start), std::make_optional(std::pair(2, 7)));
    EXPECT_EQ(t.RowsChangedSince(afterFirst), std::make_optional(std::pair(2, 7)));  // covers the later ones
    t.Apply();
    EXPECT_FALSE(t.RowsChangedSince(afterFirst)) << "the whole picture changed";
    const uint64_t whole = t.version();
    t.ApplyRows(0, 1);
    EXPECT_FALSE(t.RowsChangedSince(afterFirst)) << "a whole change lies between";
    EXPECT_EQ(t.RowsChangedSince(whole), std::make_optional(std::pair(0, 1)));
    t.Resize(4, 4);
    EXPECT_FALSE(t.RowsChangedSince(whole));
}

}  // namespace
}  // namespace ct
