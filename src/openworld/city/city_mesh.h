#pragma once
// Gathers the city's flat-shaded triangles for one merged mesh: boxes, walls whose texture coordinates
// lay the window picture out in floors and bays, pitched roofs, and copies of model meshes with their
// materials' colours baked into the vertex colours (the city draws with one material).
#include <vector>

#include "platform/render/mesh.h"

namespace ct {

class CityMesh {
public:
    /// The texture coordinate of a plain white spot of the façade picture: surfaces without windows.
    static constexpr vec2 kPlain{0.04f, 0.04f};

    /// A triangle turned so that its front faces `outward`.
    void Tri(vec3 a, vec3 b, vec3 c, vec3 outward, Color color, vec2 ua = kPlain, vec2 ub = kPlain,
             vec2 uc = kPlain);
    /// a, b, c, d around the quad.
    void Quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 outward, Color color, vec2 ua = kPlain, vec2 ub = kPlain,
              vec2 uc = kPlain, vec2 ud = kPlain);
    /// A horizontal rectangle facing up.
    void Flat(vec2 min, vec2 max, float y, Color color);
    /// An axis-aligned box; the bottom is left out.
    void Box(vec3 min, vec3 max, Color color);
    /// Four walls with windows, `bay` metres wide and `floor` metres high each; no roof.
    void Walls(vec3 min, vec3 max, Color color, float bay, float floor);
    /// A pitched roof over a footprint, its ridge along the longer side, `rise` metres above `y`.
    void GableRoof(vec2 min, vec2 max, float y, float rise, Color color);
    /// A copy of `mesh` placed by `matrix`; each vertex takes its colour × its sub-mesh material's colour ×
    /// tint.
    void Append(const Mesh& mesh, const mat4& matrix, Color tint = Color::White());

    size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    /// Whether any triangle shows the window picture.
    bool windowed() const { return !windowTriangles_.empty(); }
    /// Moves the triangles that show no windows out into a mesh of their own (each part keeps its order).
    CityMesh TakePlain();
    /// Adds a copy of `other`'s triangles.
    void Add(const CityMesh& other);
    /// The mesh of the triangles gathered; they move into it, and this is left empty.
    MeshPtr Finish(std::string name);

private:
    std::vector<vec3> v_, n_;
    std::vector<vec2> uv_;
    std::vector<Color> c_;
    std::vector<uint32_t> indices_;
    std::vector<size_t> windowTriangles_;  ///< by number, in order
    void Keep(const CityMesh& from, size_t triangle);
};

}  // namespace ct
