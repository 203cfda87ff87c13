/*
 * Collects triangles in parallel arrays of positions, normals, texture coordinates and colours,
 * with three vertices of its own for each triangle. The boxes, walls and roofs all end in Tri,
 * which fixes the winding and computes the flat normal, while Append copies model triangles
 * directly. The numbers of the triangles that show windows are kept in rising order, which
 * TakePlain needs to split them off in one pass. Finish moves the arrays into a Mesh and leaves
 * the object empty for reuse.
 */
#include "openworld/city/city_mesh.h"

#include <algorithm>

#include "platform/render/material.h"

namespace ct {

void CityMesh::Tri(vec3 a, vec3 b, vec3 c, vec3 outward, Color color, vec2 ua, vec2 ub, vec2 uc) {
    vec3 f = glm::cross(b - a, c - a);
    const float len = glm::length(f);
    // The cross product's length is twice the area. A triangle without area is dropped, as
    // dividing by that length would spoil the normal; a call may therefore add nothing.
    if (len < 1e-9f) return;
    // The corners may come in either direction. Swapping b and c reverses the winding, and their
    // texture coordinates have to move with them.
    if (glm::dot(f, outward) < 0) {
        std::swap(b, c);
        std::swap(ub, uc);
        f = -f;
    }
    const vec3 normal = f / len;
    const auto base = static_cast<uint32_t>(v_.size());
    // Recorded before the indices are added, so that the count is still this triangle's own
    // number.
    if (ua != kPlain || ub != kPlain || uc != kPlain) windowTriangles_.push_back(triangleCount());
    v_.insert(v_.end(), {a, b, c});
    n_.insert(n_.end(), {normal, normal, normal});
    uv_.insert(uv_.end(), {ua, ub, uc});
    c_.insert(c_.end(), {color, color, color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Split along the diagonal from a to c, so the corners must follow the outline; whether clockwise
// or not is settled in Tri.
void CityMesh::Quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward, Color color, vec2 ua, vec2 ub, vec2 uc,
                    vec2 ud) {
    Tri(a, b, c, outward, color, ua, ub, uc);
    Tri(a, c, d, outward, color, ua, uc, ud);
}

void CityMesh::Flat(vec2 min, vec2 max, float y, Color color) {
    Quad({min.x, y, min.y}, {min.x, y, max.y}, {max.x, y, max.y}, {max.x, y, min.y}, {0, 1, 0}, color);
}

void CityMesh::Box(vec3 lo, vec3 hi, Color color) {
    Flat({lo.x, lo.z}, {hi.x, hi.z}, hi.y, color);
    // Sides a touch darker than the top, as the low-poly look has it even out of the sun.
    const Color side = color * 0.94f + Color(0, 0, 0, 0.06f * color.a);
    Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1}, side);
    Quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {0, 0, 1}, side);
    Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {-1, 0, 0}, side);
    Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {1, 0, 0}, side);
}

void CityMesh::Walls(vec3 lo, vec3 hi, Color color, float bay, float floor) {
    // The height in floors is not rounded: 10 m of wall with 4 m floors shows two and a half.
    // Widths are rounded instead: 25 m with 4 m bays gives 6 bays of about 4.17 m.
    const float h = (hi.y - lo.y) / floor;
    auto wall = [&](vec3 a, vec3 b, vec3 outward) {
        // Whole bays only, so that no window is cut at a corner.
        const float bays = std::max(1.f, std::round(glm::length(b - a) / bay));
        Quad(a, {a.x, hi.y, a.z}, {b.x, hi.y, b.z}, b, outward, color, {0, 0}, {0, h}, {bays, h}, {bays, 0});
    };
    // The four walls go round the footprint in one direction, so the picture runs the same way on
    // each of them; swapping the two ends of one would mirror its windows.
    wall({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {0, 0, -1});
    wall({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, 0, 1});
    wall({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {-1, 0, 0});
    wall({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {1, 0, 0});
}

void CityMesh::GableRoof(vec2 lo, vec2 hi, float y, float rise, Color color) {
    const float eave = 0.4f;
    lo -= vec2(eave);
    hi += vec2(eave);
    // The added 0.1 makes up for the alpha lost in the multiplication, so that an opaque colour
    // stays opaque.
    const Color gableEnd = color * 0.9f + Color(0, 0, 0, 0.1f);
    // A square footprint counts as longer along x. The outward vectors below only choose a side
    // and need not have unit length.
    if (hi.x - lo.x >= hi.y - lo.y) {  // ridge along x
        const float zc = (lo.y + hi.y) * 0.5f;
        const vec3 r0{lo.x, y + rise, zc}, r1{hi.x, y + rise, zc};
        Quad({lo.x, y, lo.y}, r0, r1, {hi.x, y, lo.y}, {0, 1, -1}, color);
        Quad({lo.x, y, hi.y}, r0, r1, {hi.x, y, hi.y}, {0, 1, 1}, color);
        // The slopes overhang by the eave, but the gable ends are moved back by it to stand in the
        // planes of the walls.
        Tri({lo.x + eave, y, lo.y + eave}, {lo.x + eave, y, hi.y - eave}, r0 + vec3(eave, 0, 0), {-1, 0, 0},
            gableEnd);
        Tri({hi.x - eave, y, lo.y + eave}, {hi.x - eave, y, hi.y - eave}, r1 - vec3(eave, 0, 0), {1, 0, 0},
            gableEnd);
    } else {
        const float xc = (lo.x + hi.x) * 0.5f;
        const vec3 r0{xc, y + rise, lo.y}, r1{xc, y + rise, hi.y};
        Quad({lo.x, y, lo.y}, r0, r1, {lo.x, y, hi.y}, {-1, 1, 0}, color);
        Quad({hi.x, y, lo.y}, r0, r1, {hi.x, y, hi.y}, {1, 1, 0}, color);
        Tri({lo.x + eave, y, lo.y + eave}, {hi.x - eave, y, lo.y + eave}, r0 + vec3(0, 0, eave), {0, 0, -1},
            gableEnd);
        Tri({lo.x + eave, y, hi.y - eave}, {hi.x - eave, y, hi.y - eave}, r1 - vec3(0, 0, eave), {0, 0, 1},
            gableEnd);
    }
}

void CityMesh::Append(const Mesh& mesh, const mat4& m, Color tint) {
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scaling;
    // the matrix must be invertible.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        Color materialColour = Color::White();
        if (static_cast<size_t>(s) < mesh.defaultMaterials.size() &&
            mesh.defaultMaterials[static_cast<size_t>(s)])
            materialColour = mesh.defaultMaterials[static_cast<size_t>(s)]->color();
        materialColour.a = 1;
        const auto& tris = mesh.GetTriangles(s);
        for (size_t k = 0; k + 2 < tris.size(); k += 3) {
            const auto base = static_cast<uint32_t>(v_.size());
            for (size_t e = 0; e < 3; ++e) {
                // A mirroring matrix turns triangles inside out, so their corners are then read in
                // the order 0, 2, 1.
                const uint32_t i = tris[k + (mirrored && e > 0 ? 3 - e : e)];
                v_.push_back(vec3(m * vec4(mesh.vertices()[i], 1)));
                n_.push_back(i < mesh.normals().size() ? glm::normalize(nm * mesh.normals()[i])
                                                       : vec3(0, 1, 0));
                // The model's own texture coordinates are dropped, so none of its triangles has to
                // be listed as a window.
                uv_.push_back(kPlain);
                Color c = i < mesh.colors().size() ? mesh.colors()[i] : Color::White();
                c = c * materialColour * tint;
                c.a = 1;
                c_.push_back(c);
            }
            indices_.insert(indices_.end(), {base, base + 1, base + 2});
        }
    }
}

// Copies the three vertices unchanged but leaves the window list alone; the caller has to update
// it.
void CityMesh::Keep(const CityMesh& from, size_t triangle) {
    const auto base = static_cast<uint32_t>(v_.size());
    for (size_t e = 0; e < 3; ++e) {
        const uint32_t i = from.indices_[triangle * 3 + e];
        v_.push_back(from.v_[i]);
        n_.push_back(from.n_[i]);
        uv_.push_back(from.uv_[i]);
        c_.push_back(from.c_[i]);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

CityMesh CityMesh::TakePlain() {
    CityMesh plain, windows;
    auto next = windowTriangles_.begin();
    for (size_t t = 0; t < triangleCount(); ++t) {
        // With five triangles and windows at 1 and 3, the plain mesh gets 0, 2 and 4, and the
        // windows are renumbered 0 and 1.
        const bool window = next != windowTriangles_.end() && *next == t;
        if (window) {
            ++next;
            windows.windowTriangles_.push_back(windows.triangleCount());
        }
        (window ? windows : plain).Keep(*this, t);
    }
    *this = std::move(windows);
    return plain;
}

void CityMesh::Add(const CityMesh& other) {
    const auto base = static_cast<uint32_t>(v_.size());
    // Taken before the indices grow. Indices shift by vertices and window numbers by triangles:
    // onto 4 triangles (12 vertices), index 7 becomes 19 and window triangle 2 becomes 6.
    const size_t firstTriangle = triangleCount();
    v_.insert(v_.end(), other.v_.begin(), other.v_.end());
    n_.insert(n_.end(), other.n_.begin(), other.n_.end());
    uv_.insert(uv_.end(), other.uv_.begin(), other.uv_.end());
    c_.insert(c_.end(), other.c_.begin(), other.c_.end());
    for (uint32_t i : other.indices_) indices_.push_back(base + i);
    for (size_t t : other.windowTriangles_) windowTriangles_.push_back(firstTriangle + t);
}

MeshPtr CityMesh::Finish(std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    // Moved, not copied: a city's cells are built one after another, and each copy would stay in memory
    // beside the mesh until the whole city is done.
    mesh->SetVertices(std::move(v_));
    mesh->SetNormals(std::move(n_));
    mesh->SetUVs(std::move(uv_));
    mesh->SetColors(std::move(c_));
    mesh->SetTriangles(std::move(indices_));
    *this = CityMesh();
    // The reset above also empties the window list, which does not go into the mesh.
    return mesh;
}

}  // namespace ct
