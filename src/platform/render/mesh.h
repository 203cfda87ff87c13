#pragma once
// Triangle meshes in an object's own space, built from files or at run time. A mesh has one vertex
// list and one or more sub-meshes, each a triangle list drawn with the renderer's material of the
// same index. Front faces are wound clockwise as seen from outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/handle.h"

namespace ct {

class Material;

/// An axis-aligned box.
struct Bounds {
    vec3 center{0};
    vec3 extents{0};  ///< half the size
    vec3 min() const { return center - extents; }
    vec3 max() const { return center + extents; }
    vec3 size() const { return extents * 2.f; }
    static Bounds FromMinMax(vec3 lo, vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Bounds& other);
    /// The box around this one after a transform.
    Bounds Transformed(const mat4& m) const;
    bool Contains(vec3 p) const;
    /// Squared distance from a point to the box (0 inside).
    float SqrDistance(vec3 p) const;
};

class Mesh {
public:
    Mesh();
    /// A copy is a mesh of its own, with an id of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    std::string name;
    /// The asset path the mesh was loaded from; empty for meshes made at run time.
    std::string assetPath;

    const std::vector<vec3>& vertices() const { return vertices_; }
    const std::vector<vec3>& normals() const { return normals_; }
    const std::vector<vec2>& uv() const { return uv_; }
    const std::vector<vec4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    /// Setting the vertices recomputes the bounds. Other lists are empty or as long as the vertices.
    void SetVertices(std::vector<vec3> v);
    void SetNormals(std::vector<vec3> v);
    void SetUVs(std::vector<vec2> v);
    void SetTangents(std::vector<vec4> v);
    void SetColors(std::vector<Color> v);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    /// Indices into the vertices, three per triangle. Throws on an index out of range.
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    /// The indices of a sub-mesh, counted; also once the lists are let go of.
    size_t IndexCount(int subMesh) const;
    /// The vertices, counted; also once the lists are let go of.
    size_t vertexCount() const { return released_ ? releasedVertices_ : vertices_.size(); }
    /// All sub-meshes' triangles together.
    std::vector<uint32_t> triangles() const;
    size_t triangleCount() const;

    void RecalculateNormals();
    void RecalculateBounds();
    void RecalculateTangents();
    void Clear();
    const Bounds& bounds() const { return bounds_; }

    /// Counts changes, so that the renderer uploads again.
    uint64_t version() const { return version_; }
    uint64_t id() const { return id_; }

    /// Made again most frames (a batch of moving parts): the renderer uploads it as it stands.
    bool dynamic = false;
    /// Read by nothing but the renderer, and never changed once drawn (a city's merged cells): the
    /// renderer hands it to the device when it first gathers a renderer of it, seen or not, and lets go
    /// of its lists (ReleaseLists) once the device holds its copy. The device keeps that copy while the
    /// mesh lives, so the mesh stays drawable without them; a device put in later has none.
    bool drawOnly = false;
    /// Frees the vertex lists and the indices, keeping the bounds, the version and the counts: the mesh
    /// can still be drawn from the device's copy, and is made again (Clear and the setters) to change.
    /// The renderer does so with the merged meshes of groups, which nothing else reads, once uploaded.
    void ReleaseLists();
    bool released() const { return released_; }

    /// Watched, each later change moves the world's watched-change count on (World::watchedChanges).
    /// A copy is not watched.
    void Watch() const { watched_ = true; }

    /// The materials a model recipe gives its sub-meshes; used when a renderer names none.
    std::vector<std::shared_ptr<Material>> defaultMaterials;

private:
    void Changed() {
        ++version_;
        if (released_) Unrelease();
        if (watched_) NoteWatchedChangeOfRunningWorld();
    }
    void Unrelease();
    mutable bool watched_ = false;
    std::vector<vec3> vertices_, normals_;
    std::vector<vec2> uv_;
    std::vector<vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    bool released_ = false;
    size_t releasedVertices_ = 0;
    std::vector<size_t> releasedIndices_;  ///< each sub-mesh's count, while released
    uint64_t version_ = 1;
    uint64_t id_;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace ct
