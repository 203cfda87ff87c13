#pragma once
// Meshes made from a spline's control points: a fence (posts joined by panels of a height) and a
// flat polygon. They rebuild when asked (`refresh`), every frame (`autoRefresh`), or when their
// object wakes with no mesh, as a made mesh is not kept in scene data.
#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/scene/game_object.h"

namespace ct {

class MeshFilter;
class Spline;

enum class NormalDirection { None, Front, Back, Both };
template <>
struct EnumText<NormalDirection> {
    static constexpr const char* names[] = {"None", "Front", "Back", "Both"};
};

class SplineMeshMaker : public Component {
public:
    Ref<MeshFilter> targetMeshFilter;
    Ref<Spline> targetSpline;
    NormalDirection normalDirection = NormalDirection::Front;
    vec2 textureUnitSize{1, 1};  ///< metres of one texture repeat along u and v
    bool refresh = true;         ///< rebuild on the next frame
    bool autoRefresh = false;    ///< rebuild every frame
    bool meshColliderFlag = true;

    /// The filter's mesh, and the object's mesh collider (added if need be) when meshColliderFlag.
    virtual void SetMesh(MeshPtr mesh);
    virtual void UpdateMesh() { refresh = false; }

    static void Describe(Type<SplineMeshMaker>& type);

protected:
    /// Front, back or both lists of triangles as normalDirection asks.
    std::vector<uint32_t> Faces(const std::vector<uint32_t>& front, const std::vector<uint32_t>& back) const;
    /// Builds the mesh from per-vertex lists and hands it on.
    void Finish(std::vector<vec3> vertices, std::vector<vec2> uv, std::vector<uint32_t> triangles);

private:
    void OnReset() override;
    void OnCreate() override;
    void OnFrame() override;
    void OnEditFrame() override { OnFrame(); }
};

class SplineFenceMaker : public SplineMeshMaker {
public:
    float fenceHeight = 1;  ///< metres, along the spline object's up

    void UpdateMesh() override;

    static void Describe(Type<SplineFenceMaker>& type);
};

class SplinePlaneMaker : public SplineMeshMaker {
public:
    void UpdateMesh() override;

    static void Describe(Type<SplinePlaneMaker>& type);
};

}  // namespace ct
