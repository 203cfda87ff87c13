/*
 * Bakes pieces of meshes into shared vertex lists, already moved into the merged mesh's space.
 * `MergedMaterial` and `PieceLook::Of` must get the same `shared` flag: the colour and texture
 * placement one strips from the material are what the other hands to `Append`, so a mismatch
 * applies them twice or loses them.
 */
#include "platform/render/mesh_merge.h"

#include <limits>
#include <utility>

namespace ct {

bool FitsVertexColor(Color c) {
    // A NaN channel fails its comparisons, so that colour is refused too.
    return c.r <= 1 && c.g <= 1 && c.b <= 1 && c.a <= 1 && c.r >= 0 && c.g >= 0 && c.b >= 0 && c.a >= 0;
}

MaterialPtr MergedMaterial(const MaterialPtr& first, bool shared) {
    if (shared) return first;
    auto plain = std::make_shared<Material>(*first);
    plain->name = "Batch of " + (first->name.empty() ? first->shader() : first->name);
    plain->SetColorMain(Color::White());
    if (plain->mainTexture()) {
        plain->SetTextureOffset("_MainTex", vec2(0));
        plain->SetTextureScale("_MainTex", vec2(1));
    }
    return plain;
}

PieceLook PieceLook::Of(const Material& material, bool shared) {
    if (shared) return {};
    return {material.color(), material.GetTextureScale("_MainTex"), material.GetTextureOffset("_MainTex")};
}

void MergedVertices::Append(const Mesh& mesh, int subMesh, const mat4& matrix, const PieceLook& look,
                            std::vector<uint32_t>& triangles) {
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    // Keeps normals perpendicular under uneven scaling: a scale of (2, 1, 1) halves a normal's x.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    const auto& v = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& c = mesh.colors();
    // Starts afresh on each call, so vertices are shared within a piece but never between pieces.
    remap_.assign(v.size(), kNone);
    // Marks where this piece's indices begin, so the winding swap leaves earlier pieces alone.
    const size_t first = triangles.size();
    for (uint32_t i : mesh.GetTriangles(subMesh)) {
        if (remap_[i] == kNone) {
            remap_[i] = static_cast<uint32_t>(positions.size());
            positions.push_back(vec3(matrix * vec4(v[i], 1)));
            const vec3 nn = normalMatrix * (i < n.size() ? n[i] : vec3(0, 1, 0));
            const float length = glm::length(nn);
            // A zero or NaN length fails the test and gives the up vector.
            normals.push_back(length > 0 ? nn / length : vec3(0, 1, 0));
            uvs.push_back((i < uv.size() ? uv[i] : vec2(0)) * look.scale + look.offset);
            colors.push_back(look.tint * (i < c.size() ? c[i] : Color::White()));
        }
        triangles.push_back(remap_[i]);
    }
    // A mirroring matrix turns the winding round; the merged mesh is drawn unmirrored.
    if (glm::determinant(glm::mat3(matrix)) < 0)
        for (size_t k = first; k + 2 < triangles.size(); k += 3)
            std::swap(triangles[k + 1], triangles[k + 2]);
}

}  // namespace ct
