/*
 * Turns a city recipe in JSON into a CityRecipe, derives the street network and blocks from it,
 * and checks the result. The Describe functions tie JSON keys to members, Load reads through them
 * and tests the values that Make relies on, and Make builds a CityLayout from the recipe alone.
 * Roads, streets and junctions refer to one another by index into the layout's vectors, so
 * reordering one of those vectors breaks the links. Check and DistrictAt only read a finished
 * layout. At static initialisation an asset check is registered that runs Load, Make and Check in
 * that order over the city resources.
 */
#include "openworld/city/city_recipe.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/assets/asset_check.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/render/assets/render_assets.h"

namespace ct {

// The strings are the keys used in recipe files, so renaming one here means changing the recipes
// as well, while a member can be renamed freely.
void CityDistrict::Describe(Type<CityDistrict>& type) {
    type.Field("name", &CityDistrict::name)
        .Field("kind", &CityDistrict::kind)
        .Field("area", &CityDistrict::area)
        .Field("heights", &CityDistrict::heights)
        .Field("walls", &CityDistrict::walls)
        .Field("roof", &CityDistrict::roof)
        .Field("ground", &CityDistrict::ground)
        .Field("mapColor", &CityDistrict::mapColor);
}

// The asset check at the end walks these same fields to load each model, so a model added to the
// struct is covered there only once it is listed here.
void CityModels::Describe(Type<CityModels>& type) {
    type.Field("tree", &CityModels::tree)
        .Field("conifer", &CityModels::conifer)
        .Field("lamp", &CityModels::lamp)
        .Field("bench", &CityModels::bench)
        .Field("hydrant", &CityModels::hydrant)
        .Field("bin", &CityModels::bin)
        .Field("cone", &CityModels::cone)
        .Field("crate", &CityModels::crate)
        .Field("bollard", &CityModels::bollard)
        .Field("crane", &CityModels::crane);
}

// The districts and models entries hold structs with Describe functions of their own, so their
// keys are kept there.
void CityRecipe::Describe(Type<CityRecipe>& type) {
    type.Field("groundHeight", &CityRecipe::groundHeight)
        .Field("waterHeight", &CityRecipe::waterHeight)
        .Field("size", &CityRecipe::size)
        .Field("streetsX", &CityRecipe::streetsX)
        .Field("streetsZ", &CityRecipe::streetsZ)
        .Field("carriageway", &CityRecipe::carriageway)
        .Field("pavement", &CityRecipe::pavement)
        .Field("kerb", &CityRecipe::kerb)
        .Field("laneOffset", &CityRecipe::laneOffset)
        .Field("cellSize", &CityRecipe::cellSize)
        .Field("lampSpacing", &CityRecipe::lampSpacing)
        .Field("treeSpacing", &CityRecipe::treeSpacing)
        .Field("seed", &CityRecipe::seed)
        .Field("road", &CityRecipe::road)
        .Field("line", &CityRecipe::line)
        .Field("centreLine", &CityRecipe::centreLine)
        .Field("pavementColor", &CityRecipe::pavementColor)
        .Field("kerbColor", &CityRecipe::kerbColor)
        .Field("water", &CityRecipe::water)
        .Field("seawall", &CityRecipe::seawall)
        .Field("districts", &CityRecipe::districts)
        .Field("piers", &CityRecipe::piers)
        .Field("cranes", &CityRecipe::cranes)
        .Field("models", &CityRecipe::models);
}

// Only a missing resource or a root that is not an object ends the read at once. Later problems
// are gathered, so one run reports as many as it can, and out may already be filled in when the
// result is false.
bool CityRecipe::Load(std::string_view resource, CityRecipe& out, std::vector<AssetError>* errors) {
    std::string error;
    const Json* json = Application::Current().assets().LoadResourceJson(resource, &error);
    // Each problem goes to one place: the caller's list if there is one, otherwise the log.
    auto fail = [&](const std::string& place, const std::string& message) {
        AssetError e{std::string(resource), place, message};
        if (errors)
            errors->push_back(e);
        else
            Log::Error("{}", e.ToText());
    };
    if (!json) {
        fail("", error.empty() ? "no such city recipe" : error);
        return false;
    }
    if (!json->is_object()) {
        fail("", "a city recipe is an object");
        return false;
    }
    ReadContext ctx;
    ctx.file = std::string(resource);
    // The loaded document is const, so the "note" key is removed from a copy, before the codec
    // sees it.
    Json body = *json;
    body.erase("note");
    Codec<CityRecipe>::Read(body, out, ctx);
    for (auto& e : ctx.errors) fail(e.place, e.message);
    // Two streets each way are the least that enclose a block; Make would produce no blocks from
    // fewer.
    if (out.streetsX.size() < 2 || out.streetsZ.size() < 2)
        fail("streetsX", "a city needs two streets each way");
    if (!std::is_sorted(out.streetsX.begin(), out.streetsX.end()) ||
        !std::is_sorted(out.streetsZ.begin(), out.streetsZ.end()))
        fail("streetsX", "street lines must be in increasing order");
    if (out.districts.empty()) fail("districts", "a city needs at least one district");
    if (out.cellSize <= 0) fail("cellSize", "must be more than 0");
    // The counts and the cell size are tested again because fail does not add to ctx.errors, which
    // holds only what the codec found.
    return ctx.errors.empty() && out.streetsX.size() >= 2 && out.streetsZ.size() >= 2 &&
           !out.districts.empty() && out.cellSize > 0;
}

CityLayout CityLayout::Make(const CityRecipe& r) {
    CityLayout layout;
    const int nx = static_cast<int>(r.streetsX.size()), nz = static_cast<int>(r.streetsZ.size());
    const float y = r.groundHeight;
    // From a street's centre line to the inner edge of its pavement: with a carriageway of 10 and
    // a pavement of 4 this is 9.
    const float halfStreet = r.carriageway * 0.5f + r.pavement;
    // Junctions are stored row by row along x, so this index is valid only while the loop below
    // keeps i innermost.
    auto junction = [nx](int i, int j) { return j * nx + i; };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) layout.junctions.push_back({r.streetsX[i], y, r.streetsZ[j]});
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            // Each junction links only to its next neighbour in x and in z, so no street is listed
            // twice. A 3 by 3 grid gives 12 streets.
            if (i + 1 < nx) layout.streets.push_back({junction(i, j), junction(i + 1, j)});
            if (j + 1 < nz) layout.streets.push_back({junction(i, j), junction(i, j + 1)});
        }

    // Blocks and their districts: the first district whose area holds the block's centre.
    for (int j = 0; j + 1 < nz; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            CityBlock b;
            b.i = i;
            b.j = j;
            // Streets at -400 and -300 with a half street of 9 leave a block from -391 to -309.
            b.min = {r.streetsX[i] + halfStreet, r.streetsZ[j] + halfStreet};
            b.max = {r.streetsX[i + 1] - halfStreet, r.streetsZ[j + 1] - halfStreet};
            const vec2 c = b.centre();
            // A block that no area takes falls to the last district in the list.
            b.district = static_cast<int>(r.districts.size()) - 1;
            for (size_t d = 0; d < r.districts.size(); ++d) {
                const vec4 a = r.districts[d].area;
                // An area without width or depth, such as the default of zeros, matches every
                // block. Since the first match wins, such a district hides those listed after it.
                const bool everywhere = a.x >= a.z || a.y >= a.w;
                if (everywhere || (c.x >= a.x && c.x <= a.z && c.y >= a.y && c.y <= a.w)) {
                    b.district = static_cast<int>(d);
                    break;
                }
            }
            layout.blocks.push_back(b);
        }

    // Car roads: two lanes on every street, right-hand traffic, each clear of the junctions at its ends.
    const float clear = halfStreet + 1.5f;
    // Maps a junction to the indices of the roads leaving it. Indices stay valid while
    // layout.roads grows, where pointers would not.
    std::multimap<int, int> leaving;
    for (auto [a, b] : layout.streets)
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            // Both directions of a street pass through here, and since d flips, so does the lane
            // offset, which puts the two lanes on opposite sides of the centre line. For a street
            // from x = -400 to -300 with clear at 10.5, a lane runs between -389.5 and -310.5.
            const vec3 pa = layout.junctions[from], pb = layout.junctions[to];
            const vec3 d = glm::normalize(pb - pa);
            const vec3 right(d.z, 0, -d.x);
            CityRoad road;
            road.from = from;
            road.to = to;
            road.start = pa + d * clear + right * r.laneOffset;
            road.end = pb - d * clear + right * r.laneOffset;
            road.start.y = road.end.y = y + 0.05f;
            leaving.emplace(from, static_cast<int>(layout.roads.size()));
            layout.roads.push_back(road);
        }
    // This needs a second pass, because a road's successors may be added after it and leaving must
    // be complete first.
    for (CityRoad& road : layout.roads) {
        auto [lo, hi] = leaving.equal_range(road.to);
        int back = -1;
        for (auto it = lo; it != hi; ++it) {
            if (layout.roads[it->second].to == road.from)
                back = it->second;
            else
                road.next.push_back(it->second);
        }
        // Turning back is allowed only at a dead end. With two or more streets each way even a
        // corner junction has another way out, so this serves single-row grids.
        if (road.next.empty() && back >= 0) road.next.push_back(back);
    }

    // Pavements: a loop around each block along the middle of its pavement, anticlockwise seen from above
    // (walkers keep the road on their left one way and on their right the other).
    const float out = r.pavement * 0.5f;
    // The loops follow the order of the blocks, and the first corner is not repeated at the end.
    // With a pavement of 4, a block edge at -391 puts the walk at -393, midway between block and
    // kerb.
    for (const CityBlock& b : layout.blocks) {
        const float py = y + r.kerb + 0.05f;
        layout.walks.push_back({{b.min.x - out, py, b.min.y - out},
                                {b.max.x + out, py, b.min.y - out},
                                {b.max.x + out, py, b.max.y + out},
                                {b.min.x - out, py, b.max.y + out}});
    }
    return layout;
}

// Gathers every problem it finds instead of stopping at the first; an empty result means the
// network passed.
std::vector<std::string> CityLayout::Check(const CityRecipe& recipe) const {
    std::vector<std::string> problems;
    if (std::fabs(recipe.groundHeight - 10) > 1) problems.push_back("the ground is not at about y = 10");
    if (recipe.waterHeight >= 3) problems.push_back("the water is not below y = 3");
    for (size_t k = 0; k < roads.size(); ++k) {
        const CityRoad& road = roads[k];
        if (road.next.empty()) problems.push_back("road " + std::to_string(k) + " leads nowhere");
        for (int n : road.next)
            if (n < 0 || n >= static_cast<int>(roads.size()) || roads[n].from != road.to)
                problems.push_back("road " + std::to_string(k) +
                                   " links to a road that does not start where it ends");
    }
    // Flood fill along next from road 0. Roads are marked when pushed, so none is queued twice and
    // loops in the network end. The guard is needed because seen[0] does not exist without roads.
    if (!roads.empty()) {
        std::vector<char> seen(roads.size(), 0);
        std::vector<int> todo{0};
        seen[0] = 1;
        while (!todo.empty()) {
            int k = todo.back();
            todo.pop_back();
            for (int n : roads[k].next)
                if (n >= 0 && n < static_cast<int>(roads.size()) && !seen[n]) {
                    seen[n] = 1;
                    todo.push_back(n);
                }
        }
        const auto unreached = std::count(seen.begin(), seen.end(), 0);
        if (unreached)
            problems.push_back(std::to_string(unreached) + " roads cannot be reached from the first");
    }
    for (size_t k = 0; k < walks.size(); ++k)
        if (walks[k].size() < 3) problems.push_back("pavement " + std::to_string(k) + " is no loop");
    return problems;
}

// Blocks exclude their pavements, so a point on a pavement or street gives -1. p.y holds world z,
// and the block edges count as inside.
int CityLayout::DistrictAt(vec2 p) const {
    for (const CityBlock& b : blocks)
        if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) return b.district;
    return -1;
}

}  // namespace ct

namespace ct {
namespace {
// Every city recipe reads, and its road network is sound: each lane leads on, every lane can be
// reached, the pavements are loops, the ground and the water are where the level's rules expect them.
const bool kChecked = [] {
    // The initialiser runs for its side effect, the registration; kChecked merely gives it a
    // variable to initialise.
    RegisterAssetCheck({"city recipes", [](Assets& assets, std::vector<AssetError>& errors) {
                            for (const std::string& path : assets.ListResources("City")) {
                                CityRecipe recipe;
                                // Load has already put its errors in the list, so a recipe that
                                // failed is skipped and no layout is made from it.
                                if (!CityRecipe::Load(path, recipe, &errors)) continue;
                                for (const std::string& problem : CityLayout::Make(recipe).Check(recipe))
                                    errors.push_back({path, "", problem});
                                // Every model it places builds.
                                for (const FieldInfo& f : StructType<CityModels>().fields()) {
                                    // The cast throws if a field is not a std::string, so every
                                    // field described for CityModels has to stay one.
                                    const std::string model =
                                        std::any_cast<std::string>(f.get(&recipe.models));
                                    std::string error;
                                    // An empty model name is passed over without an error.
                                    if (!model.empty() && !RenderAssets::Get().LoadModel(model, &error))
                                        errors.push_back({path, "models." + f.name, error});
                                }
                            }
                        }});
    return true;
}();
}  // namespace
}  // namespace ct
