/*
 * Holds the vertex lists and index lists of a mesh, derives its box, normals and tangents, and can
 * give the lists back once they are no longer needed. The setters end in Changed, which raises the
 * version, ends a release and notes the change if the mesh is watched. Triangles are checked
 * against the vertices present, so vertices must be set first. After ReleaseLists the counts come
 * from saved numbers and the box stays.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace ct {

namespace {
std::atomic<uint64_t> gNextMeshId{1};
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::Transformed(const mat4& m) const {
    // The extents of a transformed box: the absolute matrix applied to the extents.
    vec3 c = vec3(m * vec4(center, 1));
    // glm indexes by column first, so r[j][i] is row i, column j. A quarter turn about z takes
    // extents (2, 1, 0) to (1, 2, 0); without the absolute values, negative entries would shrink
    // the box.
    glm::mat3 r(m);
    vec3 e{0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(r[j][i]) * extents[j];
    return {c, e};
}

bool Bounds::Contains(vec3 p) const {
    vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

float Bounds::SqrDistance(vec3 p) const {
    // An axis on which the point lies within the box gives 0, so only the overshoot counts: 3 past
    // one face and inside on the other axes gives 9.
    vec3 d = glm::max(glm::abs(p - center) - extents, vec3(0));
    return glm::dot(d, d);
}

Mesh::Mesh() : subMeshes_(1), id_(gNextMeshId++) {}

// Version, release state, assetPath and the dynamic and drawOnly flags are not taken over; they
// start at their defaults.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      defaultMaterials(o.defaultMaterials),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      tangents_(o.tangents_),
      colors_(o.colors_),
      subMeshes_(o.subMeshes_),
      bounds_(o.bounds_),
      id_(gNextMeshId++) {}

void Mesh::SetVertices(std::vector<vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Changed();
}
void Mesh::SetNormals(std::vector<vec3> v) {
    normals_ = std::move(v);
    Changed();
}
void Mesh::SetUVs(std::vector<vec2> v) {
    uv_ = std::move(v);
    Changed();
}
void Mesh::SetTangents(std::vector<vec4> v) {
    tangents_ = std::move(v);
    Changed();
}
void Mesh::SetColors(std::vector<Color> v) {
    colors_ = std::move(v);
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    // At least one sub-mesh remains, even for 0 or a negative count. Shrinking drops the triangles
    // of the last ones, and added ones are empty.
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    Changed();
}

// All checks run before the first change, so a throw leaves the mesh as it was. Naming sub-mesh 2
// on a new mesh makes three, with 0 and 1 empty.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
    if (subMesh < 0) throw std::out_of_range("no sub-mesh " + std::to_string(subMesh));
    if (indices.size() % 3) throw std::invalid_argument("triangles come in threes of indices");
    for (uint32_t i : indices)
        if (i >= vertices_.size())
            throw std::out_of_range("triangle index " + std::to_string(i) + " is past the vertices");
    if (static_cast<size_t>(subMesh) >= subMeshes_.size())
        subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    Changed();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("no sub-mesh " + std::to_string(subMesh));
    return subMeshes_[static_cast<size_t>(subMesh)];
}

size_t Mesh::IndexCount(int subMesh) const {
    if (released_) {
        if (subMesh < 0 || static_cast<size_t>(subMesh) >= releasedIndices_.size())
            throw std::out_of_range("no sub-mesh " + std::to_string(subMesh));
        return releasedIndices_[static_cast<size_t>(subMesh)];
    }
    return GetTriangles(subMesh).size();
}

void Mesh::ReleaseLists() {
    // A second pass would overwrite the saved counts with zeros from the emptied lists.
    if (released_) return;
    releasedVertices_ = vertices_.size();
    releasedIndices_.clear();
    for (auto& s : subMeshes_) releasedIndices_.push_back(s.size());
    released_ = true;
    // Swapped with empty lists, so that their room is given back.
    std::vector<vec3>().swap(vertices_);
    std::vector<vec3>().swap(normals_);
    std::vector<vec2>().swap(uv_);
    std::vector<vec4>().swap(tangents_);
    std::vector<Color>().swap(colors_);
    // Only the contents go; the sub-mesh entries stay, so subMeshCount still holds. Changed is not
    // called here, as it would end the release at once.
    for (auto& s : subMeshes_) std::vector<uint32_t>().swap(s);
}

void Mesh::Unrelease() {
    // A change after the release: the lists start again from empty (Clear and the setters refill them).
    released_ = false;
    releasedVertices_ = 0;
    releasedIndices_.clear();
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

size_t Mesh::triangleCount() const {
    size_t n = 0;
    // Goes through IndexCount, not the lists, so the total also holds for a released mesh.
    for (int s = 0; s < subMeshCount(); ++s) n += IndexCount(s) / 3;
    return n;
}

void Mesh::RecalculateNormals() {
    std::vector<vec3> n(vertices_.size(), vec3(0));
    for (auto& s : subMeshes_)
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            vec3 a = vertices_[s[i]], b = vertices_[s[i + 1]], c = vertices_[s[i + 2]];
            // Left unnormalised on purpose of weight: the cross product is twice the triangle's
            // area long, so larger triangles pull a shared vertex's normal further their way.
            vec3 f = glm::cross(b - a, c - a);  // outward for clockwise front faces
            n[s[i]] += f;
            n[s[i + 1]] += f;
            n[s[i + 2]] += f;
        }
    // Vertices used by no triangle, or whose sums cancel out, have no direction to normalise and
    // get straight up.
    for (auto& v : n) v = glm::length(v) > 1e-12f ? glm::normalize(v) : vec3(0, 1, 0);
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (released_) return;  // the box of the lists let go of stands
    // Called directly, this does not pass through Changed, so it notes the change itself; the
    // version stays as it is.
    if (watched_) NoteWatchedChangeOfRunningWorld();
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    vec3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateTangents() {
    std::vector<vec4> t(vertices_.size(), vec4(1, 0, 0, 1));
    // Without one UV per vertex there is no texture direction to follow, and every tangent keeps
    // the default along x.
    if (uv_.size() == vertices_.size()) {
        std::vector<vec3> acc(vertices_.size(), vec3(0));
        for (auto& s : subMeshes_)
            for (size_t i = 0; i + 2 < s.size(); i += 3) {
                vec3 e1 = vertices_[s[i + 1]] - vertices_[s[i]], e2 = vertices_[s[i + 2]] - vertices_[s[i]];
                vec2 d1 = uv_[s[i + 1]] - uv_[s[i]], d2 = uv_[s[i + 2]] - uv_[s[i]];
                float det = d1.x * d2.y - d2.x * d1.y;
                // The triangle covers no area in the texture, so it has no direction along u, and
                // dividing would blow up.
                if (std::fabs(det) < 1e-12f) continue;
                // Solves for the direction in which u grows: edges (2, 0, 0) and (0, 2, 0) with UV
                // steps (1, 0) and (0, 1) give det 1 and (2, 0, 0), which is normalised to (1, 0,
                // 0) below.
                vec3 dir = (e1 * d2.y - e2 * d1.y) / det;
                for (int k = 0; k < 3; ++k) acc[s[i + k]] += dir;
            }
        for (size_t i = 0; i < acc.size(); ++i)
            if (glm::length(acc[i]) > 1e-12f) t[i] = vec4(glm::normalize(acc[i]), 1);
    }
    tangents_ = std::move(t);
    Changed();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    tangents_.clear();
    colors_.clear();
    // One empty sub-mesh is kept, as in a new mesh. Since Changed also ends a release, a following
    // SetVertices computes the box afresh.
    subMeshes_.assign(1, {});
    bounds_ = {};
    Changed();
}

}  // namespace ct
