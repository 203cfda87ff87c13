// The city: its recipe and road network, the built scene's splines and links, props that fall and
// break, and the minimap.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "backend/render/render_backend.h"
#include "career/traffic/traffic_point_info.h"
#include "openworld/city/city_builder.h"
#include "openworld/city/city_map_picture.h"
#include "openworld/city/city_mesh.h"
#include "openworld/city/city_piece.h"
#include "openworld/city/city_recipe.h"
#include "openworld/minimap/mini_map.h"
#include "openworld/props/break_collision_item.h"
#include "openworld/props/camera_setters.h"
#include "openworld/props/color_animations.h"
#include "openworld/props/lamp.h"
#include "openworld/props/layout_tools.h"
#include "openworld/props/pooled_effects.h"
#include "openworld/traffic/path_system.h"
#include "platform/assets/assets.h"
#include "platform/core/screen.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/object_pool.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/spline/spline.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Works on the shipped recipe rather than on the built scene. Check returns the list of problems
// it finds, so an empty list is what a valid network looks like.
TEST(CityRecipe, TheCityIsLargeWithGroundAtTenAndWaterBelowThree) {
    TestApp t;
    CityRecipe recipe;
    ASSERT_TRUE(CityRecipe::Load("City/City", recipe));
    EXPECT_GE(recipe.size.x, 800);
    EXPECT_GE(recipe.size.y, 800);
    EXPECT_NEAR(recipe.groundHeight, 10, 0.5f);
    EXPECT_LT(recipe.waterHeight, 3);
    const CityLayout layout = CityLayout::Make(recipe);
    EXPECT_TRUE(layout.Check(recipe).empty());
    // The kinds are gathered through the blocks, not from the recipe's district list, so a
    // district that is given no block at all would not count towards the four.
    std::set<DistrictKind> kinds;
    for (const CityBlock& b : layout.blocks)
        kinds.insert(recipe.districts[static_cast<size_t>(b.district)].kind);
    EXPECT_EQ(kinds.size(), 4u) << "downtown, homes, park and docks";
}

// Takes a layout that is valid when made and damages two roads. The messages are then read by
// position, so this also holds Check to reporting road 3 ahead of road 5.
TEST(CityRecipe, CheckFindsABrokenNetwork) {
    TestApp t;
    CityRecipe recipe;
    ASSERT_TRUE(CityRecipe::Load("City/City", recipe));
    CityLayout layout = CityLayout::Make(recipe);
    // A lane that leads nowhere, and one whose link starts somewhere else.
    layout.roads[3].next.clear();
    layout.roads[5].next = {7};
    // Looks for a road that does not start where road 5 ends, so the link is wrong whatever the
    // recipe's numbering. The 7 set above is a placeholder that the first match overwrites.
    for (size_t k = 0; k < layout.roads.size(); ++k)
        if (layout.roads[k].from != layout.roads[5].to) {
            layout.roads[5].next = {static_cast<int>(k)};
            break;
        }
    const auto problems = layout.Check(recipe);
    // Must be an assert, since entries 0 and 1 are read next. More than two problems are allowed,
    // as cutting road 3 loose may upset other checks too.
    ASSERT_GE(problems.size(), 2u);
    EXPECT_NE(problems[0].find("road 3 leads nowhere"), std::string::npos);
    EXPECT_NE(problems[1].find("road 5 links"), std::string::npos);
}

// The recipe holds three separate mistakes: an unknown key, an unknown district kind and a single
// X street. One Load has to report all of them, so it may not stop at the first.
TEST(CityRecipe, ABadRecipeNamesTheFileAndPlace) {
    TempAssets files(std::map<std::string, std::string>{
        {"resources/City/Bad.json",
         R"({ "streetsX": [0], "streetsZ": [0, 100], "districts": [ { "kind": "castle" } ], "colour": 1 })"}});
    TestApp t(files.root);
    CityRecipe recipe;
    std::vector<AssetError> errors;
    EXPECT_FALSE(CityRecipe::Load("City/Bad", recipe, &errors));
    // All messages are joined into one text because neither their order nor the split between
    // errors matters here. The same text is printed when an expectation fails.
    std::string all;
    for (auto& e : errors) all += e.ToText() + "\n";
    EXPECT_NE(all.find("City/Bad"), std::string::npos) << all;
    EXPECT_NE(all.find("colour"), std::string::npos) << all;
    EXPECT_NE(all.find("castle"), std::string::npos) << all;
    EXPECT_NE(all.find("two streets"), std::string::npos) << all;
}

TEST(CityRecipe, AMissingRecipeIsALoggedErrorAndAnEmptyCity) {
    TestApp t;
    GameObject& go = GameObject::Create("City");
    // The object is kept inactive while the component is added, so the recipe name is in place
    // before the builder starts. Activating it is what makes the builder look for the file.
    go.SetActive(false);
    auto& builder = go.AddComponent<CityBuilder>();
    builder.recipe = "City/Nowhere";
    go.SetActive(true);
    EXPECT_EQ(builder.cells(), 0);
    EXPECT_EQ(t.LogCount("City/Nowhere"), 1);
    // A frame is run after the failed load to show that a builder without a city also gets through
    // its regular updates.
    t.Frame();
}

/// The city built once from its recipe, as the lab scene has it.
struct BuiltCity : ::testing::Test {
    // Declared first so that the app exists before SetUp creates objects in it and is torn down
    // after the other members. The builder pointer is a plain one; the scene owns the component.
    TestApp t;
    CityBuilder* builder = nullptr;
    void SetUp() override {
        GameObject& go = GameObject::Create("City");
        builder = &go.AddComponent<CityBuilder>();
    }
    // Collects the splines below a path relative to the city object. A path that does not exist
    // gives an empty list, so callers fail on their size check instead of on a null transform.
    std::vector<Spline*> Splines(const char* path) const {
        Transform* root = builder->transform().Find(path);
        return root ? root->gameObject().GetComponentsInChildren<Spline>() : std::vector<Spline*>{};
    }
};

// Reads the links back from the scene as traffic would find them: the last control point of each
// lane carries a TrafficPointInfo whose entries are first control points of other lanes. They are
// turned into an index graph, which is then walked.
TEST_F(BuiltCity, EveryCarRoadEndsInLinksToTheRoadsThatFollowAndAllAreReachable) {
    const auto lanes = Splines("Roads/CarPath");
    ASSERT_EQ(static_cast<int>(lanes.size()), builder->carRoads());
    ASSERT_GT(lanes.size(), 100u);
    // Maps each spline back to its place in the list. A link to a spline that is absent here, such
    // as a pavement, fails the count check below before the index is used.
    std::map<const Spline*, size_t> index;
    for (size_t k = 0; k < lanes.size(); ++k) index[lanes[k]] = k;
    std::vector<std::vector<size_t>> next(lanes.size());
    for (size_t k = 0; k < lanes.size(); ++k) {
        Spline& lane = *lanes[k];
        ASSERT_GE(lane.controlPointCount(), 2);
        EXPECT_NEAR(lane.GetPosition(0).y, 10, 0.5f);
        auto* info = lane.LastVisibleControlPoint()->GetComponent<TrafficPointInfo>();
        ASSERT_NE(info, nullptr) << lane.name();
        ASSERT_FALSE(info->nextSegments.empty()) << lane.name();
        for (const auto& first : info->nextSegments) {
            // The reference is tested before it is followed, because the next line asks the linked
            // point for its spline.
            ASSERT_TRUE(first);
            Spline* following = first->spline();
            ASSERT_TRUE(index.count(following)) << "a link leaves the car roads";
            EXPECT_EQ(first.get(), following->FirstVisibleControlPoint()) << "links point at a road's start";
            // The following road starts across the junction, not somewhere else in town.
            EXPECT_LT(glm::length(following->GetPosition(0) - lane.GetPosition(1)), 32.f);
            next[k].push_back(index[following]);
        }
    }
    // Flood fill over the links from road 0. A road is marked when it is put on the list, not when
    // it is taken off, so junctions with several ways in do not queue it twice and loops end.
    std::vector<char> seen(lanes.size(), 0);
    std::vector<size_t> todo{0};
    seen[0] = 1;
    while (!todo.empty()) {
        const size_t k = todo.back();
        todo.pop_back();
        for (size_t n : next[k])
            if (!seen[n]) seen[n] = 1, todo.push_back(n);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "every car road can be reached";
}

// On a closed spline positions 0 and 1 are the same point, which the last check measures. The
// height band of 10.0 to 10.4 puts the path at or slightly above ground level 10.
TEST_F(BuiltCity, PavementsAreClosedLoopsOnThePavements) {
    const auto walks = Splines("Roads/WalkPath");
    ASSERT_EQ(static_cast<int>(walks.size()), builder->walks());
    for (Spline* w : walks) {
        EXPECT_TRUE(w->closed);
        EXPECT_GE(w->controlPointCount(), 3);
        EXPECT_NEAR(w->GetPosition(0.5f).y, 10.2f, 0.2f);
        EXPECT_NEAR(glm::length(w->GetPosition(0) - w->GetPosition(1)), 0, 0.01f);
    }
}

// Sorts the enabled renderers by object name into window walls and everything else, then checks
// that material and texture coordinates agree. A plain mesh with one coordinate off kPlain would
// look wrong under the material without the picture.
TEST_F(BuiltCity, TheCityDrawsInFewMergedMeshesAndOnlyWallsWithWindowsSampleThePicture) {
    int renderers = 0, walls = 0;
    for (MeshRenderer* r : builder->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;  // props drawn by their cell
        ++renderers;
        const std::string& name = r->gameObject().name();
        const bool windows = name.starts_with("Walls ");
        walls += windows;
        EXPECT_EQ(r->sharedMaterial(),
                  windows ? CityBuilder::CityMaterial() : CityBuilder::CityPlainMaterial())
            << name;
        // What is drawn without the picture shows its plain white spot only: it looks the same.
        const MeshPtr mesh = r->GetComponent<MeshFilter>()->sharedMesh;
        ASSERT_TRUE(mesh) << name;
        // Stays true while every vertex uses the plain spot. A wall mesh needs at least one vertex
        // elsewhere, and any other mesh needs none.
        bool allPlain = true;
        for (vec2 uv : mesh->uv()) allPlain = allPlain && uv == CityMesh::kPlain;
        EXPECT_EQ(allPlain, !windows) << name;
    }
    EXPECT_GT(walls, 0);
    // The wall meshes are part of cells(), which is why they are subtracted on the next line
    // before the limit for the 100 m cells is applied.
    EXPECT_EQ(renderers, builder->cells() + builder->detailCells() + 2);  // and the island and the sea
    EXPECT_LE(builder->cells() - walls, 110);                             // a mesh for each 100 m cell
    EXPECT_LE(walls, 16);  // and one for the walls of each 3 × 3 cells
    EXPECT_GT(builder->pieces(), 200);
}

// Follows one lamp through its states: asleep, awake but drawn by its batch, hit too slowly,
// knocked loose, and finally removed. The steps build on each other, so their order matters.
TEST_F(BuiltCity, AKnockedLampLeavesItsBatchAndFallsWhenAFastVehicleHitsIt) {
    // The layer needs its name before the hits below, since the car is put on layer 8 to count as
    // a vehicle.
    LayerMask::SetLayerName(8, "Vehicle");
    Transform* props = builder->transform().Find("Props");
    ASSERT_NE(props, nullptr);
    // The true argument includes inactive objects. Without a focus the lamps are asleep and would
    // otherwise not be found.
    const auto lamps = props->gameObject().GetComponentsInChildren<lamp>(true);
    ASSERT_FALSE(lamps.empty());
    GameObject* lampObject = &lamps.front()->gameObject();
    EXPECT_FALSE(lampObject->activeInHierarchy()) << "props sleep far from the focus";
    GameObject& focus = GameObject::Create("Focus");
    // The focus is placed on the lamp itself, and the builder needs a frame to notice it and wake
    // the props around it.
    focus.transform().SetPosition(lampObject->transform().position());
    builder->focus = focus.transform();
    t.Frame();
    ASSERT_TRUE(lampObject->activeInHierarchy()) << "and wake near it";
    auto* piece = lampObject->GetComponent<CityPiece>();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->batch);
    // Sums the area of the lamp's share of the batch, the triangles from firstTriangle up to but
    // not including lastTriangle. The cross product's length is twice the real area, which is fine
    // because the sum is compared with zero only. Triangles collapsed to a point or line add
    // nothing.
    auto triangleArea = [&] {
        const auto& tris = piece->batch->GetTriangles(0);
        const auto& v = piece->batch->vertices();
        float area = 0;
        for (int k = piece->firstTriangle; k < piece->lastTriangle; ++k) {
            const size_t i = static_cast<size_t>(k) * 3;
            area += glm::length(glm::cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]));
        }
        return area;
    };
    // Guards the later check: an area of zero after the hit means something only if the lamp had
    // some area in the batch before.
    ASSERT_GT(triangleArea(), 0);
    {
        // The piece's triangles in its batch are the lamp's own, where the lamp stands.
        const auto& tris = piece->batch->GetTriangles(0);
        // The batch's vertices are compared directly with the lamp's world position, so a wrong
        // triangle range or a misplaced prop shows up as a vertex too far from the post or too
        // high above it.
        const vec3 at = lampObject->transform().position();
        for (int k = piece->firstTriangle; k < piece->lastTriangle; ++k) {
            const vec3 v = piece->batch->vertices()[tris[static_cast<size_t>(k) * 3]];
            ASSERT_LT(glm::length(vec2(v.x - at.x, v.z - at.z)), 2.f) << k;
            ASSERT_LT(v.y - at.y, 5.5f);
        }
    }

    GameObject& car = GameObject::Create("Car");
    car.SetLayer(8);
    auto& body = car.AddComponent<Rigidbody>();
    auto& box = car.AddComponent<BoxCollider>();
    // The hit is handed to the lamp's hook by hand, so the speeds are exact and no simulated
    // contact is involved. It names the car's collider, body, object and transform.
    Collision hit{&box, &body, &car, &car.transform()};
    auto* component = lampObject->GetComponent<lamp>();
    // Both speeds act on the same lamp, so the harmless one must come first. A speed of exactly 2
    // leaves it standing and 3 knocks it over.
    for (float speed : {2.f, 3.f}) {
        body.SetVelocity({speed, 0, 0});
        Hooks::CollisionEnter(*component, hit);
        const bool knocked = speed > 2;
        auto* lampBody = lampObject->GetComponent<Rigidbody>();
        // A standing lamp may have no body or a kinematic one; both count as not knocked. The next
        // two checks tie the drawing to that: the lamp's own renderer is on exactly when its
        // triangles have left the batch, so it is drawn once in either state.
        EXPECT_EQ(lampBody && !lampBody->isKinematic, knocked) << speed;
        EXPECT_EQ(lampObject->GetComponent<MeshRenderer>()->enabled(), knocked) << speed;
        EXPECT_EQ(triangleArea() == 0, knocked) << speed;
    }
    EXPECT_EQ(t.LogCount("fff"), 1);
    // Watches for the lamp's removal, which has to fall between 9.8 and 10.2 seconds after the
    // knock. The raw lampObject pointer must not be used past that point.
    Ref<GameObject> gone(lampObject);
    t.Run(9.8);
    EXPECT_TRUE(gone);
    t.Run(0.4);
    EXPECT_FALSE(gone);
}

TEST_F(BuiltCity, RoadPointsKeepTheirTriggersInThePhysicsOnlyNearTheFocus) {
    // The fixture's city was built before the flag was set, so it is built again to get its road
    // points.
    builder->roadPoints = true;
    ASSERT_TRUE(builder->Build());
    const auto points = builder->gameObject().GetComponentsInChildren<QervTriger>(true);
    ASSERT_GT(points.size(), 1000u);
    GameObject& focus = GameObject::Create("Focus");
    builder->focus = focus.transform();
    // Moves the focus, runs one frame and counts the points in the wrong state. Between 80 and 260
    // units either state is accepted, which leaves the builder room to switch points in groups
    // instead of one by one.
    auto check = [&](vec3 at) {
        focus.transform().SetPosition(at);
        t.Frame();
        int near = 0, far = 0;
        for (QervTriger* p : points) {
            const vec3 d = p->transform().position() - at;
            // Distance is measured on the ground plane, so the height of the focus or of a point
            // makes no difference.
            const float distance = glm::length(vec2(d.x, d.z));
            const bool on = p->GetComponent<Collider>()->enabled();
            // Anything the population's sensor can reach is on; the far side of town is off.
            if (distance < 80) near += on ? 0 : 1;
            if (distance > 260) far += on ? 1 : 0;
        }
        EXPECT_EQ(near, 0) << "points near the focus switched off";
        EXPECT_EQ(far, 0) << "points far from the focus left on";
    };
    check({0, 10, 0});
    // The second place lies about 390 units from the first. Points around the origin that the
    // first check wanted on are now beyond 260 and must be off, so this proves switching off as
    // well as on.
    check({-300, 10, 250});
}

// Needs a real render backend, because a mesh's lists are let go of once it has been drawn. Three
// captures from one fixed camera are compared: as built, with a prop knocked loose, and after
// building again.
TEST_F(BuiltCity, DrawnItsCellsKeepOnlyTheDevicesCopyAndAKnockedPropLeavesItAndComesBackInTheNextCity) {
    InstallRenderBackend(t.app);
    // A small picture keeps the comparison of every pixel cheap.
    Screen::SetSize(320, 180);
    const auto pieces = builder->gameObject().GetComponentsInChildren<CityPiece>(true);
    ASSERT_FALSE(pieces.empty());
    const int index = static_cast<int>(pieces.size() / 2);
    CityPiece* piece = pieces[static_cast<size_t>(index)];
    const vec3 at = piece->transform().position();
    GameObject& eye = GameObject::Create("Eye");
    // The camera stands 4 units back and 2 up and looks 1 unit above the prop's base, so the prop
    // fills enough of the picture for its loss to show.
    eye.transform().SetPosition(at + vec3(0, 2, -4));
    eye.transform().LookAt(at + vec3(0, 1, 0));
    eye.AddComponent<Camera>();
    std::string error;
    TexturePtr before = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(before) << error;
    // Counts meshes whose lists are still held in memory. Objects with a CityPiece are left out,
    // as their own meshes are separate from the merged ones.
    int kept = 0;
    for (MeshFilter* f : builder->gameObject().GetComponentsInChildren<MeshFilter>())
        kept += f->sharedMesh && !f->sharedMesh->released() && !f->GetComponent<CityPiece>();
    EXPECT_EQ(kept, 2) << "every cell's lists are let go of, the island's and the sea's alone kept";
    // Sets up the harder case: the prop has to leave a batch whose lists are already gone, so the
    // change must reach the device's copy.
    ASSERT_TRUE(piece->batch->released());
    // Counts the pixels whose three channel differences add up to more than 0.05, about 13 steps
    // of 255, so slight rounding is not taken for a change. Both pictures must have the same size.
    auto differing = [&](const Texture& a, const Texture& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
                n += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.05f;
            }
        return n;
    };
    // Held here because the piece belongs to the city that the next Build replaces, while the
    // batch is compared afterwards.
    const MeshPtr batch = piece->batch;
    // Knocked loose, the prop leaves its batch; its own renderer, which would stand in for it, kept off.
    piece->Release();
    piece->GetComponent<MeshRenderer>()->SetEnabled(false);
    TexturePtr knocked = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(knocked) << error;
    EXPECT_GT(differing(*before, *knocked), 10) << "the prop is gone from its batch";
    // The same recipe built again puts it back in the batch.
    ASSERT_TRUE(builder->Build());
    // The same index is taken to mean the same prop, which relies on a rebuild creating the pieces
    // in the same order. The size is asserted first so the index stays in range.
    const auto again = builder->gameObject().GetComponentsInChildren<CityPiece>(true);
    ASSERT_EQ(again.size(), pieces.size());
    EXPECT_EQ(again[static_cast<size_t>(index)]->batch, batch);
    TexturePtr back = RenderSystem::Get().Capture(&error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(differing(*before, *back), 0);
}

// The counterpart of the drawn test without a render backend: here the batch's index list can
// still be read, so the lost and restored triangles are counted directly.
TEST_F(BuiltCity, ABuildAgainLaysOutTheSameCityWithTheKnockedPropsBackInTheirBatches) {
    auto firstPiece = [&] {
        const auto pieces = builder->gameObject().GetComponentsInChildren<CityPiece>(true);
        return pieces.empty() ? nullptr : pieces.front();
    };
    // Counts the piece's triangles that are still whole. A released piece keeps its range in the
    // batch, but its triangles are collapsed, which shows as equal first and second indices.
    auto drawn = [](const CityPiece& piece) {
        const auto& tris = piece.batch->GetTriangles(0);
        int kept = 0;
        for (int k = piece.firstTriangle; k < piece.lastTriangle; ++k) {
            const size_t i = static_cast<size_t>(k) * 3;
            kept += tris[i] != tris[i + 1] ? 1 : 0;
        }
        return kept;
    };
    CityPiece* piece = firstPiece();
    ASSERT_NE(piece, nullptr);
    // The totals are copied before the rebuild because the same builder object is asked again
    // afterwards. A second Build must replace the old numbers and not add to them.
    const int cells = builder->cells(), details = builder->detailCells(), pieces = builder->pieces(),
              triangles = builder->triangles();
    const int own = drawn(*piece);
    ASSERT_GT(own, 0);
    const MeshPtr batch = piece->batch;
    piece->Release();
    ASSERT_EQ(drawn(*piece), 0);

    ASSERT_TRUE(builder->Build());
    CityPiece* again = firstPiece();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->batch, batch) << "the same recipe's meshes are kept";
    EXPECT_EQ(drawn(*again), own) << "a prop knocked loose in the last city is drawn by its batch again";
    EXPECT_EQ(builder->cells(), cells);
    EXPECT_EQ(builder->detailCells(), details);
    EXPECT_EQ(builder->pieces(), pieces);
    EXPECT_EQ(builder->triangles(), triangles);
}

// Triangle counts stand in for the city's shape: equal for the same recipe, higher with one more
// street. This catches meshes kept from an earlier build being used for a recipe that has changed.
TEST(CityBuilder, ARecipeChangedOnTheDiskBuildsTheNewCity) {
    // Makes the recipe text with the X streets left open, so the two versions differ in nothing
    // else.
    auto recipe = [](const char* streets) {
        return std::string(R"({ "size": [400, 400], "streetsX": )") + streets + R"(, "streetsZ": [-150, 150],
            "districts": [ { "name": "Homes", "kind": "homes" } ] })";
    };
    TempAssets files(
        std::map<std::string, std::string>{{"resources/City/Small.json", recipe("[-150, 150]")}});
    // Builds a city, notes its triangle count and destroys it at once, so that the next call
    // starts in a scene without the previous one.
    auto build = [](TestApp&) {
        GameObject& go = GameObject::Create("City");
        auto& builder = go.AddComponent<CityBuilder>();
        builder.recipe = "City/Small";
        builder.Build();
        const int made = builder.triangles();
        Object::DestroyImmediate(&go);
        return made;
    };
    TestApp t(files.root);
    const int two = build(t);
    EXPECT_EQ(build(t), two);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // That has to happen before the cache is cleared and the recipe read again.
    std::ofstream(files.root / "resources/City/Small.json") << recipe("[-150, 0, 150]");
    t.app.assets().ClearCache();
    const int three = build(t);
    EXPECT_GT(three, two) << "a third street";
    // A new app has not seen the two-street city. Equal counts show that the rebuild above left
    // nothing of the old layout in the result.
    TestApp fresh(files.root);
    EXPECT_EQ(build(fresh), three);
}

// Unlike the knocked lamp in the built city, nothing is called by hand here: the physics has to
// move the car, find the contact and tell the lamp about it.
TEST(StreetLamp, ACarDrivenIntoALampKnocksItOverUnlessItIsSlow) {
    TestApp t;
    LayerMask::SetLayerName(8, "Vehicle");
    struct Case {
        float speed;
        bool knocked;
    };
    for (const Case c : {Case{1.5f, false}, Case{8, true}}) {
        const float z = c.speed * 10;  // each case in a lane of its own
        GameObject& post = GameObject::Create("Lamp");
        post.transform().SetPosition({0, 0, z});
        auto& solid = post.AddComponent<BoxCollider>();
        solid.center = {0, 2.5f, 0};
        solid.size = {0.35f, 5, 0.35f};
        post.AddComponent<lamp>();
        GameObject& car = GameObject::Create("Car");
        car.SetLayer(8);
        // The car's box is 4 long, so its front is at x -1 and the post's face at -0.175. The gap
        // of 0.825 takes 0.55 s at speed 1.5 and about 0.1 s at 8, so both cars arrive well within
        // the 2 seconds run.
        car.transform().SetPosition({-3, 1, z});
        car.AddComponent<BoxCollider>().size = {4, 1.4f, 1.8f};
        auto& body = car.AddComponent<Rigidbody>();
        body.mass = 1200;
        // There is no ground in this scene. Without gravity the car stays level and its box, from
        // 0.3 to 1.7 high, meets the post.
        body.useGravity = false;
        body.SetVelocity({c.speed, 0, 0});
        t.Run(2);
        auto* lampBody = post.GetComponent<Rigidbody>();
        EXPECT_EQ(lampBody && !lampBody->isKinematic, c.knocked) << c.speed;
    }
    // Counted over both cases, so the slow touch must not have logged anything.
    EXPECT_EQ(t.LogCount("fff"), 1);
}

/// A breakable item with its solid and trigger colliders, touched through its hooks.
struct Breakable : ::testing::Test {
    // The members are initialised in this order: the app first, then the item created in it, then
    // the component on the item.
    TestApp t;
    GameObject& item = GameObject::Create("Bin");
    BreakCollisionItem& breakable = item.AddComponent<BreakCollisionItem>();
    // Makes something that can touch the item. It floats 50 units away, so the physics reports no
    // contact of its own and the item sees just the hook calls a test makes.
    GameObject& Toucher(const char* name) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({50, 0, 0});
        go.AddComponent<Rigidbody>().useGravity = false;
        go.AddComponent<SphereCollider>();
        return go;
    }
    // Counts all bodies on the item, so that a second one added by mistake would show.
    int Bodies() const { return static_cast<int>(item.GetComponents<Rigidbody>().size()); }
};

TEST_F(Breakable, WalkedThroughItTurnsPhysicalThenStaticFiveSecondsAfterTheLastLeaves) {
    GameObject& a = Toucher("A");
    GameObject& b = Toucher("B");
    Hooks::TriggerEnter(breakable, *a.GetComponent<Collider>());
    Hooks::TriggerEnter(breakable, *b.GetComponent<Collider>());
    EXPECT_EQ(Bodies(), 1) << "two colliders inside add one body";
    Hooks::TriggerExit(breakable, *a.GetComponent<Collider>());
    // Six seconds is longer than the five second delay, so a countdown wrongly started by the
    // first exit would already have removed the body.
    t.Run(6);
    EXPECT_EQ(Bodies(), 1) << "held while one is still inside";
    Hooks::TriggerExit(breakable, *b.GetComponent<Collider>());
    // The two runs bracket the delay: the body is still there at 4.9 s and gone by 5.1 s after the
    // last exit.
    t.Run(4.9);
    EXPECT_EQ(Bodies(), 1);
    t.Run(0.2);
    EXPECT_EQ(Bodies(), 0);
    EXPECT_FALSE(breakable.currentRigidbody);
}

TEST_F(Breakable, HitByACarItIsRemovedFiveSecondsLater) {
    GameObject& car = Toucher("Car");
    Collision hit{car.GetComponent<Collider>(), car.GetComponent<Rigidbody>(), &car, &car.transform()};
    Hooks::CollisionEnter(breakable, hit);
    EXPECT_EQ(Bodies(), 1);
    // The reference turns false once the item is destroyed. The fixture's item and breakable must
    // not be touched after that.
    Ref<GameObject> ref(item);
    t.Run(4.9);
    EXPECT_TRUE(ref);
    t.Run(0.2);
    EXPECT_FALSE(ref);
}

TEST(CityMapPicture, ShowsSeaIslandAndDistricts) {
    TestApp t;
    CityRecipe recipe;
    ASSERT_TRUE(CityRecipe::Load("City/City", recipe));
    TexturePtr map = CityMapPicture::Draw(recipe, 256, 1000);
    ASSERT_EQ(map->width(), 256);
    // Turns a world position into a pixel: the map covers 1000 units centred on the origin with
    // 256 pixels. For example -480 becomes 20 × 0.256 = 5.12, so pixel 5, and 0 becomes pixel 128.
    auto at = [&](vec2 world) {
        const vec2 p = (world + vec2(500)) * (256.f / 1000);
        return map->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
    };
    EXPECT_TRUE(near(at({-480, -480}), recipe.water));
    EXPECT_FALSE(near(at({0, 0}), recipe.water));
    // Each district shows in its colour where nothing stands (buildings, paths and trees take the rest; the
    // docks are all containers).
    const CityLayout layout = CityLayout::Make(recipe);
    for (const CityDistrict& d : recipe.districts) {
        if (d.kind == DistrictKind::Docks) continue;
        int inside = 0, coloured = 0;
        for (const CityBlock& b : layout.blocks) {
            // A block stores a district index, so districts are matched by address. This works
            // because d refers to an element of that same vector, not to a copy.
            if (&recipe.districts[static_cast<size_t>(b.district)] != &d) continue;
            // Samples start 4 units inside the block to keep clear of its edges. A step of 4 units
            // is 1.024 pixels, so neighbouring samples hardly repeat a pixel.
            for (float z = b.min.y + 4; z < b.max.y - 4; z += 4)
                for (float x = b.min.x + 4; x < b.max.x - 4; x += 4, ++inside)
                    if (near(at({x, z}), d.mapColor)) ++coloured;
        }
        ASSERT_GT(inside, 0) << d.name;
        // More than a tenth of the samples must show the district's colour. The test is written as
        // a product to stay in whole numbers.
        EXPECT_GT(coloured * 10, inside) << d.name;
    }
}

/// A minimap panel with its map, centre and limit markers 100 units above, below, left and right.
struct MiniMapFixture : ::testing::Test {
    TestApp t;
    GameObject& panel = GameObject::Create("MiniMap");
    MiniMap* map = nullptr;
    void SetUp() override {
        panel.AddComponent<RectTransform>();
        auto make = [&](const char* name, vec2 at) -> RectTransform& {
            GameObject& go = GameObject::Create(name, &panel.transform());
            auto& r = go.AddComponent<RectTransform>();
            r.SetAnchoredPosition(at);
            return r;
        };
        RectTransform& center = make("Center", {0, 0});
        GameObject& m = GameObject::Create("Map", &center);
        auto& mapRect = m.AddComponent<RectTransform>();
        map = &panel.AddComponent<MiniMap>();
        map->map = mapRect;
        map->center = center;
        // Each marker lies 50 units from the centre, which is where the range of 50 expected by
        // the clamping test comes from.
        for (auto [name, at] : {std::pair{"Top", vec2(0, 50)},
                                {"Bottom", vec2(0, -50)},
                                {"Left", vec2(-50, 0)},
                                {"Right", vec2(50, 0)}})
            map->limits.push_back(make(name, at));
    }
    MiniMapPoint& Point(const char* name, vec3 at,
                        MiniMapPoint::MiniPointType type = MiniMapPoint::MiniPointType::Other) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        // The object is inactive while the component is added, so the type is set before the point
        // is enabled and registers with the map.
        go.SetActive(false);
        auto& p = go.AddComponent<MiniMapPoint>();
        p.type = type;
        go.SetActive(true);
        return p;
    }
    vec3 Icon(const MiniMapPoint& p) const { return p.inMiniMapUI->transform().position(); }
};

// World x becomes map x and world z becomes map y. With a range of 50, the point at 80 is held at
// 50 and the one at 30 stays put, while the one at 90 with alwaysShow off is left unclamped at
// -90.
TEST_F(MiniMapFixture, IconsArePlacedOnceAndClampedToTheCircle) {
    map->useRange = true;
    MiniMapPoint& far = Point("Far", {80, 0, 0});
    MiniMapPoint& near = Point("Near", {0, 0, 30});
    MiniMapPoint& loose = Point("Loose", {0, 0, -90});
    loose.alwaysShow = false;
    t.Frame();
    t.Frame();
    EXPECT_EQ(map->points.size(), 3u) << "enable and first frame register once";
    EXPECT_EQ(map->map->childCount(), 3);
    EXPECT_NEAR(map->range, 50, 1e-4);
    EXPECT_NEAR(Icon(far).x, 50, 1e-3);
    EXPECT_NEAR(Icon(near).y, 30, 1e-3);
    EXPECT_NEAR(Icon(loose).y, -90, 1e-3);
    // Disabling a point has to take it off the list and clear its icon, so Icon may no longer be
    // called for it.
    far.gameObject().SetActive(false);
    t.Frame();
    EXPECT_EQ(map->points.size(), 2u);
    EXPECT_FALSE(far.inMiniMapUI);
}

TEST_F(MiniMapFixture, OnlyThePlayerScrollsAndTurnsTheMap) {
    map->followPlayer = map->isAngleFollowPlayer = true;
    MiniMapPoint& other = Point("Other", {20, 0, 10});
    other.transform().SetEulerAngles({0, 30, 0});
    t.Frame();
    // The other point is off the origin and turned by 30 degrees, so a map that followed any point
    // would have moved by now.
    EXPECT_EQ(map->map->anchoredPosition(), vec2(0));
    MiniMapPoint& player = Point("Player", {10, 0, 20}, MiniMapPoint::MiniPointType::Player);
    player.transform().SetEulerAngles({0, 90, 0});
    t.Frame();
    // The map slides opposite to the player, who stands at x 10 and z 20, to keep the player in
    // the centre. The heading of 90 turns the centre, not the map itself.
    EXPECT_NEAR(map->map->anchoredPosition().x, -10, 1e-3);
    EXPECT_NEAR(map->map->anchoredPosition().y, -20, 1e-3);
    const float turned = map->center->localEulerAngles().z;
    EXPECT_NEAR(std::fmod(turned, 360.f), 90, 1e-2);
}

TEST(PooledEffects, AnEffectGoesBackAfterItsTimeExceptAfterTheWarmUpSpawn) {
    TempAssets files(std::map<std::string, std::string>{
        {"resources/Fx/Puff.json",
         R"({ "name": "Puff", "components": [ { "type": "EffectAutoDeswap" } ] })"}});
    TestApp t(files.root);
    GameObject& go = GameObject::Create("EffectPool");
    go.SetActive(false);
    auto& pool = go.AddComponent<ObjectPool>();
    pool.items.push_back({"Puff", {"Fx/Puff"}, 0, 0});
    go.SetActive(true);
    Transform* warm = pool.Spawn("Puff");
    ASSERT_NE(warm, nullptr);
    // One second is about twice the effect's time of half a second, so a first spawn that did go
    // back by itself would be noticed.
    t.Run(1);
    EXPECT_TRUE(pool.IsSpawned(*warm)) << "the warm-up spawn stays out";
    pool.Despawn(*warm);
    Transform* real = pool.Spawn("Puff");
    // The pool hands out the same instance again. The effect therefore has to remember its first
    // spawn across a despawn, and its time starts anew with the second.
    ASSERT_EQ(real, warm);
    t.Run(0.45);
    EXPECT_TRUE(pool.IsSpawned(*real));
    t.Run(0.1);
    EXPECT_FALSE(pool.IsSpawned(*real));
}

TEST(PooledEffects, AMarkerIsReplacedOnTheGroundUnderItsParent) {
    TempAssets files(
        std::map<std::string, std::string>{{"resources/Props/Kiosk.json", R"({ "name": "Kiosk" })"}});
    TestApp t(files.root);
    GameObject& parent = GameObject::Create("Street");
    GameObject& marker = GameObject::Create("Marker", &parent.transform());
    marker.transform().SetPosition({4, 7, -2});
    marker.transform().SetEulerAngles({0, 90, 0});
    // Kept inactive until the replacement is named, since the swap happens once the marker is
    // active.
    marker.SetActive(false);
    marker.AddComponent<Replace>().replaceObj = {"Props/Kiosk"};
    Ref<GameObject> ref(marker);
    marker.SetActive(true);
    t.Frame();
    EXPECT_FALSE(ref);
    Transform* kiosk = parent.transform().Find("Kiosk");
    ASSERT_NE(kiosk, nullptr);
    // The marker floats at height 7 but the kiosk must stand at 0; x, z and the heading are
    // carried over.
    EXPECT_NEAR(glm::length(kiosk->position() - vec3(4, 0, -2)), 0, 1e-4);
    EXPECT_NEAR(kiosk->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(t.LogCount("xdcfds"), 1);
}

TEST(PropLights, AColourDoorCyclesRedGreenYellowAtHalfStrength) {
    TestApp t;
    GameObject& go = GameObject::Create("Door");
    go.AddComponent<MeshFilter>();
    go.AddComponent<MeshRenderer>();
    auto& door = go.AddComponent<ColorDoor>();
    t.Frame();  // the first frame makes the loop, which plays from the next one
    ASSERT_TRUE(door.mat);
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f &&
               std::fabs(a.a - b.a) < 0.03f;
    };
    const Color red(0.5f, 0, 0, 0.5f), green(0, 0.5f, 0, 0.5f), yellow(0.5f, 0.4607843f, 0.0078431f, 0.5f);
    // Samples are 0.3 s apart, at 0.3, 0.6, 0.9 and 1.2 s. Red appearing again in the fourth shows
    // that the cycle closes.
    for (const Color& c : {red, green, yellow, red}) {
        t.Run(0.3);
        EXPECT_TRUE(near(door.mat->color(), c)) << t.virtualTime;
    }
    EXPECT_NE(door.mat, CityBuilder::CityMaterial()) << "its own material";
}

TEST(CameraSetters, CullDistancesByLayerAndAPixelExactOrthographicCamera) {
    TestApp t;
    GameObject& go = GameObject::Create("Camera");
    auto& camera = go.AddComponent<Camera>();
    camera.farClipPlane = 900;
    auto& cull = go.AddComponent<CameraCullByDistanceWithLayer>();
    cull.cullDistance[9] = 150;
    t.Frame();
    ASSERT_EQ(camera.layerCullDistances.size(), 32u);
    EXPECT_EQ(camera.layerCullDistances[9], 150);
    // Fills in the layers without a distance of their own: layer 0 goes from unset to the far
    // plane's 900, while the 150 of layer 9 is kept. DefaultData below overwrites that as well.
    cull.FreashData();
    EXPECT_EQ(cull.cullDistance[0], 900);
    EXPECT_EQ(cull.cullDistance[9], 150);
    cull.DefaultData();
    EXPECT_EQ(cull.cullDistance[9], 900);

    GameObject& ortho = GameObject::Create("Ortho");
    auto& oc = ortho.AddComponent<Camera>();
    auto& setter = ortho.AddComponent<OrthoCameraSetter>();
    setter.targetWidth = 800;
    setter.targetHeight = 600;
    t.Frame();
    EXPECT_TRUE(oc.orthographic);
    // The orthographic size is half the view's height, so 600 gives 300. Placing the camera at
    // half the width and height puts the origin in the view's corner, with one unit to a pixel.
    EXPECT_EQ(oc.orthographicSize, 300);
    EXPECT_EQ(ortho.transform().position(), vec3(400, 300, -1500));
    EXPECT_EQ(OrthoCameraSetter::screenSize(), vec2(800, 600));
}

TEST(LayoutTools, GridPlacesChildrenInColumnsRowsAndLayers) {
    TestApp t;
    GameObject& go = GameObject::Create("Grid");
    auto& grid = go.AddComponent<GridSetPosition>();
    struct Case {
        vec3 offset;
        int child;
        vec3 expected;
    };
    // The expected places fit five children to a row and five rows to a layer. Child 7 is 1 × 5 +
    // 2, so column 2 of row 1; child 26 is 25 + 1, so column 1 of layer 1, which shows in y only
    // when the offset has a height.
    for (const Case& c : {Case{{10, 0, 10}, 7, {20, 0, 10}}, Case{{10, 0, 10}, 26, {10, 0, 0}},
                          Case{{10, 3, 10}, 26, {10, 3, 0}}}) {
        grid.offset = c.offset;
        EXPECT_EQ(grid.PositionOf(c.child), c.expected) << c.child;
    }
    ColorValue value;
    value.SetColor({10, 20, 30, 40});
    EXPECT_EQ(value.value, "10, 20, 30, 40");
}

}  // namespace
}  // namespace ct
