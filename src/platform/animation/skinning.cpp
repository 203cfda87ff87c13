/*
 * Deforms a mesh on the CPU in two steps: SkinMatrices makes one matrix per bone, then
 * SkinVertices blends up to four of them for each vertex. Both check the array sizes first and
 * throw before writing any output.
 */
#include "platform/animation/skinning.h"

#include <stdexcept>

namespace ct {

void SkinMatrices(std::span<const mat4> boneWorld, std::span<const mat4> inverseBind,
                  const mat4& meshWorldToLocal, std::span<mat4> skin) {
    if (boneWorld.size() != inverseBind.size() || skin.size() != boneWorld.size())
        throw std::invalid_argument("skin matrices: one bone world matrix and inverse bind matrix per bone");
    for (size_t i = 0; i < skin.size(); ++i) skin[i] = meshWorldToLocal * boneWorld[i] * inverseBind[i];
}

void SkinVertices(std::span<const vec3> positions, std::span<const vec3> normals,
                  std::span<const SkinWeights> weights, std::span<const mat4> skin,
                  std::span<vec3> outPositions, std::span<vec3> outNormals) {
    const size_t n = positions.size();
    bool withNormals = !normals.empty();
    if (weights.size() != n || outPositions.size() != n ||
        (withNormals && (normals.size() != n || outNormals.size() != n)))
        throw std::invalid_argument("skinning: every vertex needs its weights and room in the output");
    // Checked in a pass of its own so that a bad index can't leave the output half written. Slots
    // of weight 0 are exempt, as their index is never used.
    for (const SkinWeights& w : weights)
        for (int k = 0; k < 4; ++k)
            if (w.weights[k] != 0 && w.bones[k] >= skin.size())
                throw std::invalid_argument("skinning: a vertex names a bone beyond the skin matrices");
    for (size_t v = 0; v < n; ++v) {
        const SkinWeights& w = weights[v];
        float sum = w.weights.x + w.weights.y + w.weights.z + w.weights.w;
        if (sum <= 0) {
            outPositions[v] = positions[v];
            if (withNormals) outNormals[v] = normals[v];
            continue;
        }
        mat4 m(0);
        // Dividing by the sum means weights need not add up to 1: weights of 2 and 2 count as a
        // half each.
        for (int k = 0; k < 4; ++k)
            if (w.weights[k] != 0) m += skin[w.bones[k]] * (w.weights[k] / sum);
        outPositions[v] = vec3(m * vec4(positions[v], 1));
        if (withNormals) {
            // The 3×3 part leaves out translation, which must not affect a direction. A normal
            // that collapses to nearly zero keeps its bind-pose value instead of being divided by
            // it.
            vec3 nrm = glm::mat3(m) * normals[v];
            float len = glm::length(nrm);
            outNormals[v] = len > 1e-12f ? nrm / len : normals[v];
        }
    }
}

}  // namespace ct
