/*
 * Turns the control points of a spline into a mesh. Each maker converts the points to the spline
 * object's space, builds vertices, texture coordinates and two triangle lists of opposite winding,
 * and lets Faces choose between them. Finish then assembles the mesh, SetMesh gives it to the
 * filter and, if asked, to a collider, and the refresh request is cleared last. Vertices stay in
 * the spline's space, so the result lines up with the spline only if the filter's object has the
 * same transform.
 */
#include "openworld/roads/spline_mesh_makers.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/components/mesh_renderer.h"
#include "platform/spline/spline.h"

namespace ct {

CT_COMPONENT(SplineMeshMaker);
CT_COMPONENT(SplineFenceMaker, SplineMeshMaker);
CT_COMPONENT(SplinePlaneMaker, SplineMeshMaker);

void SplineMeshMaker::OnReset() {
    targetMeshFilter = GetComponent<MeshFilter>();
    targetSpline = GetComponent<Spline>();
}

void SplineMeshMaker::OnCreate() {
    // A made mesh is not saved with the scene: make it again when the object wakes without one.
    if (MeshFilter* filter = targetMeshFilter.get(); filter && !filter->sharedMesh) UpdateMesh();
}

void SplineMeshMaker::OnFrame() {
    // UpdateMesh is virtual, so the derived maker's rebuild runs here. One that returns before
    // Finish leaves refresh set and is tried again on the next frame.
    if (autoRefresh || refresh) UpdateMesh();
}

void SplineMeshMaker::SetMesh(MeshPtr mesh) {
    MeshFilter* filter = targetMeshFilter.get();
    if (!filter) return;
    filter->sharedMesh = mesh;
    if (!meshColliderFlag || !mesh) return;
    MeshCollider& collider = gameObject().GetOrAddComponent<MeshCollider>();
    // The collider is given the mesh's own triangles, so the sides chosen in Faces apply to it
    // too.
    collider.SetTriangles(mesh->vertices(), mesh->triangles());
}

std::vector<uint32_t> SplineMeshMaker::Faces(const std::vector<uint32_t>& front,
                                             const std::vector<uint32_t>& back) const {
    switch (normalDirection) {
        case NormalDirection::Front:
            return front;
        case NormalDirection::Back:
            return back;
        case NormalDirection::Both: {
            // Both windings index the same vertices: the triangle count doubles, the vertex count
            // does not.
            std::vector<uint32_t> both = front;
            both.insert(both.end(), back.begin(), back.end());
            return both;
        }
        default:
            return {};
    }
}

void SplineMeshMaker::Finish(std::vector<vec3> vertices, std::vector<vec2> uv,
                             std::vector<uint32_t> triangles) {
    // Counted before the vector is moved from, as its size can't be relied on afterwards; the
    // tangent and normal lists must match it.
    const size_t n = vertices.size();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gameObject().name();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uv));
    mesh->SetTangents(std::vector<vec4>(n, vec4(1, 0, 0, 1)));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetNormals(std::vector<vec3>(n, vec3(0, 1, 0)));
    mesh->RecalculateBounds();
    SetMesh(mesh);
    refresh = false;
}

void SplineMeshMaker::Describe(Type<SplineMeshMaker>& type) {
    type.Field("targetMeshFilter", &SplineMeshMaker::targetMeshFilter)
        .Field("targetSpline", &SplineMeshMaker::targetSpline)
        .Field("normalDirection", &SplineMeshMaker::normalDirection)
        .Field("textureUnitSize", &SplineMeshMaker::textureUnitSize)
        .Field("refresh", &SplineMeshMaker::refresh)
        .Field("autoRefresh", &SplineMeshMaker::autoRefresh)
        .Field("meshColliderFlag", &SplineMeshMaker::meshColliderFlag)
        .Method("UpdateMesh", &SplineMeshMaker::UpdateMesh);
}

// ---- Fence ----------------------------------------------------------------------------------------

void SplineFenceMaker::UpdateMesh() {
    Spline* spline = targetSpline.get();
    if (!targetMeshFilter || !spline) return;
    spline->Refresh();
    const std::vector<SplineControlPoint*> points = spline->ControlPoints();
    if (points.size() < 2) {
        Log::Error("Point Count Limit Large Than 1");
        return;
    }
    // A closed spline repeats its first point as an extra post: 4 points give 5 posts. The repeat
    // has its own vertices, so u can run on to the end of the loop instead of jumping back to 0.
    const size_t n = points.size(), posts = n + (spline->closed ? 1 : 0);
    const Transform& frame = spline->transform();
    const vec3 up = frame.InverseTransformDirection(frame.up()) * fenceHeight;
    std::vector<vec3> v;
    for (size_t k = 0; k < posts; ++k) {
        const vec3 bottom = frame.InverseTransformPoint(points[k % n]->transform().position());
        // Post k owns vertex 2k at the bottom and 2k + 1 at the top; the texture coordinates and
        // triangles below rely on this order.
        v.push_back(bottom);
        v.push_back(bottom + up);
    }
    std::vector<vec2> uv(v.size());
    float u = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            vec3 step = v[i] - v[i - 1];
            // Height is left out, so going up a post adds nothing to u when the fence rises along
            // y, and both its vertices share one value. Posts 3 apart with a unit size of 1 give u
            // = 0, 0, 3, 3.
            step.y = 0;
            u += glm::length(step) / textureUnitSize.x;
        }
        uv[i].x = u;
        uv[i].y = (i % 2 == 1) ? (v[i].y - v[i - 1].y) / textureUnitSize.y : 0;
    }
    std::vector<uint32_t> front, back;
    for (uint32_t k = 0; k + 1 < posts; ++k) {
        const uint32_t a = 2 * k;
        // One panel is two triangles between posts k and k + 1. For k = 1, a is 2 and the front
        // list gets 2, 3, 5 and 2, 5, 4; the back list has the same corners in the opposite turn.
        front.insert(front.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        back.insert(back.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
    }
    Finish(std::move(v), std::move(uv), Faces(front, back));
}

void SplineFenceMaker::Describe(Type<SplineFenceMaker>& type) {
    type.Field("fenceHeight", &SplineFenceMaker::fenceHeight).Command("UpdateMesh", "UpdateMesh");
}

// ---- Flat polygon ---------------------------------------------------------------------------------

void SplinePlaneMaker::UpdateMesh() {
    Spline* spline = targetSpline.get();
    if (!targetMeshFilter || !spline) return;
    spline->Refresh();
    const std::vector<SplineControlPoint*> points = spline->ControlPoints();
    if (points.size() < 3) {
        Log::Error("Point Count Limit Large Than 2");
        return;
    }
    const Transform& frame = spline->transform();
    std::vector<vec3> v;
    std::vector<vec2> uv;
    for (SplineControlPoint* p : points) {
        const vec3 local = frame.InverseTransformPoint(p->transform().position());
        v.push_back(local);
        // Texture coordinates come from the local x and z, not from the outline, so the texture
        // lies flat: x = 4 with a unit size of 2 gives u = 2.
        uv.emplace_back(local.x / textureUnitSize.x, local.z / textureUnitSize.y);
    }
    std::vector<uint32_t> front, back;
    // A fan around point 0: five points give 0-1-2, 0-2-3 and 0-3-4. A convex outline is filled
    // exactly this way. Adding 3 to k, rather than subtracting from the unsigned size, avoids
    // wrapping below zero.
    for (uint32_t k = 0; k + 3 <= v.size(); ++k) {
        front.insert(front.end(), {0, k + 1, k + 2});
        back.insert(back.end(), {k + 2, k + 1, 0});
    }
    Finish(std::move(v), std::move(uv), Faces(front, back));
}

void SplinePlaneMaker::Describe(Type<SplinePlaneMaker>& type) { type.Command("UpdateMesh", "UpdateMesh"); }

}  // namespace ct
