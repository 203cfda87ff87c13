#pragma once
// Skinning on the CPU, on plain arrays: each vertex follows up to four bones by weight. A skinned
// mesh keeps its bind-pose positions and normals; every frame its skin matrices are made from the
// bones' world matrices, and its vertices are written into an output buffer for drawing.
#include <array>
#include <cstdint>
#include <span>

#include "platform/core/math.h"

namespace ct {

struct SkinWeights {
    std::array<uint16_t, 4> bones{};  ///< indices into the skin matrices
    vec4 weights{0};                  ///< a vertex with weights summing to 0 stays in its bind pose
};

/// skin[i] = meshWorldToLocal × boneWorld[i] × inverseBind[i]: bind-pose mesh space to posed mesh space.
void SkinMatrices(std::span<const mat4> boneWorld, std::span<const mat4> inverseBind,
                  const mat4& meshWorldToLocal, std::span<mat4> skin);

/// Writes the posed positions and normals. Normals use the blended matrix without its scale, so bones
/// are expected to scale evenly; they come out unit length. `normals` and `outNormals` may be empty.
/// Throws std::invalid_argument when the arrays disagree in size or a bone index is out of range.
void SkinVertices(std::span<const vec3> positions, std::span<const vec3> normals,
                  std::span<const SkinWeights> weights, std::span<const mat4> skin,
                  std::span<vec3> outPositions, std::span<vec3> outNormals);

}  // namespace ct
