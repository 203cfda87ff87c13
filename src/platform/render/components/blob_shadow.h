#pragma once
// A soft dark patch on the ground under its object, for whatever moves (cars, people): an oval of
// `size` metres, turned with the object's heading, laid at `groundHeight` (world y) and pushed a
// little away from the sun.
#include "platform/render/components/mesh_renderer.h"

namespace ct {

class BlobShadow : public Renderer {
public:
    vec2 size{1, 1};         ///< metres across: x to the object's right, y along its forward
    float strength = 0.45f;  ///< 0…1, darkness at the middle
    float groundHeight = 0;  ///< world y of the ground, metres

    MeshPtr DrawnMesh() const override;
    const Mesh* PeekMesh(MeshPtr& hold) const override;
    std::vector<MaterialPtr> DrawnMaterials() const override;
    mat4 DrawMatrix() const override;
    bool DrawsAtTransform() const override { return false; }
    Color Tint() const override { return {1, 1, 1, strength}; }
    static void Describe(Type<BlobShadow>& type);
};

}  // namespace ct
