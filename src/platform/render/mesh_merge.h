#pragma once
// Merging pieces of meshes (a sub-mesh each, placed by a matrix) into one mesh drawn in one call: the
// static batches of a scene and the merged groups of people and cars both build their meshes so.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ct {

/// Whether a colour goes into vertex colours: they are stored as bytes, so it must lie in 0…1.
bool FitsVertexColor(Color c);

/// The material a merged set of pieces is drawn with: their own when they all share one, else a plain
/// copy of the first, white and with its texture unplaced, as the pieces' colours and texture
/// placements go into the vertices (`MergedVertices::Append` with each piece's `PieceLook`).
MaterialPtr MergedMaterial(const MaterialPtr& first, bool shared);

/// What a piece's own material adds to its vertices when the material is folded: its colour and its
/// texture placement; nothing when the pieces share their material.
struct PieceLook {
    Color tint = Color::White();
    vec2 scale{1}, offset{0};
    static PieceLook Of(const Material& material, bool shared);
};

/// The vertex lists of a merged mesh.
struct MergedVertices {
    std::vector<vec3> positions, normals;
    std::vector<vec2> uvs;
    std::vector<Color> colors;

    /// Adds the triangles of sub-mesh `subMesh` of `mesh`, moved by `matrix`, with colours times
    /// `look.tint` and texture coordinates scaled and moved by `look`; the indices go to `triangles`.
    /// A mirroring matrix gets its winding turned back.
    void Append(const Mesh& mesh, int subMesh, const mat4& matrix, const PieceLook& look,
                std::vector<uint32_t>& triangles);

private:
    std::vector<uint32_t> remap_;  ///< a piece's vertex index to its merged one
};

}  // namespace ct
