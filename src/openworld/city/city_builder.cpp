/*
 * Builds a city under its object from a recipe: island, streets, buildings, props, collision and
 * road network. A builder sorts the planned shapes by ground cell into growing meshes and boxes,
 * and Build finishes them into meshes to draw. Props that can break loose get sleeping objects
 * that remember their triangles' range in a cell's mesh. The results stay in storage shared across
 * the application, and a build with the same recipe path and text lays them out again instead of
 * making them. Afterwards each frame wakes props and road points near the focus and puts distant
 * ones to sleep.
 */
#include "openworld/city/city_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "career/traffic/traffic_point_info.h"
#include "openworld/city/city_mesh.h"
#include "openworld/city/city_piece.h"
#include "openworld/city/city_plan.h"
#include "openworld/props/break_collision_item.h"
#include "openworld/props/lamp.h"
#include "openworld/traffic/path_deal.h"
#include "openworld/traffic/path_system.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/components/camera.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/spline/spline.h"

namespace ct {

CT_COMPONENT(CityBuilder);

void CityBuilder::Describe(Type<CityBuilder>& type) {
    // The counts are registered with setters that do nothing: they can be read by name, and a
    // value written to them is dropped.
    type.Field("recipe", &CityBuilder::recipe)
        .Field("propRadius", &CityBuilder::propRadius)
        .Field("focus", &CityBuilder::focus)
        .Field("roadPoints", &CityBuilder::roadPoints)
        .Method("Build", &CityBuilder::Build)
        .Method("Clear", &CityBuilder::Clear)
        .Property("cells", &CityBuilder::cells, [](CityBuilder&, int) {})
        .Property("detailCells", &CityBuilder::detailCells, [](CityBuilder&, int) {})
        .Property("carRoads", &CityBuilder::carRoads, [](CityBuilder&, int) {})
        .Property("walks", &CityBuilder::walks, [](CityBuilder&, int) {})
        .Property("pieces", &CityBuilder::pieces, [](CityBuilder&, int) {})
        .Property("triangles", &CityBuilder::triangles, [](CityBuilder&, int) {});
}

namespace {

// Orders by x first and then by z, so it can serve as a map key. Keys come from two grids, the
// full cells and the detail cells of half the size, and a key of one grid must not be looked up in
// a map of the other.
struct CellKey {
    int x, z;
    bool operator<(const CellKey& o) const { return x != o.x ? x < o.x : z < o.z; }
};

/// What a build made from its recipe that the next build of the same recipe makes alike: the merged
/// meshes, the collision triangles and the knockable props with their places in their batches. A bus
/// level and an open-world level both stand in the same city, so a later load lays out these again
/// rather than building them; the meshes it keeps stay uploaded for drawing.
struct BuiltCity {
    // Empty until a build has finished its meshes, which tells a half-filled record from one that
    // can be laid out again.
    std::string key;  ///< the recipe's path and text
    MeshPtr island, sea;
    struct Piece {
        PlannedProp prop;
        quat rotation;
        MeshPtr mesh;
        CellKey cell;
        // A half-open range of triangles in the batch: the corners run from index first * 3 up to,
        // but not including, last * 3.
        size_t first, last;
        /// Its triangles' corners in its batch as built: knocked loose, it takes them out.
        std::vector<uint32_t> corners;
    };
    std::vector<Piece> pieces;
    // The record holds its own share of the triangles, so destroying a city's collider objects
    // leaves them for the next layout.
    std::vector<std::pair<CellKey, std::shared_ptr<const SharedTriangles>>> solids;
    struct Cell {
        std::string name;
        MeshPtr mesh;
        int layer;
        // Chooses between the two city materials when the cell is laid out, on a first build and
        // on a later one alike.
        bool windowed;
        bool detail;
        CellKey key;
    };
    std::vector<Cell> cells;
    int triangleCount = 0;
};

/// What every city build of a run shares: its material, the props' meshes and the last city built.
struct CityAssets {
    MaterialPtr material, plainMaterial;
    std::map<PropKind, MeshPtr> props;
    std::map<std::string, MeshPtr> models;
    BuiltCity built;
};

/// The model a kind of prop is drawn with; none for those made of boxes.
const std::string* ModelOf(const CityModels& m, PropKind kind) {
    switch (kind) {
        case PropKind::Tree:
            return &m.tree;
        case PropKind::Conifer:
            return &m.conifer;
        case PropKind::Lamp:
            return &m.lamp;
        case PropKind::Bench:
            return &m.bench;
        case PropKind::Hydrant:
            return &m.hydrant;
        case PropKind::Bin:
            return &m.bin;
        case PropKind::Cone:
            return &m.cone;
        case PropKind::Crate:
            return &m.crate;
        case PropKind::Bollard:
            return &m.bollard;
        // Hedges, fences and planters have no case here; Props makes those from boxes before it
        // asks for a mesh.
        default:
            return nullptr;
    }
}

MeshPtr LoadFlat(const std::string& path) {
    auto& assets = Application::Current().Get<CityAssets>();
    auto it = assets.models.find(path);
    if (it != assets.models.end()) return it->second;
    std::string error;
    MeshPtr mesh;
    if (auto model = RenderAssets::Get().LoadModel(path, &error))
        mesh = FlattenModel(*model);
    else
        Log::Error("CityBuilder: {}", error);
    // A failed load is stored as null too, so a missing model logs its error once and later
    // requests just find no mesh.
    assets.models[path] = mesh;
    return mesh;
}

MeshPtr PropMesh(const CityModels& models, PropKind kind) {
    const std::string* path = ModelOf(models, kind);
    // An empty path in the recipe gives that kind no mesh, and Props then leaves such props out.
    return path && !path->empty() ? LoadFlat(*path) : nullptr;
}

/// The window picture: one window of a floor and bay, white wall around it.
TexturePtr FacadeTexture() {
    const int n = 32;
    auto t = std::make_shared<Texture>(n, n, Color::White());
    t->name = "City façade";
    const Color glass(0.42f, 0.6f, 0.8f), shine(0.72f, 0.85f, 0.95f), frame(0.78f, 0.78f, 0.8f),
        sill(0.86f, 0.86f, 0.88f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c = Color::White();
            // The frame fills columns 7 to 24 and rows 9 to 26, and the pane is one pixel smaller
            // on each side. Shine lies where x - y runs from -5 to -1: pixel (12, 15) gives -3 and
            // shines, pixel (20, 12) gives 8 and is plain glass. Column 16 is painted last, as a
            // bar that splits the pane.
            if (x >= 7 && x < 25 && y >= 9 && y < 27) {
                c = frame;
                if (x >= 8 && x < 24 && y >= 10 && y < 26) c = (x - y) > -6 && (x - y) < 0 ? shine : glass;
                if (x == 16 && y >= 10 && y < 26) c = frame;
            } else if (y == 8 && x >= 6 && x < 26) {
                c = sill;
            }
            t->SetPixel(x, y, c);
        }
    t->wrap = Texture::Wrap::Repeat;
    t->Apply();
    return t;
}

struct PendingPiece {
    Ref<CityPiece> piece;
    CellKey cell;
};

// Turns the plan into geometry. Main and Detail hand out the growing mesh of a cell, Solid gathers
// collision boxes, and pending lists the loose props that still wait for the mesh of their cell.
// It holds references to the recipe, the layout, the plan and the shared record, so these must
// outlive it.
struct Builder {
    const CityRecipe& r;
    const CityLayout& layout;
    const CityPlan& plan;
    Transform& root;
    BuiltCity& built;
    std::map<CellKey, CityMesh> main, detail;
    std::vector<PendingPiece> pending;
    Transform* propsRoot = nullptr;
    /// The props of a detail cell sleep together under one object, made asleep.
    std::map<CellKey, Ref<GameObject>> propCells;
    // A cell's object is made on first use and put to sleep before a prop joins it; OnFrame later
    // decides which cells wake.
    Transform& PropCellOf(CellKey key) {
        Ref<GameObject>& cell = propCells[key];
        if (!cell) {
            GameObject& go =
                GameObject::Create("Cell " + std::to_string(key.x) + " " + std::to_string(key.z), propsRoot);
            go.SetActive(false);
            cell = go;
        }
        return cell->transform();
    }
    int piecesMade = 0;

    // Floor instead of a bare cast keeps the grid even across zero: with a cell size of 100, x =
    // -10 gives -1, where a cast would give 0 and make the cells at the origin twice as wide.
    CellKey KeyOf(vec2 p) const {
        return {static_cast<int>(std::floor(p.x / r.cellSize)),
                static_cast<int>(std::floor(p.y / r.cellSize))};
    }
    CityMesh& Main(vec2 p) { return main[KeyOf(p)]; }
    /// Details merge in cells of half the size, so that they are culled closer to their distance.
    CityMesh& Detail(vec2 p) { return detail[DetailKeyOf(p)]; }
    CellKey DetailKeyOf(vec2 p) const {
        const float size = r.cellSize * 0.5f;
        return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.y / size))};
    }
    float y0() const { return r.groundHeight; }
    float Surface() const { return r.groundHeight + r.kerb; }

    /// Static collision: the boxes of a cell become one triangle mesh, so that the physics keeps a
    /// hundred shapes for the city rather than thousands.
    std::map<CellKey, SharedTriangles> solids;

    // The box goes whole into the cell that holds its centre, even where it reaches over the
    // border. lo must be the smaller corner on each axis, or the winding of the faces is reversed.
    void Solid(vec3 lo, vec3 hi) {
        SharedTriangles& c = solids[KeyOf({(lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f})];
        // Indices count on from the corners already in the cell, so this is read before the new
        // ones are added.
        const auto base = static_cast<uint32_t>(c.positions.size());
        // The bits of k choose the corner: k = 5 has bits 1 and 4 set and gives hi.x, lo.y, hi.z.
        // The face table below depends on this numbering.
        for (int k = 0; k < 8; ++k)
            c.positions.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        // Two triangles for each face, wound outwards.
        static const uint32_t faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                                         1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
        for (uint32_t i : faces) c.indices.push_back(base + i);
    }

    // Must run after the steps that call Solid, because it moves their boxes into the shared
    // record and empties the map; a box added later would get no collider.
    void Colliders() {
        for (auto& [key, c] : solids)
            built.solids.emplace_back(key, std::make_shared<SharedTriangles>(std::move(c)));
        solids.clear();
        // The cells' search trees are built with the city, not by the level's first physics step.
        std::vector<const SharedTriangles*> cells;
        for (const auto& [key, c] : built.solids) cells.push_back(c.get());
        Physics::PrepareTriangles(cells);
        LayColliders();
    }

    void LayColliders() {
        Transform* parent = root.Find("Colliders");
        for (const auto& [key, c] : built.solids) {
            GameObject& go =
                GameObject::Create("Solid " + std::to_string(key.x) + " " + std::to_string(key.z), parent);
            go.AddComponent<MeshCollider>().SetTriangles(c);
        }
    }

    /// Lays out again what an earlier build of the same recipe made, in the order that build made it.
    void Replay() {
        // The island brings the ground collider with it. propsRoot has to be set before the first
        // piece, since PropCellOf hangs its cells there. Merged shapes such as hedges and trees
        // need no step, as they are already part of the recorded meshes.
        LayIsland();
        propsRoot = root.Find("Props");
        for (const BuiltCity::Piece& p : built.pieces)
            Piece(p.prop, p.rotation, p.mesh, p.cell, p.first, p.last);
        LayColliders();
    }

    // ---- The island, the sea, the margins ----------------------------------------------------------

    void Island() {
        const vec2 h = r.size * 0.5f;
        // The island's top is all streets, blocks and margins; only its sides are drawn here.
        CityMesh island;
        // The sides reach 4 below the water line, so the foot of the wall stays under the sea.
        const float bottom = r.waterHeight - 4;
        const Color wall = r.seawall;
        island.Quad({-h.x, bottom, -h.y}, {-h.x, y0(), -h.y}, {h.x, y0(), -h.y}, {h.x, bottom, -h.y},
                    {0, 0, -1}, wall);
        island.Quad({-h.x, bottom, h.y}, {-h.x, y0(), h.y}, {h.x, y0(), h.y}, {h.x, bottom, h.y}, {0, 0, 1},
                    wall);
        island.Quad({-h.x, bottom, -h.y}, {-h.x, y0(), -h.y}, {-h.x, y0(), h.y}, {-h.x, bottom, h.y},
                    {-1, 0, 0}, wall);
        island.Quad({h.x, bottom, -h.y}, {h.x, y0(), -h.y}, {h.x, y0(), h.y}, {h.x, bottom, h.y}, {1, 0, 0},
                    wall);
        built.island = island.Finish("Island");
        // The sea as a frame round the island, so that no water is drawn under the streets.
        CityMesh sea;
        const float far = 3000;
        // The first two strips span the full width, and the other two fill only the island's depth
        // between them, so none overlap. For an island of 400 by 300 the first ends at z = -150
        // and the side strips run from -150 to 150.
        sea.Flat({-far, -far}, {far, -h.y}, r.waterHeight, r.water);
        sea.Flat({-far, h.y}, {far, far}, r.waterHeight, r.water);
        sea.Flat({-far, -h.y}, {-h.x, h.y}, r.waterHeight, r.water);
        sea.Flat({h.x, -h.y}, {far, h.y}, r.waterHeight, r.water);
        built.sea = sea.Finish("Sea");
        LayIsland();
    }

    void LayIsland() {
        Object("Island", built.island, 0);
        Object("Sea", built.sea, LayerMask::NameToLayer("Water") >= 0 ? LayerMask::NameToLayer("Water") : 0);
        GameObject& ground = GameObject::Create("Ground", root.Find("Colliders"));
        auto& box = ground.AddComponent<BoxCollider>();
        // The box is 12 thick with its centre 6 below street level, so its top lies exactly at
        // street height: a height of 2 gives a box from -10 to 2. Streets adds no solids, which
        // leaves this box to carry whatever stands on the road.
        box.center = {0, y0() - 6, 0};
        box.size = {r.size.x, 12, r.size.y};
    }

    void Object(const std::string& name, MeshPtr mesh, int layer) {
        GameObject& go = GameObject::Create(name, &root);
        go.SetLayer(layer);
        go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
        go.AddComponent<MeshRenderer>().sharedMaterials = {CityBuilder::CityPlainMaterial()};
    }

    /// A raised strip of pavement then lawn or quay from a street's edge to the island's edge.
    void Margin(vec2 lo, vec2 hi, vec2 towardsStreet, DistrictKind kind) {
        const Color ground =
            kind == DistrictKind::Docks ? Color(0.64f, 0.64f, 0.62f) : Color(0.5f, 0.73f, 0.38f);
        // The pavement strip on the street side.
        vec2 plo = lo, phi = hi;
        // The sign of towardsStreet picks the side. For x from -200 to -180, a pavement of 4 and
        // the direction (1, 0), the pavement takes -184 to -180 and the ground -200 to -184.
        if (towardsStreet.x > 0) plo.x = hi.x - r.pavement;
        if (towardsStreet.x < 0) phi.x = lo.x + r.pavement;
        if (towardsStreet.y > 0) plo.y = hi.y - r.pavement;
        if (towardsStreet.y < 0) phi.y = lo.y + r.pavement;
        vec2 glo = lo, ghi = hi;
        if (towardsStreet.x > 0) ghi.x = plo.x;
        if (towardsStreet.x < 0) glo.x = phi.x;
        if (towardsStreet.y > 0) ghi.y = plo.y;
        if (towardsStreet.y < 0) glo.y = phi.y;
        const vec2 c = (lo + hi) * 0.5f;
        CityMesh& m = Main(c);
        m.Flat(plo, phi, Surface(), r.pavementColor);
        // A margin no wider than the pavement leaves no ground, and its rectangle would come out
        // empty or reversed.
        if (ghi.x > glo.x && ghi.y > glo.y) m.Flat(glo, ghi, Surface(), ground);
        Kerb(m, plo, phi, towardsStreet);
        Solid({lo.x, y0(), lo.y}, {hi.x, Surface(), hi.y});
    }

    /// The kerb face and its stone along the side of a raised rectangle that faces `side`.
    void Kerb(CityMesh& m, vec2 lo, vec2 hi, vec2 side) {
        // The stone is drawn 0.005 above the pavement it overlaps, since two faces at the same
        // height would flicker. No collision is added here; the callers' slabs already have this
        // edge.
        const float y = y0(), top = Surface(), w = 0.25f;
        auto edge = [&](vec3 a, vec3 b, vec3 out, vec3 in) {
            m.Quad(a, {a.x, top, a.z}, {b.x, top, b.z}, b, out, r.kerbColor * 0.9f + Color(0, 0, 0, 0.1f));
            m.Quad({a.x, top + 0.005f, a.z}, vec3(a.x, top + 0.005f, a.z) + in * w,
                   vec3(b.x, top + 0.005f, b.z) + in * w, {b.x, top + 0.005f, b.z}, {0, 1, 0}, r.kerbColor);
        };
        if (side.x < 0) edge({lo.x, y, lo.y}, {lo.x, y, hi.y}, {-1, 0, 0}, {1, 0, 0});
        if (side.x > 0) edge({hi.x, y, lo.y}, {hi.x, y, hi.y}, {1, 0, 0}, {-1, 0, 0});
        if (side.y < 0) edge({lo.x, y, lo.y}, {hi.x, y, lo.y}, {0, 0, -1}, {0, 0, 1});
        if (side.y > 0) edge({lo.x, y, hi.y}, {hi.x, y, hi.y}, {0, 0, 1}, {0, 0, -1});
    }

    DistrictKind KindNear(vec2 p) const {
        const CityBlock* best = nullptr;
        // The nearest block centre wins, the earlier block on a tie. A layout without blocks
        // counts as homes.
        float bestD = 1e30f;
        for (const CityBlock& b : layout.blocks) {
            const float d = glm::length(b.centre() - p);
            if (d < bestD) bestD = d, best = &b;
        }
        return best ? r.districts[static_cast<size_t>(best->district)].kind : DistrictKind::Homes;
    }

    void Margins() {
        const vec2 h = r.size * 0.5f;
        const float cw = r.carriageway * 0.5f;
        // Needs at least one street on each axis, in rising order, because front and back are
        // taken as the outermost ones.
        const float x0 = r.streetsX.front() - cw, x1 = r.streetsX.back() + cw;
        const float z0 = r.streetsZ.front() - cw, z1 = r.streetsZ.back() + cw;
        // Split along the streets so that each piece falls in one cell and takes its neighbour's look.
        auto spans = [&](const std::vector<float>& lines, float lo, float hi) {
            // The first and last streets make no cut, so the end pieces run on to lo and hi. Lines
            // at -100, 0 and 100 between -150 and 150 give the cuts -150, 0 and 150, which is two
            // pieces.
            std::vector<float> cuts{lo};
            for (size_t k = 1; k + 1 < lines.size(); ++k) cuts.push_back(lines[k]);
            cuts.push_back(hi);
            return cuts;
        };
        auto zs = spans(r.streetsZ, -h.y, h.y);
        for (size_t k = 0; k + 1 < zs.size(); ++k) {
            Margin({-h.x, zs[k]}, {x0, zs[k + 1]}, {1, 0}, KindNear({x0, (zs[k] + zs[k + 1]) * 0.5f}));
            Margin({x1, zs[k]}, {h.x, zs[k + 1]}, {-1, 0}, KindNear({x1, (zs[k] + zs[k + 1]) * 0.5f}));
        }
        // These two sides stop at x0 and x1, because the strips above run the island's full depth
        // and already cover the corners.
        auto xs = spans(r.streetsX, x0, x1);
        for (size_t k = 0; k + 1 < xs.size(); ++k) {
            Margin({xs[k], -h.y}, {xs[k + 1], z0}, {0, 1}, KindNear({(xs[k] + xs[k + 1]) * 0.5f, z0}));
            Margin({xs[k], z1}, {xs[k + 1], h.y}, {0, -1}, KindNear({(xs[k] + xs[k + 1]) * 0.5f, z1}));
        }
        // A low wall along the island's edge, left open where piers meet it.
        for (int side = 0; side < 4; ++side) {
            // Sides 0 and 1 run along x at the low and high z edge, sides 2 and 3 along z at the
            // low and high x edge.
            const bool alongX = side < 2;
            const float fixed = (side % 2 == 0 ? -1.f : 1.f) * (alongX ? h.y : h.x) * 1.f;
            const float len = alongX ? h.x : h.y;
            // Steps by the size of a detail cell, which keeps each piece about as small as the
            // cell it merges into. The cell size must be above 0, or this loop does not end.
            for (float t = -len; t < len; t += r.cellSize * 0.5f) {
                const float t1 = std::min(len, t + r.cellSize * 0.5f);
                const vec2 a = alongX ? vec2(t, fixed) : vec2(fixed, t);
                const vec2 b = alongX ? vec2(t1, fixed) : vec2(fixed, t1);
                bool pier = false;
                // A pier holds its low corner in x and y and its high corner in z and w, both on
                // the ground plan. Only the walls that run along z are tested, against piers whose
                // low x lies within 2 of the edge.
                for (const vec4& p : r.piers)
                    if (!alongX && std::fabs(fixed - p.x) < 2 && p.w > t && p.y < t1) pier = true;
                // The quay stays open: at the docks the edge drops straight to the water.
                if (pier || KindNear((a + b) * 0.5f) == DistrictKind::Docks) continue;
                const vec2 in = alongX ? vec2(0, -glm::sign(fixed)) : vec2(-glm::sign(fixed), 0);
                // Gives the wall its thickness of 0.5 inwards on whichever side it stands: at z =
                // -150 it takes -150 to -149.5, at z = 150 it takes 149.5 to 150.
                const vec2 lo = glm::min(a, b + in * 0.5f), hi = glm::max(a, b + in * 0.5f);
                // The point is moved 1 inwards before the cell is chosen, so a wall that lies on a
                // cell border joins the cell on the land side.
                Detail((a + b) * 0.5f + in)
                    .Box({lo.x, Surface(), lo.y}, {hi.x, Surface() + 0.9f, hi.y}, r.seawall);
                Solid({lo.x, Surface(), lo.y}, {hi.x, Surface() + 0.9f, hi.y});
            }
        }
    }

    // ---- Streets -------------------------------------------------------------------------------------

    void Streets() {
        const float cw = r.carriageway * 0.5f, y = y0(), ly = y0() + 0.012f;
        for (auto [a, b] : layout.streets) {
            const vec3 pa = layout.junctions[static_cast<size_t>(a)],
                       pb = layout.junctions[static_cast<size_t>(b)];
            // right is the direction turned a quarter on the ground: a street along +z has +x on
            // its right. The two junctions must lie apart, or there is no direction to normalise.
            const vec3 d = glm::normalize(pb - pa), right(d.z, 0, -d.x);
            // Half a carriageway stays free at both ends for the junction squares laid after the
            // loop.
            const vec3 s = pa + d * cw, e = pb - d * cw;
            const vec2 mid((s.x + e.x) * 0.5f, (s.z + e.z) * 0.5f);
            CityMesh& m = Main(mid);
            auto strip = [&](vec3 from, vec3 to, float offset, float width, float height, Color c) {
                const vec3 o = right * offset, w = right * (width * 0.5f);
                vec3 p0 = from + o - w, p1 = from + o + w, p2 = to + o + w, p3 = to + o - w;
                // Setting the height outright keeps a strip level. Markings pass ly, 0.012 above
                // the road, so that they do not flicker against it.
                p0.y = p1.y = p2.y = p3.y = height;
                m.Quad(p0, p1, p2, p3, {0, 1, 0}, c);
            };
            strip(s, e, 0, r.carriageway, y, r.road);
            // Lane markings: a double centre line between the crossings, an edge line by each kerb.
            const float crossing = 3.2f, stop = 0.45f;
            // Keeps the centre lines off the crossing: its stripes take 0.6 to 3.8 from the
            // street's end, and the lines begin at 4.4.
            const vec3 ls = s + d * (crossing + 1.2f), le = e - d * (crossing + 1.2f);
            strip(ls, le, 0.18f, 0.13f, ly, r.centreLine);
            strip(ls, le, -0.18f, 0.13f, ly, r.centreLine);
            strip(s, e, cw - 0.45f, 0.15f, ly, r.line);
            strip(s, e, -cw + 0.45f, 0.15f, ly, r.line);
            // Crossings at both ends, a stop line before each on the lane that comes in.
            for (int end = 0; end < 2; ++end) {
                const vec3 base = end == 0 ? s : e, dir = end == 0 ? d : -d;
                // Stripes 0.6 wide with equal gaps. On a carriageway of 10 the offsets run from
                // -4.2 to 4.2 in steps of 1.2, which makes eight stripes.
                for (float o = -cw + 0.8f; o < cw - 0.6f; o += 1.2f) {
                    const vec3 c0 = base + dir * 0.6f + right * o,
                               c1 = base + dir * (0.6f + crossing) + right * o;
                    strip(c0, c1, 0.3f, 0.6f, ly, r.line);
                }
                const vec3 st = base + dir * (crossing + 0.9f);
                // right belongs to the street's direction, not to the traffic's. On a street along
                // +z, cars that reach its start travel towards -z and have -x on their right, so
                // that end takes -1.
                const float side =
                    end == 0 ? -1.f : 1.f;  // incoming lane: right of the travel towards this end
                strip(st, st + dir * stop, side * cw * 0.5f, cw - 0.3f, ly, r.line);
            }
        }
        // A square as wide as the carriageway fills the gap left by the shortened streets, level
        // with them and without overlap.
        for (const vec3& j : layout.junctions)
            Main({j.x, j.z}).Flat({j.x - cw, j.z - cw}, {j.x + cw, j.z + cw}, y, r.road);
    }

    // ---- Blocks --------------------------------------------------------------------------------------

    void Blocks() {
        for (const CityBlock& b : layout.blocks) {
            const CityDistrict& d = r.districts[static_cast<size_t>(b.district)];
            CityMesh& m = Main(b.centre());
            const vec2 lo = b.min - vec2(r.pavement), hi = b.max + vec2(r.pavement);
            const float top = Surface();
            // Pavement ring, kerbs, and the block's own ground.
            m.Flat(lo, {hi.x, b.min.y}, top, r.pavementColor);
            m.Flat({lo.x, b.max.y}, hi, top, r.pavementColor);
            m.Flat({lo.x, b.min.y}, {b.min.x, b.max.y}, top, r.pavementColor);
            m.Flat({b.max.x, b.min.y}, {hi.x, b.max.y}, top, r.pavementColor);
            Kerb(m, lo, hi, {-1, 0});
            Kerb(m, lo, hi, {1, 0});
            Kerb(m, lo, hi, {0, -1});
            Kerb(m, lo, hi, {0, 1});
            m.Flat(b.min, b.max, top + 0.003f, d.ground);
            // One slab carries pavement and ground together; its side forms the step of r.kerb up
            // from the street.
            Solid({lo.x, y0(), lo.y}, {hi.x, top, hi.y});
        }
    }

    void Buildings() {
        for (const PlannedBuilding& b : plan.buildings) {
            CityMesh& m = Main((b.min + b.max) * 0.5f);
            const vec3 lo(b.min.x, b.base, b.min.y), hi(b.max.x, b.top, b.max.y);
            switch (b.style) {
                case BuildingStyle::Tower:
                    m.Walls(lo, hi, b.wall, 2.4f, 3.4f);
                    break;
                case BuildingStyle::Glass:
                    m.Walls(lo, hi, b.wall, 1.5f, 2.2f);
                    break;
                case BuildingStyle::Office:
                    m.Walls(lo, hi, b.wall, 3.2f, 3.7f);
                    break;
                case BuildingStyle::House:
                    m.Walls(lo, hi, b.wall, 2.9f, 2.9f);
                    break;
                case BuildingStyle::Warehouse:
                    m.Box(lo, hi, b.wall);
                    break;
            }
            if (b.gable)
                m.GableRoof(b.min, b.max, b.top, b.style == BuildingStyle::House ? 2.6f : 3.5f, b.roof);
            else
                m.Flat(b.min, b.max, b.top, b.roof);
            // A warehouse 40 long gets doors at 6, 18 and 30 from its low end; the next, at 42,
            // would not fit. They stand 0.02 off the wall, so that the two faces do not flicker,
            // and only on the high z side.
            if (b.style == BuildingStyle::Warehouse && b.gable) {
                // Roller doors along the yard side.
                for (float x = b.min.x + 6; x + 5 < b.max.x; x += 12)
                    m.Quad({x, b.base, b.max.y + 0.02f}, {x, b.base + 4.5f, b.max.y + 0.02f},
                           {x + 5, b.base + 4.5f, b.max.y + 0.02f}, {x + 5, b.base, b.max.y + 0.02f},
                           {0, 0, 1}, Color(0.55f, 0.58f, 0.62f));
            }
            if (b.style == BuildingStyle::House) Door(m, b);
            // The solid ends at b.top, so a gable roof is drawn above it without any collision.
            Solid(lo, hi);
        }
    }

    /// A door on the side that faces the nearest street.
    void Door(CityMesh& m, const PlannedBuilding& b) {
        const vec2 c = (b.min + b.max) * 0.5f;
        const CityBlock* block = nullptr;
        for (const CityBlock& bl : layout.blocks)
            if (c.x >= bl.min.x && c.x <= bl.max.x && c.y >= bl.min.y && c.y <= bl.max.y) block = &bl;
        // A house whose centre lies in no block has no street side to choose and gets no door.
        if (!block) return;
        const float dl = c.x - block->min.x, dr = block->max.x - c.x, db = c.y - block->min.y,
                    dt = block->max.y - c.y;
        // The exact comparisons below work because least is a copy of one of these four values. In
        // a block of 60 by 40, a house centred at (20, 8) has the distances 20, 40, 8 and 32, so
        // its door goes on the low z side. On a tie the order of the tests decides.
        const float least = std::min({dl, dr, db, dt});
        const Color door(0.45f, 0.3f, 0.22f);
        const float y = b.base, h = 2.2f, w = 0.6f, e = 0.03f;
        if (least == db)
            m.Quad({c.x - w, y, b.min.y - e}, {c.x - w, y + h, b.min.y - e}, {c.x + w, y + h, b.min.y - e},
                   {c.x + w, y, b.min.y - e}, {0, 0, -1}, door);
        else if (least == dt)
            m.Quad({c.x - w, y, b.max.y + e}, {c.x - w, y + h, b.max.y + e}, {c.x + w, y + h, b.max.y + e},
                   {c.x + w, y, b.max.y + e}, {0, 0, 1}, door);
        else if (least == dl)
            m.Quad({b.min.x - e, y, c.y - w}, {b.min.x - e, y + h, c.y - w}, {b.min.x - e, y + h, c.y + w},
                   {b.min.x - e, y, c.y + w}, {-1, 0, 0}, door);
        else
            m.Quad({b.max.x + e, y, c.y - w}, {b.max.x + e, y + h, c.y - w}, {b.max.x + e, y + h, c.y + w},
                   {b.max.x + e, y, c.y + w}, {1, 0, 0}, door);
    }

    void Ground() {
        for (const PlannedPatch& p : plan.patches)
            Main((p.min + p.max) * 0.5f).Flat(p.min, p.max, p.y, p.color);
        for (const PlannedPond& p : plan.ponds) {
            CityMesh& m = Main(p.centre);
            const int n = 20;
            // A fan of twenty slices of 18 degrees, with a rim 1 wide raised 0.12 over the water.
            // The radius is given per axis, so a pond may be an ellipse.
            for (int k = 0; k < n; ++k) {
                const float a0 = 6.2831853f * k / n, a1 = 6.2831853f * (k + 1) / n;
                const vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
                const vec3 c(p.centre.x, p.surface, p.centre.y);
                const vec3 e0 = c + vec3(d0.x * p.radius.x, 0, d0.y * p.radius.y);
                const vec3 e1 = c + vec3(d1.x * p.radius.x, 0, d1.y * p.radius.y);
                m.Tri(c, e0, e1, {0, 1, 0}, Color::Lerp(r.water, Color(0.35f, 0.75f, 0.9f), 0.4f));
                const vec3 o0 = c + vec3(d0.x * (p.radius.x + 1), 0.12f, d0.y * (p.radius.y + 1));
                const vec3 o1 = c + vec3(d1.x * (p.radius.x + 1), 0.12f, d1.y * (p.radius.y + 1));
                m.Quad(e0 + vec3(0, 0.12f, 0), o0, o1, e1 + vec3(0, 0.12f, 0), {0, 1, 0},
                       Color(0.78f, 0.74f, 0.66f));
            }
        }
        for (const PlannedContainer& c : plan.containers) {
            CityMesh& m = Main({(c.min.x + c.max.x) * 0.5f, (c.min.z + c.max.z) * 0.5f});
            m.Box(c.min, c.max, c.color);
            // Ribs along the long sides, so that they read as containers.
            for (float x = c.min.x + 1.2f; x < c.max.x - 0.8f; x += 2.4f) {
                // On a container 12 long the ribs begin at 1.2, 3.6, 6, 8.4 and 10.8. They stand
                // 0.03 off the wall and go on the two sides that run along x, here low z and below
                // high z.
                m.Quad({x, c.min.y + 0.1f, c.min.z - 0.03f}, {x, c.max.y - 0.1f, c.min.z - 0.03f},
                       {x + 0.35f, c.max.y - 0.1f, c.min.z - 0.03f},
                       {x + 0.35f, c.min.y + 0.1f, c.min.z - 0.03f}, {0, 0, -1},
                       c.color * 0.8f + Color(0, 0, 0, 0.2f));
                m.Quad({x, c.min.y + 0.1f, c.max.z + 0.03f}, {x, c.max.y - 0.1f, c.max.z + 0.03f},
                       {x + 0.35f, c.max.y - 0.1f, c.max.z + 0.03f},
                       {x + 0.35f, c.min.y + 0.1f, c.max.z + 0.03f}, {0, 0, 1},
                       c.color * 0.8f + Color(0, 0, 0, 0.2f));
            }
            Solid(c.min, c.max);
        }
        const Color deck(0.58f, 0.45f, 0.32f), pillar(0.35f, 0.3f, 0.28f);
        for (const vec4& p : r.piers) {
            // The drawn deck is cut into lengths of half a cell, so that each merges into the cell
            // it lies in. Its collision stays one box for the whole pier, and the pillars are only
            // drawn.
            for (float x = p.x; x < p.z; x += r.cellSize * 0.5f) {
                const float x1 = std::min(p.z, x + r.cellSize * 0.5f);
                Main({(x + x1) * 0.5f, (p.y + p.w) * 0.5f}).Box({x, y0() - 0.7f, p.y}, {x1, y0(), p.w}, deck);
            }
            for (float x = p.x + 4; x < p.z; x += 8)
                for (float z : {p.y + 0.8f, p.w - 0.8f})
                    Main({x, z}).Box({x - 0.35f, r.waterHeight - 2, z - 0.35f},
                                     {x + 0.35f, y0() - 0.7f, z + 0.35f}, pillar);
            Solid({p.x, y0() - 0.7f, p.y}, {p.z, y0(), p.w});
        }
        // Without the model neither the cranes nor the solids of their legs are made.
        if (MeshPtr crane = LoadFlat(r.models.crane))
            for (const vec3& c : r.cranes) {
                // c.x and c.y are the place on the ground plan; c.z is no height but a turn in
                // degrees about the vertical.
                const mat4 m =
                    glm::translate(mat4(1), vec3(c.x, y0(), c.y)) * glm::mat4_cast(EulerToQuat({0, c.z, 0}));
                Main({c.x, c.y}).Append(*crane, m);
                for (float sx : {-5.f, 5.f})
                    for (float sz : {-4.f, 4.f}) {
                        // The feet turn with the crane, while their boxes stay in line with the
                        // axes. Only the four legs collide, up to a height of 14, so the way
                        // between them stays open.
                        const vec3 leg = vec3(m * vec4(sx, 0, sz, 1));
                        Solid(leg - vec3(0.6f, 0, 0.6f), leg + vec3(0.6f, 14, 0.6f));
                    }
            }
    }

    // ---- Props ---------------------------------------------------------------------------------------

    void Props() {
        propsRoot = root.Find("Props");
        for (const PlannedProp& p : plan.props) {
            const vec2 at(p.position.x, p.position.z);
            if (p.kind == PropKind::Hedge || p.kind == PropKind::Fence || p.kind == PropKind::Planter) {
                const vec3 h = p.size * 0.5f;
                // Planters go into the large cells and stay visible farther off than hedges and
                // fences, which are culled with the details. None of the three gets collision
                // here.
                CityMesh& m = p.kind == PropKind::Planter ? Main(at) : Detail(at);
                m.Box(p.position - vec3(h.x, 0, h.z), p.position + vec3(h.x, p.size.y, h.z), p.color);
                if (p.kind == PropKind::Planter)
                    m.Box(p.position + vec3(-h.x + 0.2f, p.size.y, -h.z + 0.2f),
                          p.position + vec3(h.x - 0.2f, p.size.y + 0.5f, h.z - 0.2f),
                          Color(0.35f, 0.62f, 0.3f));
                continue;
            }
            MeshPtr mesh = PropMesh(r.models, p.kind);
            if (!mesh) continue;
            const quat rot = EulerToQuat({0, p.yaw, 0});
            const mat4 m = glm::translate(mat4(1), p.position) * glm::mat4_cast(rot) *
                           glm::scale(mat4(1), vec3(p.scale));
            CityMesh& cell = Detail(at);
            // The counts before and after Append mark the prop's own triangles. If the cell holds
            // 120 and the model has 36, the range is 120 to 156. Build uses it once the mesh is
            // finished, so nothing may reorder a detail cell in between.
            const size_t first = cell.triangleCount();
            cell.Append(*mesh, m);
            const size_t last = cell.triangleCount();
            switch (p.kind) {
                case PropKind::Tree:
                case PropKind::Conifer:
                    // Only the trunk collides. The tree stays part of its cell for good and gets
                    // no object of its own.
                    Solid(p.position - vec3(0.25f, 0, 0.25f), p.position + vec3(0.25f, 3, 0.25f));
                    break;
                case PropKind::Bollard:
                    Solid(p.position - vec3(0.2f, 0, 0.2f), p.position + vec3(0.2f, 0.8f, 0.2f));
                    break;
                default:
                    // The record keeps the same arguments that Piece gets next, so Replay can make
                    // an equal object without going through the plan.
                    built.pieces.push_back({p, rot, mesh, DetailKeyOf(at), first, last});
                    Piece(p, rot, mesh, DetailKeyOf(at), first, last);
                    break;
            }
        }
    }

    /// A prop that can be knocked loose: an object of its own, drawn by its cell until then.
    void Piece(const PlannedProp& p, quat rot, const MeshPtr& mesh, CellKey cell, size_t first, size_t last) {
        GameObject& go = GameObject::Create(PropKindName(p.kind), &PropCellOf(cell));
        go.transform().SetPositionAndRotation(p.position, rot);
        go.AddComponent<MeshFilter>().sharedMesh = mesh;
        auto& renderer = go.AddComponent<MeshRenderer>();
        // Its cell already draws the prop; with its own renderer on as well it would be drawn
        // twice.
        renderer.SetEnabled(false);
        const Bounds b = mesh->bounds();
        auto& solid = go.AddComponent<BoxCollider>();
        solid.center = b.center;
        // At least 0.2 on each axis, so that a flat or thin model still gets a box with some
        // depth.
        solid.size = glm::max(b.size(), vec3(0.2f));
        if (p.kind == PropKind::Lamp) {
            // Only the post collides; the arm over the road does not.
            solid.center = {0, 2.5f, 0};
            solid.size = {0.35f, 5, 0.35f};
            go.AddComponent<lamp>();  // it gets its body when it is hit
        } else {
            auto& trigger = go.AddComponent<BoxCollider>();
            trigger.isTrigger = true;
            trigger.center = b.center;
            // The trigger is 0.3 larger than the solid box, 0.15 on each side, so something
            // driving up enters it before it touches the solid.
            trigger.size = glm::max(b.size(), vec3(0.2f)) + vec3(0.3f);
            auto& item = go.AddComponent<BreakCollisionItem>();
            item.mass = p.kind == PropKind::Bench ? 40.f : p.kind == PropKind::Cone ? 3.f : 15.f;
        }
        auto& piece = go.AddComponent<CityPiece>();
        piece.firstTriangle = static_cast<int>(first);
        piece.lastTriangle = static_cast<int>(last);
        // On a first build the cell's mesh does not exist yet, so the piece waits here with its
        // key until Build can look the mesh up.
        pending.push_back({piece, cell});
        ++piecesMade;
    }
};

void AddPoints(Spline& spline, const std::vector<vec3>& world) {
    for (size_t k = 0; k < world.size(); ++k) {
        // Points are stored in the spline's own space, so its object must already stand in its
        // final place when this is called.
        auto& point = spline.AddControlPoint(spline.transform().InverseTransformPoint(world[k]));
        point.gameObject().SetName("p" + std::to_string(k));
    }
}

/// The city's roads never move: shaped once, they are not watched every frame.
void StandStill(Spline& spline) {
    // The refresh has to come first: with the three automatic ones switched off, the curve no
    // longer follows its points by itself.
    spline.Refresh();
    spline.autoRefreshShape = spline.autoRefreshLength = spline.autoRefreshOrientation = false;
}

}  // namespace

MaterialPtr CityBuilder::CityMaterial() {
    // Made on the first request and shared from then on. The cells with windows use this one, the
    // others the plain one.
    auto& assets = Application::Current().Get<CityAssets>();
    if (!assets.material) {
        assets.material = std::make_shared<Material>("Lit");
        assets.material->name = "City";
        assets.material->SetMainTexture(FacadeTexture());
    }
    return assets.material;
}

MaterialPtr CityBuilder::CityPlainMaterial() {
    auto& assets = Application::Current().Get<CityAssets>();
    if (!assets.plainMaterial) {
        assets.plainMaterial = std::make_shared<Material>("Lit");
        assets.plainMaterial->name = "City plain";
    }
    return assets.plainMaterial;
}

void CityBuilder::OnCreate() { Build(); }

void CityBuilder::Clear() {
    // Repeats until no child of that name is left. The removal must be immediate, or Find would
    // keep returning the same child and the loop would not end. The shared record of the last city
    // is left alone.
    for (const char* name : {"Cells", "Colliders", "Props", "Roads", "Island", "Sea"})
        while (Transform* t = transform().Find(name)) Object::DestroyImmediate(&t->gameObject());
    cells_ = detailCells_ = carRoads_ = walks_ = pieces_ = triangles_ = 0;
    propCells_.clear();
    pointCells_.clear();
}

void CityBuilder::OnFrame() {
    // Distances are taken from focus, or from the main camera when focus is not set; with neither,
    // the cells keep their state.
    const Transform* at = focus.get();
    if (!at) {
        const Camera* camera = Camera::main();
        if (!camera) return;
        at = &camera->transform();
    }
    const vec3 p = at->position();
    const float r2 = propRadius * propRadius;
    // Compares squared ground distances to the cell's centre. With a radius of 120 the limit is
    // 14400: a centre 90 and 70 away gives 13000 and is awake, one 100 and 80 away gives 16400 and
    // sleeps.
    for (const PropCell& cell : propCells_) {
        GameObject* go = cell.object.get();
        if (!go) continue;
        const vec2 d = cell.centre - vec2(p.x, p.z);
        const bool awake = glm::dot(d, d) < r2;
        if (go->activeSelf() != awake) go->SetActive(awake);
    }
    for (PointCell& cell : pointCells_) {
        const vec2 d = cell.centre - vec2(p.x, p.z);
        const bool awake = glm::dot(d, d) < r2;
        // Colliders are touched only when the cell changes state. This relies on cell.awake
        // matching them, so nothing else should switch them.
        if (cell.awake == awake) continue;
        cell.awake = awake;
        for (const Ref<Collider>& c : cell.colliders)
            if (Collider* collider = c.get()) collider->SetEnabled(awake);
    }
}

void CityBuilder::GroupRoadPoints(Transform& roads, float cellSize) {
    std::map<CellKey, PointCell> cells;
    for (QervTriger* point : roads.gameObject().GetComponentsInChildren<QervTriger>(true)) {
        const vec3 at = point->transform().position();
        const CellKey key{static_cast<int>(std::floor(at.x / cellSize)),
                          static_cast<int>(std::floor(at.z / cellSize))};
        PointCell& cell = cells[key];
        cell.centre = (vec2(key.x, key.z) + vec2(0.5f)) * cellSize;
        for (Collider* c : point->gameObject().GetComponents<Collider>()) cell.colliders.emplace_back(c);
    }
    for (auto& [key, cell] : cells) pointCells_.push_back(std::move(cell));
}

bool CityBuilder::Build() {
    Clear();
    CityRecipe rec;
    // By now the old city has been cleared, so a failed load leaves the object without one.
    if (!CityRecipe::Load(recipe, rec)) return false;
    const CityLayout layout = CityLayout::Make(rec);
    const CityPlan plan = CityPlan::Make(rec, layout);
    // The builder looks these parents up by name and hangs its objects under them, so they must
    // exist before it runs.
    for (const char* name : {"Cells", "Colliders", "Props", "Roads"}) GameObject::Create(name, &transform());

    // The same recipe builds the same city: a later build lays out the meshes and shapes of the last.
    BuiltCity& built = Application::Current().Get<CityAssets>().built;
    // Path and text together make the key, so a recipe edited under the same path is built anew.
    std::string recipeKey = recipe;
    if (const Json* text = Application::Current().assets().LoadResourceJson(recipe))
        recipeKey += "\n" + text->dump();
    const bool again = !built.key.empty() && built.key == recipeKey;
    // Drops the record's share in the last city's meshes and shapes; only one city is kept at a
    // time.
    if (!again) built = BuiltCity{};
    Builder b{rec, layout, plan, transform(), built};
    if (again) {
        b.Replay();
    } else {
        // Colliders comes last, because the steps before it fill the boxes it turns into shapes.
        b.Island();
        b.Margins();
        b.Streets();
        b.Blocks();
        b.Buildings();
        b.Ground();
        b.Props();
        b.Colliders();
    }

    // The merged cells: the city's shapes on the default layer, the small details on "Props". What shows
    // no window (streets, ground, roofs, containers: most of the triangles) is one mesh for each cell,
    // drawn without the picture; the walls with windows are gathered by nine cells into one. A software
    // rasteriser pays far more for a textured surface than for a plain one, and the nine-cell walls keep
    // the number of draws down.
    Transform* cellsRoot = transform().Find("Cells");
    const int detailLayer = std::max(LayerMask::NameToLayer("Props"), 0);
    auto make = [&](const char* kind, CellKey key, CityMesh& m, int layer) {
        const std::string name = kind + std::to_string(key.x) + " " + std::to_string(key.z);
        built.triangleCount += static_cast<int>(m.triangleCount());
        const bool windowed = m.windowed();
        // The first letter of the prefix marks a detail cell, so no other prefix may begin with D.
        const bool detail = kind[0] == 'D';
        MeshPtr mesh = m.Finish(name);
        // Only the renderer reads the cells (the physics has triangles of its own): once the device holds
        // them, their lists go. A prop knocked loose then takes its triangles out of the device's copy of
        // its detail cell (CityPiece).
        mesh->drawOnly = true;
        built.cells.push_back({name, mesh, layer, windowed, detail, key});
    };
    if (!again) {
        constexpr int kWallGroup = 3;  // cells a side
        std::map<CellKey, CityMesh> walls;
        for (auto& [key, m] : b.main) {
            // Takes what shows no window out of the cell and leaves the windowed walls in m for
            // their group.
            CityMesh plain = m.TakePlain();
            // Divides as floats and floors, so that groups stay even below zero: keys -3 to -1 go
            // to group -1 and 0 to 2 to group 0, while integer division would put -1 into group 0.
            const CellKey group{static_cast<int>(std::floor(static_cast<float>(key.x) / kWallGroup)),
                                static_cast<int>(std::floor(static_cast<float>(key.z) / kWallGroup))};
            walls[group].Add(m);
            if (!plain.empty()) make("Cell ", key, plain, 0);
        }
        for (auto& [key, m] : walls)
            if (!m.empty()) make("Walls ", key, m, 0);
        // A detail cell keeps its triangles in the order they came: its props' triangle numbers count in it.
        for (auto& [key, m] : b.detail)
            if (!m.empty()) make("Detail ", key, m, detailLayer);
        // Set only after the meshes are in the record; until then the key is empty and an
        // unfinished record is not taken for a complete one.
        built.key = std::move(recipeKey);
    }
    std::map<CellKey, MeshPtr> detailMeshes;
    for (BuiltCity::Cell& cell : built.cells) {
        if (cell.detail) {
            detailMeshes[cell.key] = cell.mesh;
            ++detailCells_;
        } else {
            ++cells_;
        }
        GameObject& go = GameObject::Create(cell.name, cellsRoot);
        go.SetLayer(cell.layer);
        go.AddComponent<MeshFilter>().sharedMesh = cell.mesh;
        go.AddComponent<MeshRenderer>().sharedMaterials = {cell.windowed ? CityMaterial()
                                                                         : CityPlainMaterial()};
    }
    triangles_ = built.triangleCount;
    // Props knocked loose in the last city took their triangles out of their batches: put them back.
    std::map<Mesh*, std::vector<uint32_t>> mended;
    std::set<Mesh*> shown;
    RenderDevice* device = RenderSystem::Get().device();
    for (BuiltCity::Piece& piece : built.pieces) {
        const MeshPtr& batch = detailMeshes[piece.cell];
        if (!batch) continue;
        if (batch->released()) {
            // Its props were taken out of the device's copy only (CityPiece): the device puts them back.
            if (again && device && shown.insert(batch.get()).second) device->ShowTriangles(*batch);
            continue;
        }
        const auto& now = batch->GetTriangles(0);
        // Three corners to a triangle: a prop with the triangles 120 to 156 owns the entries from
        // 360 up to 468.
        const size_t from = piece.first * 3, to = piece.last * 3;
        if (to > now.size()) continue;
        if (!again) {
            // A first build saves the corners while the list can still be read, ahead of the
            // handover to the device further down.
            piece.corners.assign(now.begin() + static_cast<long>(from), now.begin() + static_cast<long>(to));
            continue;
        }
        // A prop still in its place needs no work. Otherwise the batch's list is copied once, and
        // each changed prop of that batch writes its corners into the same copy.
        if (std::equal(piece.corners.begin(), piece.corners.end(), now.begin() + static_cast<long>(from)))
            continue;
        auto [it, fresh] = mended.try_emplace(batch.get());
        if (fresh) it->second = now;
        std::copy(piece.corners.begin(), piece.corners.end(), it->second.begin() + static_cast<long>(from));
    }
    // Written back after the loop, which still reads the batches' own lists; this way each mended
    // batch is also set just once.
    for (auto& [batch, corners] : mended) batch->SetTriangles(std::move(corners));
    for (PendingPiece& p : b.pending)
        if (p.piece) p.piece->batch = detailMeshes[p.cell];
    pieces_ = b.piecesMade;
    // The device takes the cells now, ahead of their first frame: the lists of the whole city then go
    // before the level's other parts (the physics' shapes of the same city among them) are made.
    for (BuiltCity::Cell& cell : built.cells) RenderSystem::Get().HandOver(cell.mesh);
    // These keys come from DetailKeyOf, so the size must be that of the detail grid. With cells of
    // 100, key (3, -2) has its centre at (175, -75).
    const float detailSize = rec.cellSize * 0.5f;
    for (auto& [key, cell] : b.propCells)
        propCells_.push_back({cell, (vec2(key.x, key.z) + vec2(0.5f)) * detailSize});

    // The road network.
    Transform* roads = transform().Find("Roads");
    Transform& carPath = GameObject::Create("CarPath", roads).transform();
    Transform& walkPath = GameObject::Create("WalkPath", roads).transform();
    std::vector<Spline*> lanes;
    for (size_t k = 0; k < layout.roads.size(); ++k) {
        const CityRoad& road = layout.roads[k];
        GameObject& go = GameObject::Create("CarRoad_" + std::to_string(k), &carPath);
        go.transform().SetPosition(road.start);
        auto& spline = go.AddComponent<Spline>();
        spline.interpolation = SplineInterpolation::Linear;
        AddPoints(spline, {road.start, (road.start + road.end) * 0.5f, road.end});
        lanes.push_back(&spline);
    }
    // Needs a pass of its own, because next may name a road with a higher number, whose spline
    // does not exist during the first pass. The last point of a road leads to the first point of
    // each road that follows it.
    for (size_t k = 0; k < layout.roads.size(); ++k) {
        auto& info = lanes[k]->LastVisibleControlPoint()->gameObject().AddComponent<TrafficPointInfo>();
        for (int n : layout.roads[k].next)
            info.nextSegments.push_back(lanes[static_cast<size_t>(n)]->FirstVisibleControlPoint());
    }
    for (size_t k = 0; k < layout.walks.size(); ++k) {
        GameObject& go = GameObject::Create("Walk_" + std::to_string(k), &walkPath);
        // A walk must have at least one point, since its first one places the object.
        go.transform().SetPosition(layout.walks[k].front());
        auto& spline = go.AddComponent<Spline>();
        spline.interpolation = SplineInterpolation::Linear;
        spline.closed = true;
        AddPoints(spline, layout.walks[k]);
        StandStill(spline);
    }
    for (Spline* lane : lanes) StandStill(*lane);
    carRoads_ = static_cast<int>(layout.roads.size());
    walks_ = static_cast<int>(layout.walks.size());
    // Grouping comes last because it gathers the points that stand under roads at that moment.
    // With roadPoints off there are no point cells, and OnFrame has only the props to handle.
    if (roadPoints) {
        carPath.gameObject().AddComponent<PathDeal>().CreatCarTrigger();
        walkPath.gameObject().AddComponent<PathDeal>().CreatTrigger();
        GroupRoadPoints(*roads, detailSize);
    }
    return true;
}

}  // namespace ct
