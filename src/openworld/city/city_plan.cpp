/*
 * Decides what stands where in the city and records it as plain data: buildings, props, ground
 * patches, ponds and containers. Make goes through the layout's blocks, lays the street furniture
 * round each, fills the block according to its district's kind, and finishes with the piers and
 * the quay. A single generator, seeded from the recipe, serves all these steps, so a random draw
 * added, removed or moved changes whatever is planned after it. The map picture calls Make too,
 * and matches a city planned from the same recipe only while the plan depends on nothing but the
 * recipe and its layout.
 */
#include "openworld/city/city_plan.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"

namespace ct {

const char* PropKindName(PropKind kind) {
    // Looked up by the enumerator's value, so the names must stay in the order of PropKind.
    static constexpr const char* kNames[] = {"Tree", "Conifer", "Lamp",    "Bench", "Hydrant", "Bin",
                                             "Cone", "Crate",   "Bollard", "Hedge", "Fence",   "Planter"};
    return kNames[static_cast<size_t>(kind)];
}

namespace {

// Holds references to the caller's recipe, layout and plan, which must outlive it, and the
// generator by value. Make fills the members by position, so their order matters.
struct Planner {
    const CityRecipe& r;
    const CityLayout& layout;
    CityPlan& plan;
    RandomGenerator rng;

    float Range(float a, float b) { return a + static_cast<float>(rng.NextDouble()) * (b - a); }
    // Gives 0 to n - 1; the min catches a product that rounds up to n. n must be at least 1, which
    // is why PickWall tests for an empty list first.
    int Pick(int n) { return std::min(n - 1, static_cast<int>(rng.NextDouble() * n)); }
    // A district without wall colours uses up no random number, while one with a single colour
    // does, so giving a district its first colour shifts the draws that follow.
    Color PickWall(const CityDistrict& d) {
        return d.walls.empty() ? Color(0.9f, 0.88f, 0.82f)
                               : d.walls[static_cast<size_t>(Pick(int(d.walls.size())))];
    }
    float Surface() const { return r.groundHeight + r.kerb; }

    // The point's y is the world's z. A negative height stands for the pavement's surface, so a
    // height below zero cannot be passed.
    void Prop(PropKind kind, vec2 p, float yaw = 0, float scale = 1, float y = -1) {
        PlannedProp prop;
        prop.kind = kind;
        prop.position = {p.x, y < 0 ? Surface() : y, p.y};
        prop.yaw = yaw;
        prop.scale = scale;
        plan.props.push_back(prop);
    }
    // The size is the full extent in metres, not half of it; yaw and scale keep their defaults.
    void BoxProp(PropKind kind, vec2 centre, vec3 size, Color color) {
        PlannedProp prop;
        prop.kind = kind;
        prop.position = {centre.x, Surface(), centre.y};
        prop.size = size;
        prop.color = color;
        plan.props.push_back(prop);
    }

    /// Lamps, trees and furniture along the outer edge of a block's pavement.
    void Street(const CityBlock& b, const CityDistrict& d) {
        // With a 4 m pavement the row stands 3.2 m out from the block, 0.8 m short of the
        // pavement's outer edge.
        const float edge = r.pavement - 0.8f;  // from the block to the row of lamps and trees
        const vec2 lo = b.min - vec2(edge), hi = b.max + vec2(edge);
        struct Side {
            vec2 a, b;
            float yaw;  ///< lamps' arms reach over the road
        };
        // In order: low z, high x, high z, low x. The lamp and furniture rules below go by these
        // indices, and the inward vector points into the block only because the sides run round it
        // in this direction.
        const Side sides[] = {{{lo.x, lo.y}, {hi.x, lo.y}, 180},
                              {{hi.x, lo.y}, {hi.x, hi.y}, 90},
                              {{hi.x, hi.y}, {lo.x, hi.y}, 0},
                              {{lo.x, hi.y}, {lo.x, lo.y}, 270}};
        const bool trees = d.kind != DistrictKind::Docks;
        for (const Side& s : sides) {
            const float len = glm::length(s.b - s.a);
            const vec2 dir = (s.b - s.a) / len;
            // Lamps stand on one side of each street: the blocks' south and east sides, and the outer
            // streets' inner side.
            const int side = static_cast<int>(&s - sides);
            // N streets have N - 1 blocks between them, so the last index is N - 2: 4 for six
            // streets.
            const int lastJ = static_cast<int>(r.streetsZ.size()) - 2;
            // Sides 0 and 1 give every street between two blocks one row of lamps. Sides 2 and 3
            // face the next block's lamps, so they get their own only at the outer edge of the
            // grid.
            const bool lamps = side < 2 || (side == 3 && b.i == 0) || (side == 2 && b.j == lastJ);
            if (lamps)
                for (float t = 10; t < len - 8; t += r.lampSpacing)
                    Prop(PropKind::Lamp, s.a + dir * t, s.yaw);
            // Leaves out a tree at a lamp's position or up to 3 m past it. With lamps every 30 m
            // and trees every 12 m, trees fall 6, 18 and 30 m after the first lamp; the third
            // would hit the next lamp and is skipped, without using random numbers. Both spacings
            // must be above zero for these loops to end.
            if (trees)
                for (float t = 10 + r.treeSpacing * 0.5f; t < len - 10; t += r.treeSpacing)
                    if (std::fmod(t - 10, r.lampSpacing) > 3)
                        Prop(PropKind::Tree, s.a + dir * t, Range(0, 360), Range(0.85f, 1.15f));
            // Something to knock over on every side: one thing each, so that the props stay few.
            const vec2 inward(-dir.y, dir.x);
            // Homes have hydrants on odd sides and bins on even ones; Downtown and parks have
            // benches in place of the bins.
            if (d.kind == DistrictKind::Docks)
                Prop(side % 2 ? PropKind::Crate : PropKind::Cone, s.a + dir * (len * 0.45f) + inward * 0.4f,
                     Range(0, 360));
            else if (d.kind != DistrictKind::Homes && side % 2 == 0)
                Prop(PropKind::Bench, s.a + dir * (len * 0.62f) + inward * 1.4f, s.yaw);
            else
                Prop(side % 2 ? PropKind::Hydrant : PropKind::Bin, s.a + dir * (len * 0.4f) + inward * 0.1f,
                     s.yaw);
        }
    }

    void Downtown(const CityBlock& b, const CityDistrict& d) {
        const float gap = 6;
        const vec2 size = b.max - b.min;
        const int lotsX = size.x > 60 ? 2 : 1, lotsZ = size.y > 60 ? 2 : 1;
        // A 100 by 50 m block has two lots along x and one along z. Three gaps of 6 m leave lots
        // 41 m wide, and two gaps leave them 38 m deep.
        const vec2 lot = (size - vec2(gap) * vec2(lotsX + 1, lotsZ + 1)) / vec2(lotsX, lotsZ);
        for (int lz = 0; lz < lotsZ; ++lz)
            for (int lx = 0; lx < lotsX; ++lx) {
                const vec2 lmin = b.min + vec2(gap) + vec2(lx, lz) * (lot + vec2(gap));
                const vec2 lmax = lmin + lot;
                const Color wall = PickWall(d);
                const float height = Range(d.heights.x, d.heights.y);
                // A podium over the whole lot, a tower above it set back from the street.
                PlannedBuilding podium;
                podium.min = lmin;
                podium.max = lmax;
                podium.base = Surface();
                podium.top = Surface() + Range(7, 11);
                podium.wall = Color::Lerp(wall, Color(0.95f, 0.93f, 0.88f), 0.5f);
                podium.roof = Color(0.62f, 0.64f, 0.66f);
                podium.style = BuildingStyle::Office;
                plan.buildings.push_back(podium);
                PlannedBuilding tower = podium;
                // Cutting 10 to 20 percent from both ends leaves the tower 60 to 80 percent of the
                // lot each way.
                const vec2 inset = lot * vec2(Range(0.1f, 0.2f), Range(0.1f, 0.2f));
                tower.min = lmin + inset;
                tower.max = lmax - inset;
                tower.base = podium.top;
                // Measured from the pavement, not from the podium, which may be 11 m high itself;
                // the district's heights have to be greater than that for the tower to rise above
                // it.
                tower.top = Surface() + height;
                tower.wall = wall;
                tower.style = rng.NextDouble() < 0.4 ? BuildingStyle::Glass : BuildingStyle::Tower;
                plan.buildings.push_back(tower);
                // The second draw happens only for towers over 45 m, so changing a district's
                // heights also changes the random numbers used afterwards.
                if (height > 45 && rng.NextDouble() < 0.7) {  // a slimmer crown on the tall ones
                    PlannedBuilding crown = tower;
                    const vec2 s = (tower.max - tower.min) * 0.18f;
                    crown.min = tower.min + s;
                    crown.max = tower.max - s;
                    crown.base = tower.top;
                    crown.top = tower.top + Range(8, 16);
                    plan.buildings.push_back(crown);
                }
                // Roof units on top, planters in front.
                const PlannedBuilding& top = plan.buildings.back();
                // The unit stands on whatever was added last: the crown if there is one, otherwise
                // the tower.
                PlannedBuilding unit;
                const vec2 c = (top.min + top.max) * 0.5f;
                unit.min = c - vec2(2.5f, 2);
                unit.max = c + vec2(2.5f, 2);
                unit.base = top.top;
                unit.top = top.top + 2.2f;
                unit.wall = unit.roof = Color(0.7f, 0.72f, 0.74f);
                unit.style = BuildingStyle::Warehouse;
                // The name top refers to an element of this vector, and adding to the vector may
                // move its elements, so top must not be read after this line.
                plan.buildings.push_back(unit);
                // Centred in the 6 m gap on the lot's low-z side, which for a second row is the
                // gap between the lots.
                BoxProp(PropKind::Planter, vec2((lmin.x + lmax.x) * 0.5f, lmin.y - gap * 0.5f),
                        {6, 0.6f, 1.6f}, Color(0.55f, 0.5f, 0.45f));
                Prop(PropKind::Tree, vec2(lmin.x + 2, lmin.y - gap * 0.5f), Range(0, 360), 0.9f);
                Prop(PropKind::Tree, vec2(lmax.x - 2, lmin.y - gap * 0.5f), Range(0, 360), 0.9f);
            }
    }

    void Homes(const CityBlock& b, const CityDistrict& d) {
        // Plots face the street on all four sides; back gardens meet in the middle.
        const float depth = 20, width = 15;
        const vec2 size = b.max - b.min;
        // Plans one plot from the middle of its street edge. Both directions run along an axis, so
        // abs(dir) and abs(inward) pick the axes for width and depth, and the same sums serve all
        // four sides.
        auto house = [&](vec2 front, vec2 dir, vec2 inward) {
            const Color wall = PickWall(d);
            const float w = Range(8, 10), dpt = Range(7, 9), h = Range(d.heights.x, d.heights.y);
            // A front garden of 4.5 m, then a house of at most 9 m, ends by 13.5 m and leaves the
            // rest of the 20 m plot for the back garden.
            const vec2 centre = front + inward * (4.5f + dpt * 0.5f);
            const vec2 half = glm::abs(dir) * (w * 0.5f) + glm::abs(inward) * (dpt * 0.5f);
            PlannedBuilding hb;
            hb.min = centre - half;
            hb.max = centre + half;
            hb.base = Surface();
            hb.top = Surface() + h;
            hb.wall = wall;
            hb.roof = d.roof * Range(0.85f, 1.1f);
            // The factor above scaled alpha as well, so it is set back to opaque.
            hb.roof.a = 1;
            hb.style = BuildingStyle::House;
            hb.gable = true;
            plan.buildings.push_back(hb);
            // Front fence with a gap for the path, a garden tree, a hedge at the back.
            const vec2 fc = front + inward * 0.6f;
            // Each front hedge is 6 m long and centred 4.5 m from the plot's middle, so it spans
            // 1.5 to 7.5 m and leaves a 3 m opening for the path.
            const vec2 flen = glm::abs(dir) * (width * 0.5f - 1.5f) + glm::abs(inward) * 0.08f;
            const Color hedge(0.38f, 0.64f, 0.32f);
            BoxProp(PropKind::Hedge, fc - dir * (width * 0.25f + 0.75f),
                    vec3(flen.x * 1.f + glm::abs(inward).x * 0.5f, 0.8f, flen.y + glm::abs(inward).y * 0.5f),
                    hedge);
            BoxProp(PropKind::Hedge, fc + dir * (width * 0.25f + 0.75f),
                    vec3(flen.x * 1.f + glm::abs(inward).x * 0.5f, 0.8f, flen.y + glm::abs(inward).y * 0.5f),
                    hedge);
            PlannedPatch walk;
            const vec2 wc = front + inward * 2.4f;
            // The path runs from 0.1 to 4.7 m inwards, ending slightly under the house so that no
            // strip shows at the door.
            const vec2 wh = glm::abs(dir) * 0.7f + glm::abs(inward) * 2.3f;
            walk.min = wc - wh;
            walk.max = wc + wh;
            // Patches lie a little above the surface, as faces at the same height would flicker
            // through each other.
            walk.y = Surface() + 0.02f;
            walk.color = Color(0.86f, 0.8f, 0.7f);
            plan.patches.push_back(walk);
            if (rng.NextDouble() < 0.8)
                Prop(PropKind::Tree, front + inward * (depth - 3) + dir * Range(-4, 4), Range(0, 360),
                     Range(0.8f, 1.2f));
            // The back garden: a pool, a shed, or a vegetable patch.
            const double garden = rng.NextDouble();
            // One draw settles both the kind and the side. Below 0.3 is a pool, on the +3 m side;
            // up to 0.65 a shed, on either side; the rest are vegetable patches, on the -3 m side.
            const vec2 back = front + inward * (depth - 4.2f) + dir * (garden < 0.5 ? 3.f : -3.f);
            const vec2 bh = glm::abs(dir) * 1.6f + glm::abs(inward) * 1.2f;
            if (garden < 0.3) {
                plan.patches.push_back(
                    {back - bh * 1.3f, back + bh * 1.3f, Surface() + 0.025f, Color(0.45f, 0.8f, 0.95f)});
            } else if (garden < 0.65) {
                PlannedBuilding shed;
                shed.min = back - bh;
                shed.max = back + bh;
                shed.base = Surface();
                shed.top = Surface() + 2.2f;
                shed.wall = Color(0.72f, 0.55f, 0.38f);
                shed.roof = Color(0.42f, 0.36f, 0.32f);
                shed.style = BuildingStyle::Warehouse;
                plan.buildings.push_back(shed);
            } else {
                plan.patches.push_back({back - bh, back + bh, Surface() + 0.025f, Color(0.55f, 0.4f, 0.28f)});
            }
            // With a half depth of 0.4 m the hedge spans 19 to 19.8 m, just inside the plot's end.
            const vec2 hc = front + inward * (depth - 0.6f);
            const vec2 hh = glm::abs(dir) * (width * 0.5f - 0.3f) + glm::abs(inward) * 0.4f;
            BoxProp(PropKind::Hedge, hc, vec3(hh.x * 2, 1.2f, hh.y * 2), Color(0.3f, 0.55f, 0.28f));
        };
        struct Side {
            vec2 origin, dir, inward;
            float len;
        };
        const Side sides[] = {{{b.min.x, b.min.y}, {1, 0}, {0, 1}, size.x},
                              {{b.max.x, b.max.y}, {-1, 0}, {0, -1}, size.x},
                              {{b.min.x, b.max.y}, {0, -1}, {1, 0}, size.y},
                              {{b.max.x, b.min.y}, {0, 1}, {-1, 0}, size.y}};
        for (int s = 0; s < 4; ++s) {
            const Side& side = sides[s];
            // Plots along x take the corners; those along z stay clear of them.
            const float start = s < 2 ? 0 : depth, end = s < 2 ? side.len : side.len - depth;
            // Whole plots are stretched to fill the side. 100 m along x gives 6 plots of about
            // 16.7 m; 100 m along z loses 20 m at each end and gives 4 of 15 m.
            const int count = std::max(1, static_cast<int>((end - start) / width));
            const float step = (end - start) / count;
            for (int k = 0; k < count; ++k)
                house(side.origin + side.dir * (start + step * (k + 0.5f)), side.dir, side.inward);
        }
        // A play lawn in the middle with a sandpit and a couple of trees.
        const vec2 c = b.centre();
        plan.patches.push_back(
            {c - vec2(5, 3.5f), c + vec2(1, 2.5f), Surface() + 0.025f, Color(0.93f, 0.85f, 0.6f)});
        Prop(PropKind::Tree, c + vec2(-6, 3), Range(0, 360), 1.3f);
        Prop(PropKind::Conifer, c + vec2(7, -4), Range(0, 360), 1.1f);
    }

    void Park(const CityBlock& b, const CityDistrict& d) {
        (void)d;
        const vec2 c = b.centre(), size = b.max - b.min;
        const float y = Surface() + 0.02f;
        const Color path(0.87f, 0.79f, 0.62f);
        // Two paths across and a ring round the pond.
        plan.patches.push_back({vec2(b.min.x, c.y - 1.6f), vec2(b.max.x, c.y + 1.6f), y, path});
        plan.patches.push_back({vec2(c.x - 1.6f, b.min.y), vec2(c.x + 1.6f, b.max.y), y, path});
        const vec2 pond = size * 0.22f;
        // The pond reaches from 4 percent of the block's width left of the centre to 40 percent
        // right of it, so it crosses a path; its greater height puts the water on top.
        plan.ponds.push_back({c + vec2(size.x * 0.18f, -size.y * 0.16f), pond, Surface() + 0.04f});
        const vec2 pc = plan.ponds.back().centre;
        // Trees scattered clear of the paths and the pond, benches by the paths, lamps at the crossing.
        for (int k = 0; k < 46; ++k) {
            // These are 46 tries, not 46 trees: a point too near a path or the pond is dropped and
            // not drawn again.
            const vec2 p(Range(b.min.x + 3, b.max.x - 3), Range(b.min.y + 3, b.max.y - 3));
            if (std::fabs(p.x - c.x) < 4.5f || std::fabs(p.y - c.y) < 4.5f) continue;
            // The pond's ellipse widened by 4 m each way; a length below 1 is inside it.
            const vec2 q = (p - pc) / (pond + vec2(4));
            if (glm::dot(q, q) < 1) continue;
            Prop(rng.NextDouble() < 0.35 ? PropKind::Conifer : PropKind::Tree, p, Range(0, 360),
                 Range(0.9f, 1.5f));
        }
        // Each path is 1.6 m wide to either side of its middle, so a bench at 2.8 m stands clear
        // of it.
        for (float t : {-0.35f, 0.35f}) {
            Prop(PropKind::Bench, vec2(c.x + t * size.x, c.y + 2.8f), 180);
            Prop(PropKind::Bench, vec2(c.x - 2.8f, c.y + t * size.y), 90);
        }
        Prop(PropKind::Lamp, c + vec2(3, 3), 45);
        Prop(PropKind::Lamp, c + vec2(-3, -3), 225);
        Prop(PropKind::Bin, c + vec2(3, -3), 0);
    }

    void Docks(const CityBlock& b, const CityDistrict& d) {
        const vec2 size = b.max - b.min;
        // A warehouse along one side, container rows on the rest, lane markings in the yard.
        const bool warehouse = ((b.i + b.j) % 2) == 0;
        // Container rows start 4 m into the block, or 8 m behind the warehouse. In a 100 m deep
        // block beginning at z = 0 the warehouse takes 4 to 42, and the rows start at 50.
        float rowStart = b.min.y + 4;
        if (warehouse) {
            PlannedBuilding w;
            w.min = {b.min.x + 4, b.min.y + 4};
            w.max = {b.max.x - 4, b.min.y + 4 + size.y * 0.38f};
            w.base = Surface();
            w.top = Surface() + Range(d.heights.x, d.heights.y);
            w.wall = PickWall(d);
            w.roof = d.roof;
            w.style = BuildingStyle::Warehouse;
            w.gable = true;
            plan.buildings.push_back(w);
            rowStart = w.max.y + 8;
        }
        const Color colours[] = {{0.85f, 0.25f, 0.2f}, {0.2f, 0.45f, 0.8f},  {0.25f, 0.65f, 0.35f},
                                 {0.95f, 0.6f, 0.15f}, {0.85f, 0.85f, 0.8f}, {0.6f, 0.3f, 0.6f}};
        const float cw = 2.5f, ch = 2.6f, cl = 12.2f;
        // A pair of rows repeats every 10 m. From z = 50 the containers fill 50 to 52.5 and 52.8
        // to 55.3, the yellow line lies at 57.3 to 57.7, and the next pair starts at 60.
        for (float z = rowStart; z + cw * 2 < b.max.y - 4; z += cw * 2 + 5) {
            for (float x = b.min.x + 4; x + cl < b.max.x - 4; x += cl + 1.2f) {
                for (int row = 0; row < 2; ++row) {
                    const int stack = 1 + Pick(3);
                    for (int s = 0; s < stack; ++s) {
                        PlannedContainer c;
                        // The top of container s is the bottom of s + 1, so a stack of three is
                        // 7.8 m high.
                        c.min = {x, Surface() + s * ch, z + row * (cw + 0.3f)};
                        c.max = {x + cl, Surface() + (s + 1) * ch, z + row * (cw + 0.3f) + cw};
                        // The number passed to Pick has to match the length of the colour table.
                        c.color = colours[Pick(6)];
                        plan.containers.push_back(c);
                    }
                }
            }
            plan.patches.push_back({vec2(b.min.x + 3, z + cw * 2 + 2.3f),
                                    vec2(b.max.x - 3, z + cw * 2 + 2.7f), Surface() + 0.02f,
                                    Color(0.95f, 0.8f, 0.2f)});
        }
    }

    void Quay() {
        // Bollards along each pier's edges.
        for (const vec4& p : r.piers)
            for (float x = p.x + 4; x < p.z - 1; x += 8) {
                // A pier's x and y hold its low corner and z and w its high one, on the world's x
                // and z. The height is given because the default would lift the bollards by the
                // kerb.
                Prop(PropKind::Bollard, vec2(x, p.y + 0.6f), 0, 1, r.groundHeight);
                Prop(PropKind::Bollard, vec2(x, p.w - 0.6f), 0, 1, r.groundHeight);
            }
        // Where the docks meet the sea: a yellow line and bollards along the open quay, containers
        // waiting between the cranes.
        const float edge = r.size.x * 0.5f;
        const float top = Surface();
        // Compares z alone, with 1 m to spare on both sides, so that the row of bollards stays
        // open where a pier joins the quay.
        auto onPier = [&](float z) {
            for (const vec4& p : r.piers)
                if (z > p.y - 1 && z < p.w + 1) return true;
            return false;
        };
        const Color colours[] = {
            {0.85f, 0.25f, 0.2f}, {0.2f, 0.45f, 0.8f}, {0.25f, 0.65f, 0.35f}, {0.95f, 0.6f, 0.15f}};
        for (const CityBlock& b : layout.blocks) {
            // Only docks in the last column along x border this quay: with six streets along x,
            // that is b.i = 4.
            if (r.districts[static_cast<size_t>(b.district)].kind != DistrictKind::Docks ||
                b.i + 2 != static_cast<int>(r.streetsX.size()))
                continue;
            // Reaches past the block over pavement and carriageway at both ends, so that the
            // yellow line does not break off at the cross streets.
            const float z0 = b.min.y - r.pavement - r.carriageway, z1 = b.max.y + r.pavement + r.carriageway;
            plan.patches.push_back(
                {vec2(edge - 3.4f, z0), vec2(edge - 3, z1), top + 0.02f, Color(0.96f, 0.78f, 0.15f)});
            for (float z = z0 + 3; z < z1 - 2; z += 11)
                if (!onPier(z)) Prop(PropKind::Bollard, vec2(edge - 1.2f, z), 0, 1, top);
            // Stacks of two, 27.5 to 30 m in from the edge and lengthwise along z, unlike the
            // yard's containers, which lie along x.
            for (float z = b.min.y + 14; z + 12 < b.max.y - 10; z += 30)
                for (int s2 = 0; s2 < 2; ++s2)
                    plan.containers.push_back({vec3(edge - 30, top + s2 * 2.6f, z),
                                               vec3(edge - 27.5f, top + (s2 + 1) * 2.6f, z + 12.2f),
                                               colours[Pick(4)]});
        }
    }
};

}  // namespace

CityPlan CityPlan::Make(const CityRecipe& recipe, const CityLayout& layout) {
    CityPlan plan;
    Planner p{recipe, layout, plan, RandomGenerator(static_cast<uint64_t>(recipe.seed))};
    for (const CityBlock& b : layout.blocks) {
        // The block's district is used directly as an index, so the layout has to give each block
        // a valid one.
        const CityDistrict& d = recipe.districts[static_cast<size_t>(b.district)];
        p.Street(b, d);
        switch (d.kind) {
            case DistrictKind::Downtown:
                p.Downtown(b, d);
                break;
            case DistrictKind::Homes:
                p.Homes(b, d);
                break;
            case DistrictKind::Park:
                p.Park(b, d);
                break;
            case DistrictKind::Docks:
                p.Docks(b, d);
                break;
        }
    }
    // Coming last, the quay's colour draws cannot disturb the blocks: a change to the number of
    // draws in Quay leaves everything planned above as it was.
    p.Quay();
    return plan;
}

}  // namespace ct
